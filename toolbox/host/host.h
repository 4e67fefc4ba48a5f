// The one seam between the Toolbox and the outside world.  Two hosts implement
// it: x11/ (a real display through Xt) and headless/ (tests: injected events,
// a settable clock, pixels kept in memory).  Nothing above this file knows X.
#pragma once
#include "MacTypes.h"

struct EventRecord;

namespace tbhost {

// Opaque native window of a host; the Toolbox keeps it in its window record.
struct NativeWindow;

enum WindowLayer {
  kLayerNormal = 0,   // an ordinary top-level (document, dialog, alert)
  kLayerOverlay = 1,  // menu bar strip, pull-down menus: override-redirect, always on top
};

struct Host {
  const char *name;

  // Screen size in pixels and bits per pixel.
  void (*screenInfo)(short *width, short *height, short *depth);

  // Windows.  `content` is the content rectangle in global coordinates; the
  // cookie is handed back with events that concern the window.
  NativeWindow *(*createWindow)(void *cookie, const Rect *content, WindowLayer layer, const char *title);
  void (*destroyWindow)(NativeWindow *w);
  void (*showWindow)(NativeWindow *w, bool visible);
  void (*moveWindow)(NativeWindow *w, short left, short top);
  void (*sizeWindow)(NativeWindow *w, short width, short height);
  void (*setTitle)(NativeWindow *w, const char *macRomanTitle);
  // Brings w in front of the program's other windows; an ordinary window
  // also takes the keyboard (as a new one does), unless another program or
  // a running modal dialog holds it.
  void (*raiseWindow)(NativeWindow *w);
  // Puts w right behind `above` (null: behind every window), restacking no
  // other window.
  void (*lowerWindow)(NativeWindow *w, NativeWindow *above);
  // Copy a rectangle (local to the window) of a 32-bit 0x00RRGGBB buffer to the screen.
  // An overlay's buffer must stay valid until its next sizeWindow or destroyWindow:
  // the X11 host copies it again when X exposes the overlay.
  void (*present)(NativeWindow *w, const UInt32 *pixels, int rowPixels, const Rect *local);

