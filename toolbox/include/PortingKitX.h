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
