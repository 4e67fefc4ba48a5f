// Window-manager frames and the stacking of the overlays.  A window manager
// draws its own frame (title bar, border) around each of our windows and
// raises frames on its own; the menu bar is an override-redirect strip it
// never sees.  So the host reads each frame to keep it below the menu bar
// when the program places a window, and raises the menu bar and its menus
// again whenever a window of ours has come above them, whoever raised it.
#include "XToolkit.h"

// A widget's pop-up shells and children (core.popup_list, composite), which
// Xt names nowhere else.
#define Boolean XtBoolean
#include <X11/IntrinsicP.h>
#undef Boolean

#include <X11/Xatom.h>

#include <sys/select.h>

#include <algorithm>
#include <vector>

#include "Menus.h"
#include "Windows.h"
#include "toolbox/host/x11/x11state.h"
#include "toolbox/menus/menus_internal.h"

namespace tbhost {

namespace {

bool IsShownOverlay(Window win) {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && w->visible && w->layer == kLayerOverlay && XtIsRealized(w->shell) && XtWindow(w->shell) == win)
      return true;
  return false;
}

}  // namespace

namespace {

// The windows of the program's realized shells (the Toolbox windows', the
// 3D view's, its pop-ups'), which a window manager frames: below a frame
// the program's own windows begin with them.
void AddShellWindows(Widget w, std::vector<Window> *out) {
  if (!w || w->core.being_destroyed) return;
  if (XtIsShell(w) && XtIsRealized(w)) out->push_back(XtWindow(w));
  for (Cardinal i = 0; i < w->core.num_popups; i++) AddShellWindows(w->core.popup_list[i], out);
  if (!XtIsComposite(w)) return;
  const CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; i++) AddShellWindows(c->composite.children[i], out);
}

}  // namespace

// A window manager nests the client a level or two down in its frame.  Asked
// upwards from the program's shells, whose places in the tree the host
// keeps, not down through a frame of another program's (dozens of windows
// of its decoration each).
bool HoldsOurWindow(Window win, int depth) {
  if (XtWindowToWidget(x11.display, win)) return true;
  if (depth == 0) return false;
  std::vector<Window> shells;
  AddShellWindows(x11.appShell, &shells);
  for (Window w : shells)
    for (int level = 1; level <= depth; level++) {
      Window parent = 0;
      if (!KnownTree(w, &parent, nullptr)) break;
      if (parent == win) return true;
      if (!parent || parent == x11.root) break;
      w = parent;
    }
  return false;
}

bool WindowManagerRuns() {
  XWindowAttributes root;
  return KnownAttributes(x11.root, &root) && (root.all_event_masks & SubstructureRedirectMask);
}

namespace {

// A window of this program shown on the root that the overlays must stay
// above; no pop-up (override-redirect: a Motif menu stays above the bar).
bool CoversOverlays(Window win) {
  // Whether it is ours is known without asking X.
  if (!HoldsOurWindow(win, 2)) return false;
  XWindowAttributes a;
  return KnownAttributes(win, &a) && !a.override_redirect && a.map_state == IsViewable;
}

// Sends what waits and sleeps until the server has more to say, or for the
// milliseconds at most.
void AwaitServer(long ms) {
  XFlush(x11.display);
  const int fd = ConnectionNumber(x11.display);
  fd_set in;
  FD_ZERO(&in);
  FD_SET(fd, &in);
  timeval wait{0, ms * 1000};
  select(fd + 1, &in, nullptr, nullptr, &wait);
}

// A property of 32-bit items of the given type, at most length of them,
// into *items; false when the window has none.
bool Property32(Window on, const char *name, Atom kind, long length, std::vector<long> *items) {
  return KnownProperty32(on, HostAtom(name), kind, length, items);
}

// Whether the window manager states the frames it draws (_NET_FRAME_EXTENTS
// among the hints it names as supported).
bool ManagerStatesFrames() { return ManagerSupports("_NET_FRAME_EXTENTS"); }

// The frame a window not yet framed will get: the last one a window manager
// stated for a window of ours, else the last one measured.
Rect FrameGuess() {
  if (x11.framesSeen) return x11.lastFrameWidths;
  // A window manager that has framed nothing of ours yet: the classic frame.
  if (WindowManagerRuns()) return Rect{kTitleBarHeight, 1, 1, 1};
  return Rect{0, 0, 0, 0};
}

}  // namespace