  // Input.  `pump` handles pending native events, waiting at most maxTicks
  // (1/60 s) for one when the Toolbox queue is empty; it posts Toolbox events
  // through PostHostEvent and runs the callbacks of foreign (non-Toolbox)
  // windows.  It must be safe to call from inside any modal loop.
  void (*pump)(long maxTicks);
  void (*mouseState)(Point *global, bool *buttonDown);
  // Keys held: Mac key code k is bit (k & 7) of byte (k >> 3) of the 16 bytes.
  void (*keyMap)(UInt32 keys[4]);
  // Modifier keys held (cmdKey, shiftKey, optionKey, controlKey, alphaLock);
  // the Toolbox adds btnState itself.
  UInt16 (*modifiers)();
  UInt32 (*ticks)();  // 60 per second, monotonic
  void (*beep)();
  // Cursor: 16x16 1-bit image and mask (rows of 16 bits, MSB left) and hot spot.
  void (*setCursor)(const UInt16 data[16], const UInt16 mask[16], Point hotSpot);
  // How far the frame the host draws around a window's content reaches past
  // it on each side (top: the title bar, and the border); w null: what a new
  // window will get.  All 0 where windows have no frame.
  void (*frameWidths)(NativeWindow *w, Rect *widths);
  // Gives the shown window the keyboard (a modal dialog as it comes up,
  // wherever the pointer rests), once for each showing.  Until it is hidden
  // or destroyed it is the running modal dialog: the host keeps it in front
  // of the program's other windows and the keyboard with it, and sends it
  // every key that reaches the program; then the keyboard goes back to the
  // window that had it.
  // Null where the host has no keyboard focus to give.
  void (*takeFocus)(NativeWindow *w);
  // The part of the screen the desktop leaves to windows, its panels and
  // task bars taken off (global coordinates); empty where the desktop
  // names none.  Null: the whole screen is theirs.
  void (*workArea)(Rect *area);
  // Before it is first shown: w is a modal dialog, alert or chooser of the
  // program's main window `owner` (null: none known), which the host's
  // window manager is told so that it keeps w in front.  It changes no
  // window's place: whatever the manager raises with it, the program's
  // windows stand as they stood when it came up once it goes, and the
  // Toolbox is told of no restack meanwhile.  Null where there is nobody
  // to tell.
  void (*setDialog)(NativeWindow *w, NativeWindow *owner);
  // While held, every click and key of the user goes to w (a menu left open
  // by a click waits for the next click, wherever it comes); released with
  // false.  Null where events reach the Toolbox without it.
  void (*holdInput)(NativeWindow *w, bool hold);
  // A window the Toolbox shows in front takes the keyboard (once the host
  // shows it), as one brought forward does, whatever the window manager's
  // own rule for new windows; nothing is restacked.  Null where the host
  // has no keyboard focus to give.
  void (*giveKeyboard)(NativeWindow *w);
  // A window of the program closed or was hidden (no dialog: a dialog
  // gives the keyboard back where it was) and w is the front window now:
  // where the window manager hands the keyboard to another of the
  // program's windows (one first in its own history of them), w takes it.
  // Null where the host has no keyboard focus to give.
  void (*keyboardToFront)(NativeWindow *w);
  // The pointer, its button and the modifiers as the host last saw them,
  // for a null event: the program at rest asks the host's devices nothing
  // (off the program's windows nothing needs the pointer until an event
  // comes).  Null: mouseState and modifiers.
  void (*seenInput)(Point *global, bool *buttonDown, UInt16 *modifiers);
};

// The host in force; chosen by StartLatitude (headless when CELVANE_HEADLESS
// is set, X11 otherwise; a start without a usable display fails).  Before
// that, and in unit tests, it is the headless host.
Host *CurrentHost();
void UseHost(Host *h);
Host *HeadlessHost();
Host *X11Host();  // null when no display could be opened
// Null when the display opens and has what the program needs (a TrueColor
// visual, GLX and an RGBA visual with a depth buffer); otherwise the one
// line that says which display and what is missing ("Cannot open display ...").
const char *X11StartFailure();

// Called by hosts: puts an event into the Toolbox event queue.  `cookie`
// names the window the event concerns or is null.  Events are filled as the
// Mac has them (`where` global, btnState set in modifiers while the button is
// up, key events with the character and Mac key code; hosts generate autoKey
// themselves from key repeat).  What the Toolbox does with them:
// - mouseDown with a cookie: FindWindow at that point answers that window's
//   content even where another window's frame would overlap it on the Mac;
// - updateEvt with a cookie (an expose): the window's pixels are presented
//   again from its port; the program sees no update event, since nothing of
//   the port's contents was lost;
// - activateEvt: dropped; activation follows the Toolbox window order;
// - keyUp: dropped unless SetEventMask enabled it (as on the Mac);
// - everything else is queued as it is.
void PostHostEvent(const EventRecord &e, void *cookie);

// The pointer moved to `where` (global) while the button was held on a
// Toolbox window: the Toolbox's tracking calls follow each such place in
// order, between the press and the release the host posts.
void PostPointerMoved(Point where);
// The button went down on a window of the program's that is no Toolbox
// window (the 3D view), whose press is handled as it comes, and up again:
// the tracking calls made meanwhile follow that press from `where`, its
// moves (PostPointerMoved) and its release, as they do a Toolbox press.
void PostForeignPress(Point where);
void PostForeignRelease(Point where);

// Window-frame actions the host's window manager did on a Toolbox window.
// Windows have no frame drawn by the Toolbox: the host's decorations are the
// title bar, close box and grow handle.  The Toolbox turns each request into
// the mouse-down the program expects (FindWindow answers inDrag, inGrow or
// inGoAway at its point), and the tracking call the program then makes
// (DragWindow, GrowWindow, TrackGoAway) completes it without tracking:
// kFrameMoved: (h, v) is the content's new global top-left, already moved;
// kFrameResized: (h, v) is the content's new width and height, which the
//   program accepts (clamped to its limits) through GrowWindow and SizeWindow;
// kFrameClose: the close button; TrackGoAway answers true;
// kFramePlaced: (h, v) is where the host put the content in place of where
//   the Toolbox asked, so that its frame clears the menu bar: the Toolbox
//   takes the new place without telling the program.
enum FrameRequest { kFrameMoved = 1, kFrameResized = 2, kFrameClose = 3, kFramePlaced = 4 };
void PostFrameRequest(void *cookie, FrameRequest request, short h, short v);

// The host's window manager restacked windows on its own (the user clicked a
// frame, or a window under a click-to-raise manager): `cookies` names the
// Toolbox windows the host shows, front to back.  The Toolbox takes that
// order for them, so that FrontWindow is the window the user sees in front;
// windows not named (hidden ones) keep their places in the list.  The host
// is not asked to restack anything in return.
void PostWindowOrder(void *const *cookies, int count);

// The user brought these Toolbox windows forward outside the Toolbox (the
// window manager raised them, or the user clicked a window of the program's
// that stands for one, as the 3D view stands for the tool window): they
// come in front of the others in the list, in the order named (front
// first), and every other window keeps its order behind them, so that the
// front window is the one the user last brought forward.  A running modal
// dialog stays in front.  The host is not asked to restack anything.
void PostWindowsRaised(void *const *cookies, int count);

// The host's window manager minimized the Toolbox window (shows it as an
// icon), or showed it again: a minimized window is never the front window,
// and the first window shown comes forward in its place.  Bringing it
// forward (SelectWindow) asks the host to show it again.
void PostWindowMinimized(void *cookie, bool minimized);

// What StartLatitude was given, for a host that needs it (the X11 host's
// application shell takes the X toolkit options out of argv and uses the
// fallback resources).  Null members until StartLatitude runs.
struct StartupParams {
  int *argc;
  char **argv;
  const char *applicationName;
  const char *const *fallbackResources;  // null-terminated
};
const StartupParams &GetStartupParams();
void SetStartupParams(const StartupParams &p);  // by StartLatitude

// SIGINT, SIGHUP, SIGTERM and SIGQUIT end the process at once with status 1,
// without any clean-up, as the porting kit always did; StartLatitude installs it.
void InstallExitSignals();

}  // namespace tbhost
