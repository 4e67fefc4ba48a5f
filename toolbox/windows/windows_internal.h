// Window Manager internals shared with the Event Manager and the hosts.
#pragma once
#include "Windows.h"

namespace tbwin {

// The next pending deactivate (first) or activate event; removed when `remove`.
bool TakeActivateEvent(EventRecord *e, bool remove);
// An update event for the frontmost visible window that needs one.
bool FindUpdateEvent(EventRecord *e);
// Hands every visible window's newly drawn pixels to the host.
void PresentDirtyWindows();
// The host lost the window's pixels on screen (an expose): present them all.
void RepresentWindow(WindowPtr w);
// A mouse-down the host saw inside a window: FindWindow at that point answers
// that window (with the part it computes) whatever lies in front of it.
void NoteHostClick(WindowPtr w, Point where);
// The window is closed: the clicks that wait for it stand for nothing.
void ForgetClicksOf(WindowPtr w);
// A queued click was dropped without being taken (flushed): the window
// manager's request it was made for, if any, goes with it.
void ForgetFrameClick(const EventRecord &e);
// True when w is a window in the window list.
bool IsWindow(WindowPtr w);
// The window SetLatitudeMainWindow named, while it is open; null else.
WindowPtr MainWindow();
// Disposes every window and forgets pending events (tests).
void DisposeAllWindows();
// The height of the menu-bar strip (FindWindow's inMenuBar), and where it
// starts: the top of the desktop's work area (0 without a panel along the
// top of the screen).
extern short menuBarHeight;
extern short menuBarTop;
// Whether a global point lies in the menu-bar strip.
bool InMenuBarStrip(Point pt);

// Shared between the window files.
WindowPeek &WindowListHead();
void UpdateActivation();
Rect ContentRect(WindowPtr w);  // global
bool HasTitleBar(short procID);
bool HasGrowBox(short procID);

}  // namespace tbwin