// A manager that went (killed, or replaced by one that names nothing, as
// twm) leaves its hints behind: they count only while the check window it
// names is there.
Window ManagerCheckWindow() {
  std::vector<long> check;
  WindowPlace there;
  if (Property32(x11.root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &check) && check.size() == 1 &&
      KnownPlace(Window(check[0]), &there))
    return Window(check[0]);
  return 0;
}

bool ManagerSupports(const char *hint) {
  if (!ManagerCheckWindow()) return false;
  std::vector<long> supported;
  Property32(x11.root, "_NET_SUPPORTED", XA_ATOM, 1024, &supported);
  const Atom wanted = HostAtom(hint);
  return std::find(supported.begin(), supported.end(), long(wanted)) != supported.end();
}

namespace {

// A client the window manager manages at most `depth` levels down from win
// (WM_STATE set on it), and whether one such is a desktop; false where none.
bool HoldsManagedClient(Window win, int depth, bool *desktop) {
  std::vector<long> items;
  if (Property32(win, "WM_STATE", HostAtom("WM_STATE"), 2, &items)) {
    Property32(win, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16, &items);
    const Atom wanted = HostAtom("_NET_WM_WINDOW_TYPE_DESKTOP");
    *desktop = *desktop || std::find(items.begin(), items.end(), long(wanted)) != items.end();
    return true;
  }
  if (depth == 0) return false;
  std::vector<Window> children;
  if (!KnownTree(win, nullptr, &children)) return false;
  bool managed = false;
  for (size_t i = 0; i < children.size() && !managed; i++) managed = HoldsManagedClient(children[i], depth - 1, desktop);
  return managed;
}

}  // namespace

bool ManagersOwnWindow(Window win) {
  if (win == None || win == PointerRoot) return false;
  if (win == x11.root) return true;
  // Without a manager no window states WM_STATE: each is a program's.
  if (!WindowManagerRuns()) return false;
  // A window gone meanwhile (the frame of a window just closed, the focus
  // X has yet to move off it) is no program's either.
  const Window top = TopAncestor(win);
  if (!top) return true;
  bool desktop = false;
  return !HoldsManagedClient(top, 2, &desktop) || desktop;
}

bool ManagerListsClient(Window w) {
  // A manager gone leaves its list behind.
  if (!ManagerSupports("_NET_CLIENT_LIST")) return false;
  std::vector<long> clients;
  Property32(x11.root, "_NET_CLIENT_LIST", XA_WINDOW, 4096, &clients);
  return std::find(clients.begin(), clients.end(), long(w)) != clients.end();
}

std::vector<Window> ManagerClientsFrontFirst() {
  std::vector<Window> clients;
  if (!ManagerSupports("_NET_CLIENT_LIST_STACKING")) return clients;
  std::vector<long> listed;
  Quietly([&] { Property32(x11.root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 4096, &listed); });
  for (size_t i = listed.size(); i-- > 0;) clients.push_back(Window(listed[i]));
  return clients;
}

int MenuBarBottom() {
  // The bar's strip also before the bar is first drawn (the first windows
  // open before it).
  int bottom = GetMBarHeight();
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && w->visible && w->layer == kLayerOverlay && w->top <= 0 && w->top + w->height > bottom)
      bottom = w->top + w->height;
  return bottom;
}

int TopClearOfMenuBar(const NativeWindow *w, int top) {
  if (w->layer != kLayerNormal) return top;
  const int above = w->framed ? w->frameWidths.top : FrameGuess().top;
  if (above <= 0) return top;  // no frame: the content itself is placed as asked
  const int lowest = MenuBarBottom() + above;
  return top < lowest ? lowest : top;
}

// The window's ancestor just below the root (a window manager's frame, or
// the window itself); 0 when the tree cannot be read.  Call Quietly.
Window TopAncestor(Window self) {
  Window top = self;
  for (int level = 0; level < 8; level++) {
    Window parent = 0;
    if (!KnownTree(top, &parent, nullptr)) return 0;
    if (!parent || parent == x11.root) break;
    top = parent;
  }
  return top;
}

// How far the frame `top` reaches past content of width x height at (x, y);
// false when it cannot be read.  Call Quietly.
bool WidthsOfFrame(Window top, int x, int y, int width, int height, Rect *widths) {
  WindowPlace frame;
  if (!KnownPlace(top, &frame)) return false;
  const int fx = frame.x, fy = frame.y;
  const int right = fx + frame.width + 2 * frame.border, bottom = fy + frame.height + 2 * frame.border;
  auto width_ = [](int v) { return short(v < 0 ? 0 : v > 400 ? 400 : v); };
  *widths = Rect{width_(y - fy), width_(x - fx), width_(bottom - (y + height)), width_(right - (x + width))};
  return true;
}

