// X event translation and the X pump of the X11 host: Toolbox windows' X events
// become Toolbox events; every other window's events go through Xt, so foreign
// callbacks (the OpenGL view, Motif pop-ups) run inside the waiting call.
//
// Modifiers: Shift is shiftKey, Control controlKey, Caps Lock alphaLock, the
// keys on Alt/Meta act as the command key (as the 3D view has it) and Super or
// AltGr as option.  Only mouse button 1 makes mouse events.  Keys carry the Mac
// Roman character (shift and AltGr applied; control gives control characters)
// and the US-layout Mac key code; held keys repeat as autoKey.
#include "XToolkit.h"

#include <cstdio>
#include <cstring>
#include <sys/select.h>
#include <time.h>

#include "Events.h"
#include "toolbox/host/x11/x11keys.h"
#include "toolbox/host/x11/x11state.h"

namespace tbhost {

namespace {

void Post(const EventRecord &e, void *cookie) {
  x11.posted++;
  PostHostEvent(e, cookie);
}

// Milliseconds since the first look, from a monotonic clock.
long long MonotonicMs() {
  static timespec start;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!start.tv_sec && !start.tv_nsec) start = now;
  return (long long)(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Starts at 1 so that no event carries the "never" time 0.
UInt32 TicksOfMs(long long ms) { return UInt32(ms * 60 / 1000) + 1; }

// A click or key is dated when the server saw it, not when the program got
// round to reading it: on a busy machine the two clicks of a double click
// may be read a second apart.  The server's clock is put on ours by the
// least lag seen so far, so no event is dated after it was read; a lag
// grown by a minute (the server's clock restarted or wrapped) is taken anew.
UInt32 InputTicks(Time server) {
  const long long now = MonotonicMs();
  if (server == CurrentTime) return TicksOfMs(now);
  static bool known = false;
  static long long lag = 0;  // our clock less the server's
  const long long seen = now - (long long)(server & 0xFFFFFFFFul);
  if (!known || seen < lag || seen - lag > 60000) lag = seen;
  known = true;
  return TicksOfMs(server + lag);
}

EventRecord MakeEvent(UInt16 what, UInt32 message, Point where, UInt16 modifiers, Time server = CurrentTime) {
  EventRecord e{};
  e.what = what;
  e.message = message;
  e.when = InputTicks(server);
  e.where = where;
  e.modifiers = modifiers;
  return e;
}

// Pointer position in Toolbox coordinates: the X position less the offset of
// the window it is over, or of the window that holds the button, while the
// Toolbox has not yet followed a move of the window's frame.
Point ToolboxPoint(NativeWindow *w, int rootX, int rootY) {
  Point p;
  p.h = short(rootX - (w ? w->offsetX : 0));
  p.v = short(rootY - (w ? w->offsetY : 0));
  return p;
}

NativeWindow *WindowAtRoot(int rootX, int rootY) {
  for (NativeWindow *w = x11.windows; w; w = w->next) {
    if (w->dead || !w->visible) continue;
    int x = rootX - w->actualX, y = rootY - w->actualY;
    if (x >= 0 && y >= 0 && x < w->width && y < w->height) return w;
  }
  return nullptr;
}

// Our own move or resize settles when X shows what was asked, or after half a
// second (a window manager that refused it).
bool Settled(NativeWindow *w, bool matches) {
  return matches || SInt32(X11Ticks() - w->askedTicks) > 30;
}

// The Toolbox takes the place the host gave the content in place of the
// one it asked for.
void FollowHostPlace(NativeWindow *w) {
  w->hostPlaced = false;
  w->left = short(w->actualX);
  w->top = short(w->actualY);
  w->offsetX = w->offsetY = 0;
  PostFrameRequest(w->cookie, kFramePlaced, w->left, w->top);
}

// Where X shows the content now, into actualX and actualY; false when it
// cannot be read.
bool ReadPlace(NativeWindow *w, bool *moved) {
  int x = 0, y = 0;
  bool read = false;
  if (XtIsRealized(w->area)) Quietly([&] { read = KnownRootPlace(XtWindow(w->area), &x, &y); });
  if (!read) return false;
  *moved = x != w->actualX || y != w->actualY;
  w->actualX = x;
  w->actualY = y;
  w->offsetX = x - w->left;
  w->offsetY = y - w->top;
  return true;
}

// Our own move: once X shows it, the Toolbox takes a place the host chose.
void TakeArrival(NativeWindow *w) {
  const bool there = w->actualX == w->askX && w->actualY == w->askY;
  if (w->hostPlaced && there) FollowHostPlace(w);
  if (w->moveAsked) w->moveAsked = !Settled(w, there);
}

// A window the program placed, now in a window manager's frame: its content
// goes where the program asked, lowered just enough for the frame to clear
// the menu bar (a place guessed before the frame was known is put right),
// once: where the user or the window manager puts it later stands.
void LowerUnderMenuBar(NativeWindow *w) {
  w->placing = false;
  const int top = TopClearOfMenuBar(w, w->wantedTop);
  if (top == w->actualY) return;
  w->askX = w->actualX;
  w->askY = top;
  w->hostPlaced = true;
  w->moveAsked = true;
  w->askedTicks = X11Ticks();
  XtVaSetValues(w->shell, XtNx, Position(w->askX), XtNy, Position(w->askY), NULL);
  SettleOwnMove(w);
}

// A window manager that took the window over (a new one, or one started
// after the last went): once its frame shows, the content is lowered just
// enough for the frame to clear the menu bar, once, whether the manager
// states its frames or they are measured, and whatever modal loop runs.
// Our move's answer finds the frame clear and asks for nothing more.
void RefitToNewFrame(NativeWindow *w) {
  if (!w->refitAwaited || !w->framed || w->moveAsked) return;
  w->refitAwaited = false;
  w->placing = true;
  w->wantedTop = w->actualY;
  LowerUnderMenuBar(w);
}

// Whether the window manager holds the window in a frame it has not shown
// yet, or not whole: it is still building it, and where the content shows
// is not yet where it will stand (openbox, taking over a shown window,
// reparents it into a frame at the screen's corner before it places the
// frame; showing a minimized window again, it grows the frame from its
// task bar's place to the window's own, and says where it stands once
// done).  A frame smaller than the window it holds is no frame yet.
bool FrameBeingBuilt(NativeWindow *w) {
  bool building = false;
  Quietly([&] {
    const Window self = XtWindow(w->shell);
    const Window top = TopAncestor(self);
    XWindowAttributes a, held;
    building = top && top != self && KnownAttributes(top, &a) &&
               (a.map_state != IsViewable ||
                (KnownAttributes(self, &held) && (a.width < held.width || a.height < held.height)));
  });
  return building;
}

// The content's place as X shows it now (width x height), the window's
// frame read again.  A window manager's move goes to the Toolbox as a
// frame request.
void TakePlace(NativeWindow *w, int width, int height) {
  bool moved = false;
  if (!ReadPlace(w, &moved)) return;
  w->placeAwaited = false;
  ReadFrame(w, width, height);
  const bool ours = w->moveAsked;
  TakeArrival(w);
  // A move of our own that ended elsewhere (a window manager put the window
  // its own way, or moved it on) is the window manager's too.  One that
  // brings the window back where the Toolbox has it while a report of an
  // earlier one waits (fluxbox shifts a window by a row while it draws the
  // frame, and back) is reported too: the Toolbox follows the latest place.
  if ((!ours || !w->moveAsked) && moved &&
      (w->actualX != w->left || w->actualY != w->top || w->moveReported)) {
    w->placing = false;  // the user's place stands
    w->moveReported = true;
    x11.posted++;
    PostFrameRequest(w->cookie, kFrameMoved, short(w->actualX), short(w->actualY));
  }
  if (w->placing && w->framed && !w->moveAsked) LowerUnderMenuBar(w);
  RefitToNewFrame(w);
}

// The content's place and size as X has them now.  A window manager's move or
// resize of a Toolbox window goes to the Toolbox as a frame request; a place
// in a frame still being built is taken once the frame shows.
void ConfigureEvent(NativeWindow *w, const XEvent &e) {
  if (w->layer != kLayerNormal) {
    bool moved = false;
    ReadPlace(w, &moved);
    return;
  }
  if (!XtIsRealized(w->area)) return;
  if (e.type == MapNotify) w->mapped = true;
  const XConfigureEvent &c = e.xconfigure;
  const bool configured = e.type == ConfigureNotify;
  if (FrameBeingBuilt(w)) w->placeAwaited = true;
  else TakePlace(w, configured ? c.width : w->actualWidth, configured ? c.height : w->actualHeight);
  if (!configured) return;
  w->actualWidth = c.width;
  w->actualHeight = c.height;
  if (w->sizeAsked) {
    w->sizeAsked = !Settled(w, c.width == w->width && c.height == w->height);
  } else if (c.width != w->width || c.height != w->height) {
    x11.posted++;
    PostFrameRequest(w->cookie, kFrameResized, short(c.width), short(c.height));
  }
}

void ButtonEvent(NativeWindow *w, const XButtonEvent &b) {
  if (b.button != Button1) return;  // the Mac mouse has one button
  bool down = b.type == ButtonPress;
  Point where;
  where.h = short(w->left + b.x);
  where.v = short(w->top + b.y);
  x11.grabWindow = down ? w : nullptr;
  Post(MakeEvent(down ? mouseDown : mouseUp, 0, where, X11Modifiers(b.state, !down), b.time), w->cookie);
}

// The moves of the button held on w, in the order X sends them, for the
// Toolbox's tracking calls.
void MotionEvent(NativeWindow *w, const XMotionEvent &m) {
  if (x11.grabWindow != w || !(m.state & Button1Mask)) return;
  Point where;
  where.h = short(w->left + m.x);
  where.v = short(w->top + m.y);
  x11.posted++;
  PostPointerMoved(where);
}

void KeyEvent(NativeWindow *w, XKeyEvent &k) {
  bool press = k.type == KeyPress;
  bool repeat = press && x11.keyDown[k.keycode & 0xFF];
  x11.keyDown[k.keycode & 0xFF] = press;
  KeySym base = XkbKeycodeToKeysym(x11.display, KeyCode(k.keycode), 0, 0);
  // The character takes shift, caps lock and the third level (option), not
  // control or the command key.
  unsigned int consumed = 0;
  KeySym sym = NoSymbol;
  XkbLookupKeySym(x11.display, KeyCode(k.keycode), k.state & (ShiftMask | LockMask | x11.optionMask),
                  &consumed, &sym);
  UInt16 mods = X11Modifiers(k.state, !(k.state & Button1Mask));
  int c = MacCharOfKeysym(sym != NoSymbol ? sym : base, mods);
  if (c < 0) return;  // modifier keys alone give no key event
  int code = MacKeyCodeOfKeysym(base);
  UInt32 message = (UInt32(code < 0 ? 0 : code) << 8) | UInt32(c & 0xFF);
  Point where;
  where.h = short(w->left + k.x);
  where.v = short(w->top + k.y);
  Post(MakeEvent(press ? (repeat ? autoKey : keyDown) : keyUp, message, where, mods, k.time), w->cookie);
}

void FocusEvent(NativeWindow *, const XFocusChangeEvent &f) {
  // Focus moving inside our window, or following the pointer without a window
  // manager, or to a grab for a while (an open menu's), says nothing of keys
  // let go elsewhere.
  if (f.detail == NotifyInferior || f.detail == NotifyPointer || f.mode == NotifyGrab || f.mode == NotifyUngrab)
    return;
  // Keys released while another program had the focus are not seen.
  memset(x11.keyDown, 0, sizeof x11.keyDown);
}

// The top window under the pointer, asked of X once for the questions
// below (false when it cannot be read).
struct PointerTop {
  bool asked = false, read = false;
  Window top = None;
};

bool TopUnderPointer(PointerTop *p) {
  if (!p->asked) {
    p->asked = true;
    Window root = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int state = 0;
    p->read = XQueryPointer(x11.display, x11.root, &root, &p->top, &rootX, &rootY, &x, &y, &state);
  }
  return p->read;
}

// Whether the keyboard is with another program: on its window, or following
// the pointer onto one.  None, the root, the window manager's own windows
// (a frame left empty by a window that went, an icon) and every window the
// program parents (the 3D view, its pop-ups) are no other program's.  Call
// Quietly.
bool KeyboardLeftProgram(PointerTop *pointer) {
  if (KeyboardWithAnotherProgram()) return true;
  Window focus = None;
  int revert = 0;
  KnownFocus(&focus, &revert);
  return focus == PointerRoot && TopUnderPointer(pointer) && pointer->top && !HoldsOurWindow(pointer->top, 2) &&
         !ManagersOwnWindow(pointer->top);
}

// Whether the keyboard is off the program's windows, wherever it went:
// another program, the window manager's own window, the root, none, or
// following the pointer onto any of them.  Call Quietly.
bool KeyboardOffProgram(PointerTop *pointer) {
  Window focus = None;
  int revert = 0;
  KnownFocus(&focus, &revert);
  if (focus == PointerRoot) return TopUnderPointer(pointer) && (!pointer->top || !HoldsOurWindow(pointer->top, 2));
  return focus == None || focus == x11.root || !HoldsOurWindow(focus, 2);
}

// Notes, taking nothing off the queue, whether a release of the key waits there.
struct ReleaseAhead {
  unsigned keycode;
  bool found;
};
Bool NoteReleaseAhead(Display *, XEvent *e, XPointer arg) {
  ReleaseAhead *ahead = reinterpret_cast<ReleaseAhead *>(arg);
  if (e->type == KeyRelease && e->xkey.keycode == ahead->keycode) ahead->found = true;
  return False;
}

// The keyboard moved and is on the program's windows: a key pressed before
// that is up now, with no release of it read yet, was let go elsewhere, and
// its next press is a new one.  Elsewhere may have been no window of ours
// only for a moment the program never saw: Esc closes a dialog as it goes
// down, and the window manager holds the keyboard (or none does) until the
// window behind takes it, which is where the program finds it.  Every event
// X sent before it answers the keymap is queued by then.
void ForgetKeysLetGoElsewhere() {
  bool any = false;
  for (const X11State::KeyPressed &p : x11.keyPresses) any |= p.seen;
  if (!any) return;
  char down[32];
  XQueryKeymap(x11.display, down);
  for (unsigned code = 0; code < 256; code++) {
    X11State::KeyPressed &p = x11.keyPresses[code];
    if (!p.seen || (down[code >> 3] >> (code & 7)) & 1) continue;
    ReleaseAhead ahead = {code, false};
    XEvent unused;
    XCheckIfEvent(x11.display, &unused, NoteReleaseAhead, reinterpret_cast<XPointer>(&ahead));
    if (!ahead.found) p = {};
  }
}

// The keyboard moved: only its going to another program suspends the
// program (and its coming back resumes it); which of the program's windows
// has it stays the Toolbox's own business (its window order makes the
// activate events).  Presses the program saw lose the modifiers held at
// them as the keyboard leaves its windows for any other (their releases
// may go elsewhere, and a later release of the same key must not act with
// them); they still belong where they went until the key is seen up.
void NoteKeyboardPlace() {
  bool gone = false, off = false;
  Quietly([&] {
    PointerTop pointer;
    gone = KeyboardLeftProgram(&pointer);
    off = gone || KeyboardOffProgram(&pointer);
    if (!off) ForgetKeysLetGoElsewhere();
  });
  if (off) {
    memset(x11.keyDown, 0, sizeof x11.keyDown);
    for (X11State::KeyPressed &p : x11.keyPresses) p.left = p.seen;
  }
  if (gone != x11.appActive) return;
  x11.appActive = !gone;
  NoteKeyboardLeaving(gone);
  UInt32 message = (UInt32(suspendResumeMessage) << 24) | (gone ? 0 : resumeFlag);
  Point where{};
  Post(MakeEvent(osEvt, message, where, X11CurrentModifiers()), nullptr);
}

void AreaHandler(Widget, XtPointer client, XEvent *e, XtBoolean *) {
  NativeWindow *w = static_cast<NativeWindow *>(client);
  if (w->dead) return;
  switch (e->type) {
    case Expose: {
      const XExposeEvent &x = e->xexpose;
      if (w->layer == kLayerOverlay) {
        if (w->shownPixels) X11PresentRect(w, w->shownPixels, w->shownRowPixels, x.x, x.y, x.width, x.height);
      } else if (x.count == 0) {
        // The port still holds every pixel: the Toolbox presents it again.
        // The update names only the window (the Toolbox takes nothing else
        // of it), so the modifiers are not asked of X.
        Point where{};
        Post(MakeEvent(updateEvt, 0, where, 0), w->cookie);
      }
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      ButtonEvent(w, e->xbutton);
      break;
    case MotionNotify:
      MotionEvent(w, e->xmotion);
      break;
    case KeyPress:
    case KeyRelease:
      KeyEvent(w, e->xkey);
      break;
  }
}

// The window manager stated the window's frame anew (it framed the window
// late, or a manager started after the program): read it again, and put a
// window still being placed where its frame clears the menu bar.
void FrameStated(NativeWindow *w, const XPropertyEvent &p) {
  static Atom extents = HostAtom("_NET_FRAME_EXTENTS");
  if (p.atom != extents || w->layer != kLayerNormal) return;
  ReadFrame(w, w->actualWidth, w->actualHeight);
  if (w->placing && w->framed && !w->moveAsked) LowerUnderMenuBar(w);
}

// A window manager has taken the window over: its frame is fitted once it
// shows (now, when it does).
void AwaitRefit(NativeWindow *w) {
  w->refitAwaited = true;
  if (FrameBeingBuilt(w)) w->placeAwaited = true;
  else TakePlace(w, w->actualWidth, w->actualHeight);
}

// A window manager puts a window X already shows into a frame only when it
// takes over from another (or from none): the frames it draws are learned
// anew.  A window being shown is framed before X shows it.
void Reparented(NativeWindow *w, const XReparentEvent &r) {
  if (r.parent == x11.root || !w->mapped || w->layer != kLayerNormal) return;
  LearnFramesAnew();
  AwaitRefit(w);
}

void ShellHandler(Widget, XtPointer client, XEvent *e, XtBoolean *) {
  NativeWindow *w = static_cast<NativeWindow *>(client);
  if (w->dead) return;
  switch (e->type) {
    case PropertyNotify:
      FrameStated(w, e->xproperty);
      NoteManagerState(w, e->xproperty);
      break;
    case ReparentNotify:
      Reparented(w, e->xreparent);
      break;
    case ConfigureNotify:
    case MapNotify:
      ConfigureEvent(w, *e);
      if (e->type == MapNotify) FocusOnceShown(w);
      break;
    case FocusIn:
    case FocusOut:
      FocusEvent(w, e->xfocus);
      break;
    case KeyPress:
    case KeyRelease:
      // With the pointer off the content of the window that has the
      // keyboard, X sends keys to the window itself.
      KeyEvent(w, e->xkey);
      break;
  }
}

// Our Toolbox window whose frame (or itself) is `top`, a window on the root.
NativeWindow *ToolboxWindowOnRoot(Window top) {
  for (NativeWindow *w = x11.windows; w; w = w->next) {
    if (w->dead || !w->visible || w->layer != kLayerNormal || !XtIsRealized(w->shell)) continue;
    if (TopAncestor(XtWindow(w->shell)) == top) return w;
  }
  return nullptr;
}

bool IsToolboxArea(Window win) {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && XtIsRealized(w->area) && XtWindow(w->area) == win) return true;
  return false;
}

bool Within(Window win, Window top) {
  for (int level = 0; level < 16 && win; level++) {
    if (win == top) return true;
    Window parent = 0;
    if (!KnownTree(win, &parent, nullptr) || parent == x11.root) return false;
    win = parent;
  }
  return false;
}

// Whether the window is one of our widgets' but no Toolbox window's (the 3D
// view's drawing area).
bool IsForeignWindow(Window win) {
  Widget widget = XtWindowToWidget(x11.display, win);
  if (!widget) return false;
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && (widget == w->area || widget == w->shell)) return false;
  return true;
}

// Where a key goes that X sent to k.window: to the running modal dialog,
// else to the window under the pointer wherever X sent it (the window with
// the focus, which under a desktop's focus that follows clicks is seldom the
// one under the pointer): to that Toolbox window, or to the deepest window
// of ours there (the 3D view's drawing area).  Neither: where X sent it.
struct KeyRoute {
  NativeWindow *toolbox;
  Window foreign;
  int x, y;          // the pointer, on that window...
  int rootX, rootY;  // ...and on the screen
};

KeyRoute RouteOf(const XKeyEvent &k) {
  KeyRoute route{};
  if (NativeWindow *modal = RunningModal()) {
    // The dialog takes every Toolbox key.
    if (!IsToolboxArea(k.window)) route = {modal, 0, k.x, k.y, k.x_root, k.y_root};
    return route;
  }
  NativeWindow *under = nullptr;
  Window at = 0;
  int rootX = 0, rootY = 0, atX = 0, atY = 0;
  Quietly([&] {
    Window root = 0, top = 0, child = 0;
    int x = 0, y = 0;
    unsigned int state = 0;
    // Where the pointer was as the key went down, not where it is when the
    // program reads the key (later on a busy machine).
    if (k.same_screen) {
      rootX = k.x_root;
      rootY = k.y_root;
      if (!XTranslateCoordinates(x11.display, x11.root, x11.root, rootX, rootY, &x, &y, &top) || !top) return;
    } else if (!XQueryPointer(x11.display, x11.root, &root, &top, &rootX, &rootY, &x, &y, &state) || !top) {
      return;
    }
    under = ToolboxWindowOnRoot(top);
    if (under || !HoldsOurWindow(top, 2) || Within(k.window, top)) return;
    // Down to the deepest window of ours under the pointer.
    for (child = top; child;) {
      at = child;
      if (!XTranslateCoordinates(x11.display, x11.root, at, rootX, rootY, &atX, &atY, &child)) {
        at = 0;
        return;
      }
    }
  });
  if (under) {
    if (k.window != XtWindow(under->area))
      route = {under, 0, rootX - under->actualX, rootY - under->actualY, rootX, rootY};
  } else if (at && XtWindowToWidget(x11.display, at)) {
    route = {nullptr, at, atX, atY, rootX, rootY};
  }
  return route;
}

// The key to a window of ours that is no Toolbox window, through Xt (the 3D
// view's key actions).
void SendToForeign(XEvent &e, Window to, int x, int y, int rootX, int rootY) {
  e.xkey.window = to;
  e.xkey.subwindow = None;
  e.xkey.x = x;
  e.xkey.y = y;
  e.xkey.x_root = rootX;
  e.xkey.y_root = rootY;
  XtDispatchEvent(&e);
}

// The Toolbox window whose content or shell is `win`, or null.
NativeWindow *ToolboxWindowOf(Window win) {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && XtIsRealized(w->shell) && (XtWindow(w->area) == win || XtWindow(w->shell) == win)) return w;
  return nullptr;
}

// Where a press goes, noted for its repeats and its release: a modal
// dialog running takes every Toolbox key, and a menu left open every key.
X11State::KeyPressed PressTaken(const XKeyEvent &k, NativeWindow *toolbox, Window foreign) {
  X11State::KeyPressed p{};
  p.seen = true;
  p.state = k.state;
  p.foreign = foreign;
  if (x11.inputHeld) {
    p.took = XtWindow(x11.inputHeld->area);
    p.held = true;
    return p;
  }
  if (foreign) return p;
  if (!toolbox) toolbox = ToolboxWindowOf(k.window);
  NativeWindow *modal = RunningModal();
  if (toolbox && modal) toolbox = modal;
  p.modal = toolbox && toolbox == modal;
  p.took = toolbox ? XtWindow(toolbox->area) : 0;
  return p;
}

// The Toolbox window that took the press, while it may take its repeats
// and release: still shown, still holding every key when it took the press
// so (a menu left open), still running when it took it as the modal dialog,
// and no other modal dialog running.  Null: they act nowhere.
NativeWindow *StillTaking(const X11State::KeyPressed &p) {
  NativeWindow *w = ToolboxWindowOf(p.took);
  if (!w || !w->visible) return nullptr;
  if (p.held) return x11.inputHeld == w ? w : nullptr;
  NativeWindow *modal = RunningModal();
  return modal == (p.modal ? w : nullptr) ? w : nullptr;
}

// A repeat or the release of a key whose press was routed goes where the
// press went, whatever window the pointer or the keyboard is on by then:
// a menu or dialog that took the press takes them while it is there, and
// once it has gone they act nowhere (X sends a held key's repeats as new
// presses).  A window of ours that is no Toolbox window (the 3D view acts
// on releases) gets them with the modifiers held at the press, unless the
// keyboard has left the program since: a modifier let go first (as quick
// fingers and xdotool do) must not turn Alt-W into W there.  There each
// repeat comes after a release, as X's plain auto-repeat sends it, so that
// a held key acts there as often as over a Toolbox window; not the repeats
// of a press the keyboard left since, which is no longer that window's to
// act on.  True when the key was handled here.
bool FollowPress(XEvent &e, const X11State::KeyPressed &press) {
  const unsigned code = e.xkey.keycode & 0xFF;
  if (press.foreign) {
    if (!press.left) e.xkey.state = press.state;
    int x = 0, y = 0;
    bool there = false;
    // Where the window stands as the host knows it: no question a key.
    Quietly([&] {
      there = XtWindowToWidget(x11.display, press.foreign) && KnownRootPlace(press.foreign, &x, &y);
    });
    x = e.xkey.x_root - x;
    y = e.xkey.y_root - y;
    if (!there) return true;
    if (e.type == KeyPress && !press.left) {
      XEvent release = e;
      release.type = KeyRelease;
      SendToForeign(release, press.foreign, x, y, e.xkey.x_root, e.xkey.y_root);
    }
    SendToForeign(e, press.foreign, x, y, e.xkey.x_root, e.xkey.y_root);
    return true;
  }
  if (!press.took) return false;
  NativeWindow *w = StillTaking(press);
  if (!w) return true;
  if (e.type == KeyPress) x11.keyDown[code] = true;  // a repeat: autoKey
  if (e.xkey.window == XtWindow(w->area) || e.xkey.window == XtWindow(w->shell)) return false;
  XKeyEvent k = e.xkey;
  k.x = k.x_root - w->actualX;
  k.y = k.y_root - w->actualY;
  KeyEvent(w, k);
  return true;
}

// A new press goes where RouteOf says, and its repeats and release where it
// went: nor may a key typed into one window act again as it is let go over
// another (Cmd-W closing a window uncovers the view under the pointer).
// A release whose press was not seen goes where RouteOf says, with its own
// modifiers.  True when the key was handled here.
bool RouteKey(XEvent &e) {
  X11State::KeyPressed &pressed = x11.keyPresses[e.xkey.keycode & 0xFF];
  const X11State::KeyPressed press = pressed;
  if (e.type == KeyRelease) pressed = {};
  // A menu left open takes every key, its release with it: closed by the
  // press (Esc), it leaves the release and the repeats to no window.
  if (x11.inputHeld) {
    if (e.type == KeyPress && !press.seen) pressed = PressTaken(e.xkey, nullptr, 0);
    return false;
  }
  if (press.seen) return FollowPress(e, press);
  const KeyRoute route = RouteOf(e.xkey);
  Window foreign = route.foreign;
  if (!route.toolbox && !foreign && IsForeignWindow(e.xkey.window)) foreign = e.xkey.window;
  if (e.type == KeyPress) pressed = PressTaken(e.xkey, route.toolbox, foreign);
  if (route.toolbox) {
    XKeyEvent k = e.xkey;
    k.x = route.x;
    k.y = route.y;
    KeyEvent(route.toolbox, k);
    return true;
  }
  if (!route.foreign) return false;
  SendToForeign(e, route.foreign, route.x, route.y, route.rootX, route.rootY);
  return true;
}

void FreeDeadWindows() {
  NativeWindow **link = &x11.windows;
  while (*link) {
    NativeWindow *w = *link;
    if (w->dead) {
      *link = w->next;
      delete w;
    } else {
      link = &w->next;
    }
  }
}

// A window manager named itself the new owner of the screen's manager
// selection (MANAGER on the root): every shown window is fitted to its new
// frame.
void ManagerMessage(const XClientMessageEvent &m) {
  static const Atom manager = HostAtom("MANAGER");
  char name[32];
  snprintf(name, sizeof name, "WM_S%d", DefaultScreen(x11.display));
  if (m.message_type != manager || m.format != 32 || Atom(m.data.l[1]) != HostAtom(name))
    return;
  LearnFramesAnew();
  for (NativeWindow *w = x11.windows; w; w = w->next) {
    if (!w->dead && w->visible && w->layer == kLayerNormal && XtIsRealized(w->area)) AwaitRefit(w);
  }
}

// What the host notes of an X event before it is dispatched.
void NoteEvent(const XEvent &e) {
  // A key let go over another window (the 3D view) is up all the same,
  // so its next press is no repeat.
  if (e.type == KeyRelease) x11.keyDown[e.xkey.keycode & 0xFF] = false;
  // A window on the root mapped, moved or restacked (ours or a frame).
  if (e.xany.window == x11.root && (e.type == ConfigureNotify || e.type == MapNotify || e.type == CirculateNotify))
    x11.restacked = true;
  if ((e.type == FocusIn || e.type == FocusOut) && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab) {
    x11.focusMoved = true;
    // Any window of ours: the keyboard may move between the 3D view and
    // another program without a Toolbox window seeing it.
    NoteKeyboardPlace();
  }
  NoteEventAfterGiveBack(e);
  if (e.type == ClientMessage && e.xclient.window == x11.root) ManagerMessage(e.xclient);
  if (e.type == PropertyNotify && e.xproperty.window == x11.root) WorkAreaNews(e.xproperty);
}

// What a batch of events leaves to do: the stacking and the keyboard kept
// as the program has them.
void AfterEvents() {
  AwaitManagerLettingGo();
  if (x11.restacked || OwnRaiseExpired()) {
    x11.restacked = false;
    // A frame mapped on the root may be one a window waited for.
    TakeAwaitedPlaces();
    KeepModalInFront();
    KeepOverlaysOnTop();
    ReportWindowOrder();
    for (NativeWindow *w = x11.windows; w; w = w->next) FocusOnceShown(w);
  }
  if (x11.focusMoved) {
    x11.focusMoved = false;
    KeepModalFocus();
    HoldFocusGivenBack();
    KeepKeyboardOnFront();
  }
}

// The 3D view's press is handled as it comes, inside its own dispatch: a
// tracking call made there follows its moves and its release in order.
void NoteForeignPointer(const XEvent &e) {
  if (e.type != ButtonPress && e.type != ButtonRelease && e.type != MotionNotify) return;
  if (!IsForeignWindow(e.xany.window)) return;
  if (e.type == MotionNotify) {
    if (e.xmotion.state & Button1Mask) PostPointerMoved(Point{short(e.xmotion.y_root), short(e.xmotion.x_root)});
    return;
  }
  if (e.xbutton.button != Button1) return;
  const Point where{short(e.xbutton.y_root), short(e.xbutton.x_root)};
  if (e.type == ButtonPress) PostForeignPress(where);
  else PostForeignRelease(where);
}

// Handles what the connection and Xt have ready: X events (ours become
// Toolbox events, all go through Xt), Xt timers and inputs.
void DispatchPending() {
  for (int n = 0; n < 10000; n++) {
    XtInputMask mask = XtAppPending(x11.app);
    if (!mask) break;
    if (mask & XtIMXEvent) {
      XEvent e;
      XtAppNextEvent(x11.app, &e);
      NoteEvent(e);
      if (e.type == ButtonPress) NoteClickIn(e.xbutton.window);
      NoteForeignPointer(e);
      const bool routed = (e.type == KeyPress || e.type == KeyRelease) && RouteKey(e);
      if (!routed) XtDispatchEvent(&e);
      // While the keyboard follows the pointer no focus event tells of the
      // user coming back from another program: a press on our windows does
      // (its own event is queued first).
      if (!x11.appActive && (e.type == ButtonPress || e.type == KeyPress)) NoteKeyboardPlace();
    } else {
      XtAppProcessEvent(x11.app, mask);
    }
  }
  AfterEvents();
}

// An event that is no input, of the screen (a window manager's message) or
// of a Toolbox window (of any window when *allWindows).
Bool NoInput(Display *, XEvent *e, XPointer allWindows) {
  switch (e->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
      return False;
    default:
      break;
  }
  const Window win = e->xany.window;
  if (win == x11.root || *reinterpret_cast<bool *>(allWindows)) return True;
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && XtIsRealized(w->shell) && (XtWindow(w->shell) == win || XtWindow(w->area) == win)) return True;
  return False;
}

}  // namespace

