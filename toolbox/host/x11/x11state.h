// Shared state of the X11 host: the display, the Xt context and shell, the
// visual's pixel layout and the list of native windows (one X top-level each).
#pragma once
#include "XToolkit.h"

#include <vector>

#include "toolbox/host/host.h"

namespace tbhost {

struct NativeWindow {
  void *cookie;        // the Toolbox window record (it begins with its port)
  Widget shell;        // topLevelShell, or overrideShell for the overlay layer
  Widget area;         // the drawing widget the buffer is copied to
  WindowLayer layer;
  short left, top;     // content origin in Toolbox global coordinates
  short width, height; // content size in pixels
  int actualX, actualY;  // where X last showed the content (root coordinates)
  int actualWidth, actualHeight;
  int offsetX, offsetY;  // actual minus (left, top) until the Toolbox follows a frame move
  bool moveAsked, sizeAsked;  // our own move or resize is on its way through X
  bool moveReported;   // a window manager's move went to the Toolbox, which has not followed it yet
  UInt32 askedTicks;
  int askX, askY;      // where X was last asked to show the content
  bool hostPlaced;     // asked for (askX, askY) in place of (left, top): the Toolbox follows once X shows it
  bool placing;        // put where the program asked, not yet seen in a window manager's frame...
  int wantedTop;       // ...at this content top, before the host kept its frame off the menu bar
  bool mapped;         // X has shown it, and the program has not hidden it since
  bool placeAwaited;   // X reported it in a frame not shown yet: its place is read once the frame shows
  bool framed;         // a window manager's frame holds it...
  Rect frameWidths;    // ...reaching this far past the content on each side...
  bool frameStated;    // ...as the manager states it (_NET_FRAME_EXTENTS), not only measured
  bool refitAwaited;   // a window manager took it over: its new frame is kept clear of the menu bar once shown
  const UInt32 *shownPixels;  // overlays: last presented buffer, copied again on Expose
  int shownRowPixels;
  bool visible;
  bool focusAwaited;   // to take the keyboard once X shows it
  bool focusTaken;     // took the keyboard from...
  Window focusBefore;  // ...the window (or PointerRoot) that had it as this one showed, given back later
  int revertBefore;
  bool dialog;         // a modal dialog of the main window, typed and stated so...
  bool ownerNamed;     // ...named transient for its owner's window (WM_TRANSIENT_FOR), which only this sets
  bool stackNoted;     // ...shown with the program's shells as X stacked them then, front first:
  std::vector<Window> stackBefore;  // put back so as it goes...
  std::vector<Window> clientsBefore;  // ...with the window manager's clients so, front first, below another
                                      // program's window the keyboard goes back to
  bool modal;          // the running modal dialog since it took the keyboard
  bool iconic;         // the window manager shows it as an icon (WM_STATE Iconic)...
  bool keyboardAwaited;  // ...and was asked to show it again: it takes the keyboard once X shows it
  bool shownAgain;     // the manager showed it again (a task bar, Show Desktop): its place is X's at the next look
  bool dead;           // destroyed; freed once no dispatch is running
  NativeWindow *next;
};

struct X11State {
  XtAppContext app;
  Widget appShell;
  Display *display;
  Visual *visual;
  int depth;
  Colormap colormap;
  int redShift, greenShift, blueShift;  // where each 8-bit channel lands...
  int redBits, greenBits, blueBits;     // ...and how many of its bits survive
  unsigned long whitePixel;
  GC gc;
  Atom wmDeleteWindow;
  unsigned int cmdMask, optionMask;     // X modifier bits of Alt/Meta and Super/AltGr
  NativeWindow *windows;
  NativeWindow *grabWindow;  // where the button went down, while it is held
  XCursor cursor;             // the cursor in force, defined on every window
  bool appActive;            // one of our windows has the focus (resume/suspend)
  int dispatchDepth;         // nested pumps (callbacks may wait for the user)
  unsigned long posted;      // Toolbox events posted so far
  bool keyDown[256];         // X key codes held, for autoKey
  bool modifierKey[256];     // X key codes of modifier keys
  Window root;
  bool framesAwaited;         // the first window shown has been waited for: its frame is known, if any
  bool framesSeen;           // a window manager has framed one of our windows...
  Rect lastFrameWidths;      // ...with a frame this wide: what a new window will get...
  bool framesStated;         // ...as the manager stated it for one of them
  bool restacked;            // the server reported windows on the root stacked anew
  NativeWindow *raised;      // the last window the Toolbox raised, until X shows it in front...
  UInt32 raisedTicks;        // ...or a second after this
  std::vector<Window> restoring;  // the shells put back in this order (front first) as a dialog went...
  UInt32 restoringTicks;     // ...until X shows it, or a second after this...
  bool restackAsked;         // ...or after this, asked once more the EWMH way...
  bool restoringBelow;       // ...and never by a raise: they go back below another program's window,...
  std::vector<Window> loweredBack;  // ...these lowered so, front first
  std::vector<NativeWindow *> seenOrder;  // the Toolbox windows as X stacked them at the last look, front first...
  std::vector<Window> seenShells;  // ...and our shells so
  bool focusMoved;           // the keyboard went somewhere since the last look
  bool modalRaiseAsked;      // the covered modal dialog was raised, and X has not yet shown it in front
  Window focusGivenBack;     // the keyboard went back here as a dialog went, before the window manager...
  int givenBackRevert;
  unsigned long givenBackSerial;  // ...had chosen a window for it; by this request...
  UInt32 givenBackTicks;     // ...at this time
  NativeWindow *inputHeld;   // every click and key goes to it (holdInput)
  bool pointerGrabbed;       // the program's own grab (the splash's) holds the pointer...
  bool keyboardGrabbed;      // ...or the keyboard
  Window otherHolder;        // the keyboard went to this window of another program...
  bool pressedSinceLeft;     // ...and the user has clicked or typed on our windows since...
  bool cameBackUnasked;      // ...or it came back without that...
  UInt32 cameBackTicks;      // ...at this time...
  bool cameBackLooked;       // ...and where it went since was looked at
  Window keyboardWasWith;    // the shell of the window of ours last hidden, which held the keyboard
  NativeWindow *keyboardFront;  // a window of ours closed and this is in front: it takes the keyboard
                             // should the window manager hand it to another of ours...
  UInt32 keyboardFrontTicks; // ...within two seconds of this...
  unsigned long keyboardFrontSerial;  // ...the user neither clicking nor typing after this request
  Window dialogGone;         // a dialog's shell gone, until the window manager lets go of it (its late
                             // raise and choice of a window for the keyboard are undone as any before)...
  UInt32 dialogGoneTicks;    // ...or for twenty seconds after this
  bool placesHeld;           // the program raised a shell for its own work...
  Window heldRaised;         // ...this one...
  std::vector<Window> heldStack;  // ...our shells stacked so before it, front first...
  Window heldFocus;          // ...and the keyboard here
  struct KeyPressed {
    bool seen;               // the key's press was routed...
    Window foreign;          // ...to this window of ours that is no Toolbox window (else 0)...
    Window took;             // ...or to the Toolbox window with this content...
    bool held;               // ...holding every key (a menu left open)...
    bool modal;              // ...or running as the modal dialog...
    unsigned state;          // ...with these modifiers held...
    bool left;               // ...and the keyboard has left the program's windows since
  } keyPresses[256];         // by X key code, until the key's release
};

extern X11State x11;

// x11known.cpp
// Notes what each event X sends tells of its windows, the keyboard and the
// pointer as it arrives, whoever takes it off the connection.  Once, as
// the display opens.
void WatchEvents();
// The atoms the host names, asked for together (one wait), once.
void InternHostAtoms();
// An atom by its name, asked of X only the first time.
Atom HostAtom(const char *name);
// The requests made between the two are about windows that may go at any
// moment: their errors only mean "gone".
void BeginQuiet();
void EndQuiet();
// Whether the error is of a request made quietly.
bool QuietError(const XErrorEvent &e);
// What X last said of the window (XQueryTree, XGetWindowAttributes, a
// property of 32-bit items of the type, at most length of them), asked
// again only once an event says it changed; false when X has no such
// window (or no such property).  Another program's window asked about
// reports its changes from then on.
bool KnownTree(Window w, Window *parent, std::vector<Window> *children);
bool KnownAttributes(Window w, XWindowAttributes *a);
// Whether X shows the window (its map state viewable); one of the
// program's own windows that was mapped but not viewable is asked again.
bool KnownViewable(Window w);
// A window's place in its parent (its outer corner), its size inside its
// border and the border's width, as XGetGeometry gives them.
struct WindowPlace {
  int x, y, width, height, border;
};
bool KnownPlace(Window w, WindowPlace *place);
// Where the window's inside begins on the root (XTranslateCoordinates of its
// corner).
bool KnownRootPlace(Window w, int *rootX, int *rootY);
bool KnownProperty32(Window w, Atom name, Atom type, long length, std::vector<long> *items);
// A window of the program's, just made, that reports each change of its
// properties from now on: any it has not reported it does not have.
void HeardFromBirth(Window w);
// The window with the keyboard, asked again once a focus event came (or the
// window manager named another window active).
void KnownFocus(Window *focus, int *revert);
// The same asked now (what the keyboard did since without telling the
// program: gone from one program to another).
void AskFocus(Window *focus, int *revert);
// XSetInputFocus: the keyboard's window is asked again after it.
void SetFocus(Window window, int revert, Time time);
// The pointer's place on the root and the buttons and modifiers held, from
// the program's own input while X sends it all of it (the modifiers: also
// the keys); false when X cannot tell.
bool KnownPointer(int *rootX, int *rootY, unsigned *state, bool modifiers);
// The same as the program's input last showed it, asked of X only where
// nothing showed it since the keyboard or the keys' meaning changed: off
// the program's windows nothing tells where the pointer went, nor needs
// to until an event comes.
void SeenPointer(int *rootX, int *rootY, unsigned *state);
// The keys held (one bit a key code), likewise.
void KnownKeys(char keys[32]);
// How many windows the host keeps what it knows of, and how many of other
// programs' report to it (for the tests that check they go as X destroys
// them).
void KeptWindows(size_t *windows, size_t *watchedWindows);

// Runs requests on windows that may go at any moment (another client's
// frame, one of ours being destroyed, a window the keyboard goes back to):
// an error there only means "gone".  What they ask is sent at once.
template <typename F>
void Quietly(F work) {
  BeginQuiet();
  work();
  EndQuiet();
}

// x11cursor.cpp
// X bitmaps (leftmost pixel in bit 0) of a Mac cursor's image and mask (rows of
// 16 bits, leftmost pixel in the top bit).
void XbmOfMacCursor(const UInt16 data[16], const UInt16 mask[16], unsigned char src[32], unsigned char msk[32]);
void X11SetCursor(const UInt16 data[16], const UInt16 mask[16], Point hotSpot);

// x11events.cpp
void AddWindowHandlers(NativeWindow *w);
// After asking X to move the window: takes where X shows it now.
void SettleOwnMove(NativeWindow *w);
// Takes the places of windows X reported in frames the window manager was
// still building, once it shows them.
void TakeAwaitedPlaces();
// The window's frame is kept clear of the menu bar once the window shows in
// one (now, when it does): where the bar stands changed.
void RefitBelowMenuBar(NativeWindow *w);

// x11frames.cpp
// Whether a window manager runs (one holds the root's redirection).
bool WindowManagerRuns();
// Whether the window manager that runs names the EWMH hint among those it
// supports.
bool ManagerSupports(const char *hint);
// The check window the EWMH window manager that runs names
// (_NET_SUPPORTING_WM_CHECK), while it is there; 0 when none does.
Window ManagerCheckWindow();
// One of this program's widgets' windows, or a window that holds one at most
// `depth` levels down (a window manager's frame).
bool HoldsOurWindow(Window win, int depth);
// The root, or a window of the window manager's own: one that holds no
// client it manages (its check window, a frame's part, an icon) or the
// desktop's; also a window X no longer has.  None of them is another
// program the user went to.  Call Quietly.
bool ManagersOwnWindow(Window win);
// Whether the window manager lists w among its clients (_NET_CLIENT_LIST):
// it has yet to let go of a window gone; false where it keeps no list.
bool ManagerListsClient(Window w);
// The clients the window manager lists in its stacking order
// (_NET_CLIENT_LIST_STACKING), front first; none where it keeps no list.
std::vector<Window> ManagerClientsFrontFirst();
// The menu bar's strip: its height, or the bottom of the overlays shown
// along the top of the screen when lower.
int MenuBarBottom();
// The content top at or below `top` at which the window's frame (as the
// window manager draws it, or as the last one it framed) starts below the
// menu bar; `top` itself where windows have no frame.
int TopClearOfMenuBar(const NativeWindow *w, int top);
// The window's ancestor just below the root (a window manager's frame, or
// the window itself); 0 when the tree cannot be read.  Call Quietly.
Window TopAncestor(Window self);
// Raises the overlays again when a window of ours has come above one of
// them, whoever restacked it (the window manager raises frames on its own).
void KeepOverlaysOnTop();
// Reads the window manager's frame around the content (width x height at
// actualX, actualY) into framed and frameWidths.
void ReadFrame(NativeWindow *w, int width, int height);
// A window manager took over: the frames the last one drew guess nothing.
void LearnFramesAnew();
// The host entry: how far a window's frame reaches past its content.
void FrameWidths(NativeWindow *w, Rect *widths);
// The host entry: the desktop's work area (empty where it names none).
void WorkArea(Rect *area);
// A property of the root changed: a new work area moves the menu bar to its
// top and fits every shown window's frame below the bar.
void WorkAreaNews(const XPropertyEvent &p);
// Once, for the first window shown: waits (two seconds at most) until a
// window manager has framed and placed it, so that the windows opened next
// are placed knowing the frames.
void AwaitFirstFrame(NativeWindow *w);
// A window shown again right after it was hidden: waits (a second at most)
// until the window manager has let go of it (WM_STATE withdrawn), which it
// does in its own time; a window mapped before that stays hidden under some
// (icewm).
void AwaitWithdrawal(NativeWindow *w);

// x11front.cpp
// The Toolbox raised the window: X's order waits until it shows that.
void NoteOwnRaise(NativeWindow *w);
// A raise noted has waited longer than it may.
bool OwnRaiseExpired();
// Tells the Toolbox which of its windows X shows brought forward since the
// last look (none while a dialog is shown).
void ReportWindowOrder();
// w goes: it is no longer among those last seen.
void ForgetWindowOrder(NativeWindow *w);
// A button went down in one of our windows: one the program parents on a
// Toolbox window (the 3D view on the tool window) brings that window forward
// in the Toolbox's list.
void NoteClickIn(Window window);
// Asks the window manager the EWMH way (_NET_RESTACK_WINDOW) to put each
// of `shown` (our shells, front first) that stands in front of its place in
// `awaited` right below the one it belongs behind; false where the manager
// names no such request.
bool RestackBelowTheirPlaces(const std::vector<Window> &shown, const std::vector<Window> &awaited);
// Before the dialog w shows: the order of our shells it puts back as it goes.
void NoteStackBefore(NativeWindow *w);
// The Toolbox brought w forward: it takes the keyboard, unless it is a
// dialog, a modal dialog runs or another program holds the keyboard.
void GiveKeyboard(NativeWindow *w);
// Whether the window is another program's (not none, nor the pointer's
// root, nor ours, nor the window manager's own).  Call Quietly.
bool AnotherProgramsWindow(Window w);
// Whether the keyboard is with another program's window (not with none,
// nor following the pointer).  Call Quietly.
bool KeyboardWithAnotherProgram();
// Which window has the keyboard as w is shown: the one it goes back to.
void NoteFocusBefore(NativeWindow *w);
// The keyboard to the shown window (now, or once X shows it); it is the
// running modal dialog until it is hidden or destroyed.
void TakeFocus(NativeWindow *w);
void FocusOnceShown(NativeWindow *w);
// The newest running modal dialog shown, or null.
NativeWindow *RunningModal();
// While a modal dialog runs: raised again when X shows another of the
// program's windows in front of it, and the keyboard taken back when it has
// gone to another of the program's windows or to none.
void KeepModalInFront();
void KeepModalFocus();
// Hides the window (hide or destroy): when it holds the keyboard it took,
// the keyboard goes back once the window manager has let go of the window;
// a dialog puts our windows back in X's order as it came.
void HideGivingBackFocus(NativeWindow *w);
// An event read while the keyboard given back waits for the window
// manager's own choice: a press of the user's, or the manager's choice made
// before the keyboard went back, ends the wait; a press also ends the
// keyboard's keeping for the front window, and makes its coming back from
// another program the user's.
void NoteEventAfterGiveBack(const XEvent &e);
// The window manager gave the keyboard to another of our windows after it
// went back as a dialog went: back once more.
void HoldFocusGivenBack();
// The keyboard went to another program (gone), or came back from it.
void NoteKeyboardLeaving(bool gone);
// The host entry: a window of ours closed (no dialog) and w is the
// Toolbox's front window now; it takes the keyboard from another of ours
// the window manager gives it to, where the window closed held it.
void KeyboardToFront(NativeWindow *w);
// The keyboard moved since a window of ours closed, or since it came back
// unasked from another program's window that has gone: should the window
// manager have handed it to another of our windows than the front one, the
// front one takes it, once.
void KeepKeyboardOnFront();
// While the window manager has yet to let go of a dialog gone (stopped, or
// slow), the keyboard given back and the order put back wait for it: their
// time counts from when it does.
void AwaitManagerLettingGo();
// The window manager changed the window's state (WM_STATE): minimized, it
// is no front window of the Toolbox's; shown again, it is.
void NoteManagerState(NativeWindow *w, const XPropertyEvent &p);
// The Toolbox brings w forward: a minimized window is asked to show again
// (the EWMH way, else mapped as the ICCCM has it), and takes the keyboard
// once X shows it.
void ShowAgainIfMinimized(NativeWindow *w);
// The porting-kit entries: a shell of ours raised for the program's own
// work (the 3D view, so that its picture can be read): until the work ends
// no window counts as brought forward, and then our windows stand again as
// before and the keyboard goes back where it was (once more should the
// window manager give it to the window raised afterwards).
void X11RaiseForOwnWork(Widget shell);
void X11EndOwnWork();
// The host entry: w is a modal dialog of owner.
void SetDialog(NativeWindow *w, NativeWindow *owner);
// States a dialog modal again before it is shown (a window manager drops the
// state of a window it lets go).
void StateModal(NativeWindow *w);

// x11events.cpp
void X11Pump(long maxTicks);
// The porting-kit entry: the events of the program's windows (the Toolbox
// windows' alone unless allWindows) and of the screen that are no input,
// leaving keys, clicks and pointer motion queued.
void X11ServeWindowEvents(bool allWindows);
// The host entry: every click and key to w while held.
void X11HoldInput(NativeWindow *w, bool hold);
UInt16 X11Modifiers(unsigned int xState, bool buttonUp);
UInt16 X11CurrentModifiers();
void X11MouseState(Point *global, bool *buttonDown);
void X11SeenInput(Point *global, bool *buttonDown, UInt16 *modifiers);
void X11KeyMap(UInt32 keys[4]);
UInt32 X11Ticks();

// x11host.cpp: copies a rectangle of a 0x00RRGGBB buffer (its first pixel the
// content's top-left) into the window, clipped to the window.
void X11PresentRect(NativeWindow *w, const UInt32 *pixels, int rowPixels, int x, int y, int width, int height);

}  // namespace tbhost