// The frame the window manager states for the window (_NET_FRAME_EXTENTS)
// into *widths when it states one (and states frames at all) that its frame
// window holds: the frame
// window's size is measured (measured: how far it reaches past the content),
// and a stated frame larger than it, which would push the content off the
// screen, is none.  Call Quietly.
bool StatedFrame(Window self, const Rect &measured, Rect *widths) {
  if (!ManagerStatesFrames()) return false;
  std::vector<long> extents;
  bool stated = Property32(self, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, &extents) && extents.size() == 4;
  if (stated) {
    const long *e = extents.data();  // left, right, top, bottom
    // Counted across: a frame window being decorated may still hold a row
    // of the title bar at the bottom.
    stated = e[0] >= 0 && e[1] >= 0 && e[2] >= 0 && e[3] >= 0 && e[0] + e[1] <= measured.left + measured.right &&
             e[2] + e[3] <= measured.top + measured.bottom;
    if (stated) *widths = Rect{short(e[2]), short(e[0]), short(e[3]), short(e[1])};
  }
  return stated;
}

// The frame around the content (width x height at actualX, actualY): the
// window's ancestor just below the root, when that is not the window itself,
// as the window manager states it where it does.  A frame measured while
// the manager is still decorating the window (its title bar a row short, or
// its frame window not yet fitted to a new size) is the window's own until
// the statement comes; the next window's guess takes only stated frames
// once there are any, and only those of windows that are no dialogs.
void ReadFrame(NativeWindow *w, int width, int height) {
  if (w->layer != kLayerNormal || !XtIsRealized(w->shell)) return;
  const Window self = XtWindow(w->shell);
  Quietly([&] {
    const Window top = TopAncestor(self);
    if (!top) return;
    if (top == self) {
      w->framed = false;
      w->frameStated = false;
      return;
    }
    Rect measured;
    if (!WidthsOfFrame(top, w->actualX, w->actualY, width, height, &measured)) return;
    w->frameStated = StatedFrame(self, measured, &w->frameWidths);
    if (!w->frameStated) w->frameWidths = measured;
    w->framed = true;
    // Dialogs, transient for the tool window, may get frames of their own
    // kind: the guess is for the document windows placed beside the others.
    // The program names the owner itself, and need not ask X whether it did.
    if (w->ownerNamed && x11.framesSeen) return;
    if (w->frameStated || !x11.framesStated) x11.lastFrameWidths = w->frameWidths;
    x11.framesSeen = true;
    x11.framesStated = x11.framesStated || w->frameStated;
  });
}

void LearnFramesAnew() {
  x11.framesSeen = false;
  x11.framesStated = false;
}

void FrameWidths(NativeWindow *w, Rect *widths) {
  // A frame only measured under a manager that states its frames may have
  // been caught while it was still being drawn, and a frame finished later
  // tells the window nothing: it is read again.
  if (w && !w->dead && w->framed && !w->frameStated && x11.framesStated) ReadFrame(w, w->actualWidth, w->actualHeight);
  if (w && (w->dead || w->layer != kLayerNormal)) *widths = Rect{0, 0, 0, 0};
  else if (w && w->framed) *widths = w->frameWidths;
  else *widths = FrameGuess();
}

void AwaitFirstFrame(NativeWindow *w) {
  if (x11.framesAwaited || w->layer != kLayerNormal) return;
  x11.framesAwaited = true;
  if (!WindowManagerRuns()) return;
  // A manager that states its frames: the statement, not a frame measured
  // while it was still being drawn, is what the next windows are placed by.
  const bool states = ManagerStatesFrames();
  // Only this window's own events: what else waits stays for the pump.
  Window self = XtWindow(w->shell);
  auto ofSelf = [](Display *, XEvent *e, XPointer arg) -> Bool {
    return e->xany.window == *reinterpret_cast<Window *>(arg);
  };
  const UInt32 start = X11Ticks();
  while (SInt32(X11Ticks() - start) < 120 && !w->dead) {
    XEvent e;
    while (XCheckIfEvent(x11.display, &e, ofSelf, reinterpret_cast<XPointer>(&self))) XtDispatchEvent(&e);
    TakeAwaitedPlaces();
    // Placed: where the host asked, or where the manager chose instead (its
    // move reported), not while a move of the host's own is on its way.
    const bool placed = !(w->hostPlaced && !w->moveReported) && !w->moveAsked;
    if (w->mapped && !w->placeAwaited && !(w->framed && !placed) && (w->frameStated || !states)) return;
    AwaitServer(20);
  }
}