void RefitBelowMenuBar(NativeWindow *w) { AwaitRefit(w); }

void TakeAwaitedPlaces() {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && w->visible && w->placeAwaited && !FrameBeingBuilt(w)) TakePlace(w, w->actualWidth, w->actualHeight);
}

void SettleOwnMove(NativeWindow *w) {
  // Xt may have waited for the window manager's answer and taken its
  // configure event: read the place itself.
  bool moved = false;
  if (ReadPlace(w, &moved)) TakeArrival(w);
}

void AddWindowHandlers(NativeWindow *w) {
  // The pointer's moves and crossings over the content too: while it is
  // there the host knows it without asking (a press's grab reports what
  // the window it went down in selects).
  XtAddEventHandler(w->area,
                    ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask |
                        PointerMotionMask | EnterWindowMask | LeaveWindowMask,
                    False, AreaHandler, w);
  XtAddEventHandler(w->shell, StructureNotifyMask | FocusChangeMask | PropertyChangeMask | KeyPressMask | KeyReleaseMask,
                    False, ShellHandler, w);
}

void X11HoldInput(NativeWindow *w, bool hold) {
  if (!hold) {
    if (!x11.inputHeld) return;
    x11.inputHeld = nullptr;
    XUngrabPointer(x11.display, CurrentTime);
    XUngrabKeyboard(x11.display, CurrentTime);
    XFlush(x11.display);
    return;
  }
  if (!w || w->dead || !XtIsRealized(w->area)) return;
  // Reported to w whichever window they happen over, ours or another's.
  const Window area = XtWindow(w->area);
  if (XGrabPointer(x11.display, area, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, x11.cursor, CurrentTime) != GrabSuccess)
    return;
  if (XGrabKeyboard(x11.display, area, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
    XUngrabPointer(x11.display, CurrentTime);
    return;
  }
  x11.inputHeld = w;
}

UInt16 X11Modifiers(unsigned int s, bool buttonUp) {
  UInt16 m = 0;
  if (buttonUp) m |= btnState;
  if (s & ShiftMask) m |= shiftKey;
  if (s & LockMask) m |= alphaLock;
  if (s & ControlMask) m |= controlKey;
  if (s & x11.cmdMask) m |= cmdKey;
  if (s & x11.optionMask) m |= optionKey;
  return m;
}

UInt16 X11CurrentModifiers() {
  int rx = 0, ry = 0;
  unsigned int state = 0;
  KnownPointer(&rx, &ry, &state, true);
  return X11Modifiers(state, false);  // the Toolbox adds btnState itself
}

// The Toolbox's pointer and button of X's.
void MouseStateOf(int rx, int ry, unsigned state, Point *global, bool *buttonDown) {
  bool down = (state & Button1Mask) != 0;
  NativeWindow *w = down && x11.grabWindow ? x11.grabWindow : WindowAtRoot(rx, ry);
  if (global) *global = ToolboxPoint(w, rx, ry);
  if (buttonDown) *buttonDown = down;
}

void X11MouseState(Point *global, bool *buttonDown) {
  int rx = 0, ry = 0;
  unsigned int state = 0;
  KnownPointer(&rx, &ry, &state, false);
  MouseStateOf(rx, ry, state, global, buttonDown);
}

void X11SeenInput(Point *global, bool *buttonDown, UInt16 *modifiers) {
  int rx = 0, ry = 0;
  unsigned int state = 0;
  SeenPointer(&rx, &ry, &state);
  MouseStateOf(rx, ry, state, global, buttonDown);
  *modifiers = X11Modifiers(state, false);
}

void X11KeyMap(UInt32 keys[4]) {
  keys[0] = keys[1] = keys[2] = keys[3] = 0;
  char held[32];
  KnownKeys(held);
  for (int kc = 8; kc < 256; kc++) {
    if (!(held[kc >> 3] & (1 << (kc & 7)))) continue;
    SetKeyMapBit(keys, MacKeyCodeOfKeysym(XkbKeycodeToKeysym(x11.display, KeyCode(kc), 0, 0)));
  }
}

UInt32 X11Ticks() { return TicksOfMs(MonotonicMs()); }

void X11ServeWindowEvents(bool allWindows) {
  if (!x11.display) return;
  x11.dispatchDepth++;
  XEvent e;
  const XPointer which = reinterpret_cast<XPointer>(&allWindows);
  for (int n = 0; n < 10000 && XCheckIfEvent(x11.display, &e, NoInput, which); n++) {
    NoteEvent(e);
    XtDispatchEvent(&e);
  }
  AfterEvents();
  XFlush(x11.display);
  if (--x11.dispatchDepth == 0) FreeDeadWindows();
}

void X11Pump(long maxTicks) {
  x11.dispatchDepth++;
  unsigned long before = x11.posted;
  // A sleep of "forever" (0xFFFFFFFF) must not wrap round to the past.
  if (maxTicks > 0x3FFFFFFF) maxTicks = 0x3FFFFFFF;
  UInt32 deadline = X11Ticks() + UInt32(maxTicks > 0 ? maxTicks : 0);
  int fd = ConnectionNumber(x11.display);
  for (;;) {
    DispatchPending();
    if (x11.posted != before || maxTicks <= 0) break;
    UInt32 now = X11Ticks();
    if (SInt32(deadline - now) <= 0) break;
    XFlush(x11.display);
    // Wake at least every 50 ms so that Xt timers of foreign widgets run.
    long waitMs = long(deadline - now) * 1000 / 60;
    if (waitMs > 50) waitMs = 50;
    if (waitMs < 1) waitMs = 1;
    fd_set in;
    FD_ZERO(&in);
    FD_SET(fd, &in);
    timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
    select(fd + 1, &in, nullptr, nullptr, &tv);
  }
  XFlush(x11.display);
  if (--x11.dispatchDepth == 0) FreeDeadWindows();
}

}  // namespace tbhost
