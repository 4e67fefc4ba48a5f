// The 3D window as other subsystems see it: its drawing area's geometry,
// placing and raising it, and the keys it sends to the program.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

// When the drawing area exists: its place and size as the screen shows them
// into graphicWindowShown, viewWidth/viewHeight and glWindowWidth/
// glWindowHeight (a place the user moved the window to, into its slot too),
// and the slot's size, the user's, into pictureWidth/pictureHeight.
// Otherwise nothing.
void ReadGLWindowGeometry();
// Opens the 3D window with a drawing area of that size, which becomes the
// size the user gave it, fitted to the screen (nothing when it is open and in
// use); without an X display it does not open.
void OpenGLWindow(short width, short height);
void CloseGLWindow();
// Where no click or key may be read (a step of the start-up): waits until X
// shows the open 3D window (in the window manager's frame where one runs),
// two seconds at most, handling meanwhile what X has for the program's
// windows but their input; true once it shows, so that what it draws is
// seen.  False at once while it is closed.
bool AwaitGLWindowShown();
// Builds the window (shell, drawing area, actions, context) at
// graphicWindowShown's place: 1 done, 0 when the tool window has no X widget.
short CreateGLWindow(short width, short height);
// Chooses the visual and (re)makes the context; shows the window.
void MakeGLContext();
// The resize handling of a configure event of the shell, with the size the
// window has now: a size the program asked for (a fit for the moment) leaves
// the user's in the slot, any other becomes the user's.
void GLConfigureCallback(int width, int height);
// Gives the view the size the user chose, also while it is closed.
void ResizeGLWindow(short width, short height);
// Keeps the 3D window 100 pixels below the tool window while they are linked.
void PlaceGLWindowBelowToolbar();
// Fits the open 3D window again once the Control Panel opened, closed or
// shows elsewhere since its last fit: a view the screen cuts keeps clear of it.
void RefitGLWindowToPanel();
// Raises the 3D window when w is its marker and returns null; any other w is
// returned for the caller's own handling.
WindowPtr BringGLWindowToFront(WindowPtr w);

// A press that opened a pop-up (the residue types of the mutation tool and
// of Add Residue) loses its release to the pop-up's grab, and the view would
// go on drawing as while dragged, without its surface, labels and dots: the
// drag state ends when no button is held any more.
void EndDragWithoutButton();

// Mac modifier bits of the 3D view's key actions (Alt is the command key).
constexpr uint16_t kGLCommandKey = 0x100, kGLShiftKey = 0x200, kGLControlKey = 0x1000;
// Mac character of an X key symbol name, or -1 for a key the view ignores.
int MacCharOfKeyName(const char *name);
// A character as shift gives it on a US keyboard (39 to 96; letters unchanged).
char ShiftMacChar(char c);
// Sends a key to the program: with the command bit through MenuKey to the
// menu dispatcher, otherwise to the key handler as a key of the 3D view.
void DispatchKey(char c, uint16_t modifiers);
// The last key DispatchKey sent (what a user's key reached the program as).
struct DispatchedKey {
  char c;
  uint16_t modifiers;
  uint32_t count;  // keys sent so far
};
extern DispatchedKey lastDispatchedKey;