void AwaitWithdrawal(NativeWindow *w) {
  if (w->layer != kLayerNormal || !XtIsRealized(w->shell)) return;
  const Window self = XtWindow(w->shell);
  const Atom wmState = HostAtom("WM_STATE");
  // Still managed: WM_STATE names a state other than withdrawn (0).
  auto managed = [&] {
    std::vector<long> state;
    return KnownProperty32(self, wmState, wmState, 2, &state) && !state.empty() && state[0] != 0;
  };
  const UInt32 start = X11Ticks();
  while (managed() && SInt32(X11Ticks() - start) < 60) {
    AwaitServer(10);
  }
}

void KeepOverlaysOnTop() {
  Quietly([] {
    std::vector<Window> children;
    if (!KnownTree(x11.root, nullptr, &children)) return;
    const unsigned count = unsigned(children.size());
    // Bottom to top: is anything of ours above the lowest overlay?
    unsigned lowest = count;
    for (unsigned i = 0; i < count && lowest == count; i++)
      if (IsShownOverlay(children[i])) lowest = i;
    bool covered = false;
    for (unsigned i = lowest + 1; i < count && !covered; i++)
      covered = !IsShownOverlay(children[i]) && CoversOverlays(children[i]);
    // Raised in their own order, so a menu stays above the bar.  Raising
    // them reports a restack again, which then finds nothing to do.
    if (covered)
      for (unsigned i = 0; i < count; i++)
        if (IsShownOverlay(children[i])) XRaiseWindow(x11.display, children[i]);
  });
}

void WorkAreaNews(const XPropertyEvent &p) {
  static const Atom area = HostAtom("_NET_WORKAREA"),
                    desktop = HostAtom("_NET_CURRENT_DESKTOP");
  if (p.window != x11.root || (p.atom != area && p.atom != desktop)) return;
  // The menu bar first, so that the windows are fitted below where it
  // stands now: a panel's strip came after the windows, or went.  Under a
  // window manager new since the last work area (one that started, or took
  // over) its window is made anew also where it stands: xfwm4's compositor
  // shows no window of the program made before it came.
  static Window managerBefore = 0;
  const Window manager = ManagerCheckWindow();
  tbmenu::FollowWorkArea(manager != managerBefore);
  managerBefore = manager;
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (!w->dead && w->visible && w->layer == kLayerNormal && XtIsRealized(w->area)) RefitBelowMenuBar(w);
}

// _NET_WORKAREA of the current desktop: the screen less the panels and task
// bars an EWMH desktop keeps (icewm's task bar along the bottom).
void WorkArea(Rect *area) {
  *area = Rect{0, 0, 0, 0};
  if (!x11.display) return;
  const Window root = DefaultRootWindow(x11.display);
  auto cardinals = [&](const char *name, long count, long *out) {
    std::vector<long> items;
    const bool read = Property32(root, name, XA_CARDINAL, count, &items) && long(items.size()) == count;
    if (read) std::copy(items.begin(), items.end(), out);
    return read;
  };
  long desktop = 0;
  if (!cardinals("_NET_CURRENT_DESKTOP", 1, &desktop)) desktop = 0;
  if (desktop < 0 || desktop > 64) return;
  long all[4 * 65];
  if (!cardinals("_NET_WORKAREA", 4 * (desktop + 1), all)) return;
  const long *a = all + 4 * desktop;
  if (a[2] <= 0 || a[3] <= 0 || a[0] < 0 || a[1] < 0 || a[0] + a[2] > 32767 || a[1] + a[3] > 32767) return;
  *area = Rect{short(a[1]), short(a[0]), short(a[1] + a[3]), short(a[0] + a[2])};
}

}  // namespace tbhost

// ---- Porting-kit X access -------------------------------------------------

bool GetShellPlace(Widget shell, int *x, int *y, Rect *frameWidths) {
  using namespace tbhost;
  if (!x11.display || !shell || !XtIsRealized(shell)) return false;
  const Window self = XtWindow(shell);
  bool read = false;
  Quietly([&] {
    WindowPlace a;
    if (!KnownPlace(self, &a) || !KnownRootPlace(self, x, y)) return;
    *frameWidths = Rect{0, 0, 0, 0};
    const Window top = TopAncestor(self);
    if (!top) return;
    read = top == self || WidthsOfFrame(top, *x, *y, a.width, a.height, frameWidths);
    // A desktop's own word for the frame it draws: metacity's frame window
    // reaches past it with borders nobody sees.
    if (read && top != self) StatedFrame(self, *frameWidths, frameWidths);
  });
  return read;
}
