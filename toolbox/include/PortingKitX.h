// Native X access of the porting kit, for the code that draws outside the
// Toolbox (the OpenGL view): the only Toolbox header that exposes Xt types.
// It declares them as Intrinsic.h does, so it goes with or without X headers.
#pragma once

typedef struct _WidgetRec *Widget;
typedef struct _XtAppStruct *XtAppContext;
struct GrafPort;  // a WindowPtr
struct Rect;

// The drawing widget of a Toolbox window; null without a display or window.
Widget GetMacWindowWidget(GrafPort *window);
// The unrealized application shell, parent of every Toolbox window's shell.
Widget GetApplicationShell();
// The Xt application context whose events the Toolbox's waiting calls dispatch.
XtAppContext *GetXtAppContextPtr();
// Where the screen shows a top-level shell's content (root coordinates)
// and how far a window manager's frame reaches past it on each side (all 0
// without one); false when X cannot tell (not realized, or gone).
bool GetShellPlace(Widget shell, int *x, int *y, Rect *frameWidths);
// For a wait that must read no input (the splash, which reads its own click
// from X; a step of the start-up): handles what X has for the program's
// windows and the screen but their input (their exposes, and the window
// manager's frames, moves and closes of them), so that they are kept up and
// placed meanwhile; every key, click and pointer motion stays queued.  Only
// the Toolbox windows' events unless allWindows (the 3D view's wait while
// its drawing context is another's).
void ServeWindowEvents(bool allWindows);
// A shell raised for the program's own work (the 3D view, so that its
// picture can be read), and that work done: the raise changes no window's
// place for the user, who finds the windows stacked and the keyboard where
// they were.
void RaiseForOwnWork(Widget shell);
void EndOwnWork();
// The program holds the pointer or the keyboard with a grab of its own (the
// splash, which takes every click and key) or has let them go: meanwhile
// every move (the grab asks for them), press and key comes to it, and the
// Toolbox knows where the pointer is and what is held without asking X.
void NoteOwnGrab(bool pointer, bool keyboard);
