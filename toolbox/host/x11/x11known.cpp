// What the host knows of the X server without asking it again.  On a
// display far away (forwarded over a long link) each question waits for
// its answer while an event costs nothing: the host notes what the events
// tell as they arrive, whoever takes them off the connection (Xt, Motif, a
// wait of the host's own), and keeps each answer it had (a window's place
// in the tree, its attributes, a property, the window with the keyboard,
// the pointer and the keys held) until an event says it changed.  The
// windows of other programs and of the window manager the host asks about
// report their changes to it from then on; the pointer and the keys are
// known from the program's own input while X sends it all of it (the
// pointer in one of its windows or held by a grab of its own, the keyboard
// with it), and asked for otherwise.  An answer is kept only where no news
// of what it tells came with it: Xlib takes the events the server sent
// right after the answer off the connection before it returns, and such
// news is newer than the answer (a window the window manager mapped as the
// program asked whether it was).  Errors of requests about windows that
// may go meanwhile are told apart by their sequence numbers, without the
// round trip a sync would cost.
#include "XToolkit.h"

#include <X11/Xproto.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolbox/host/x11/x11state.h"

// Xlib's hook for the events it takes off the connection (declared in
// Xlibint.h, whose macros clash with C++).
extern "C" Bool (*XESetWireToEvent(Display *, int, Bool (*)(Display *, XEvent *, xEvent *)))(Display *, XEvent *,
                                                                                            xEvent *);

namespace tbhost {

namespace {

using WireToEvent = Bool (*)(Display *, XEvent *, xEvent *);
WireToEvent convert[LASTEvent];

// A property as last read: its type and length asked for, and what was
// there; type None: none there, whatever is asked.
struct KnownProperty {
  bool valid;  // not changed since
  Atom type;
  long length;
  bool found;
  std::vector<long> items;
};

// What the host knows of one window.
struct KnownWindow {
  bool parentKnown = false;
  Window parent = 0;
  bool childrenKnown = false;  // of a window that reports them (the root, one watched)
  std::vector<Window> children;  // bottom first, as X stacks them
  bool attributes = false;
  XWindowAttributes a{};
  bool placed = false;  // its place in its parent and its size known
  WindowPlace place{};
  std::map<Atom, KnownProperty> properties;
  bool propertiesHeard = false;  // every change of its properties reported since it was made
  // Events about it noted so far: an answer that came with news of a
  // change is older than the news (Xlib takes the events the server sent
  // right after the answer off the connection before it returns).
  unsigned long news = 0;
  unsigned long propertyNews = 0;  // so too of its properties
};

std::unordered_map<Window, KnownWindow> known;
// Windows of other programs that report their structure and properties to
// the host.
std::unordered_map<Window, bool> watched;

bool focusKnown;
Window focus;
int focusRevert;
unsigned long focusNews;  // events that may change it noted so far

// An event says the keyboard may have gone elsewhere.
void FocusUnknown() {
  focusKnown = false;
  focusNews++;
}

// The pointer as the program's input left it.
bool pointerInside;   // the last crossing of the program's windows went in
bool pressHeld;       // a button went down on them and has not come up, no grab took the pointer since
bool pointerKnown;    // where and with what held, as below
int pointerX, pointerY;
unsigned pointerState;
unsigned long pointerNews;  // pointer events noted so far
// The keyboard.
bool keyboardOurs;    // the last focus event of the program's windows came in
bool keysKnown;       // which keys are held, as below
char keysHeld[32];
unsigned long keyNews;  // key events noted so far

// Spans of requests whose errors are ignored: [first, end), end 0 while open.
struct QuietSpan {
  unsigned long first, end;
};
std::vector<QuietSpan> quiet;

// The atoms the host has named (Xlib keeps only the latest few).
std::map<std::string, Atom> atomsNamed;

// A window gone: what it reported goes with it, and so do the windows
// known to be inside it (gone with it, whoever heard of that).
void Forget(Window w) {
  std::vector<Window> gone{w};
  for (size_t i = 0; i < gone.size(); i++) {
    known.erase(gone[i]);
    watched.erase(gone[i]);
    for (const auto &k : known)
      if (k.second.parent == gone[i]) gone.push_back(k.first);
  }
}

// News of the window: what was known of it may have changed.
void Touch(Window w) {
  auto at = known.find(w);
  if (at != known.end()) at->second.news++;
}

// The children of the window as the host knows them, or null; asked for
// as they change.
std::vector<Window> *ChildrenKnown(Window w) {
  auto at = known.find(w);
  if (at == known.end()) return nullptr;
  at->second.news++;
  return at->second.childrenKnown ? &at->second.children : nullptr;
}

void ChildrenUnknown(Window w) {
  auto at = known.find(w);
  if (at == known.end()) return;
  at->second.childrenKnown = false;
  at->second.news++;
}

// The window's parent as the events left it, 0 when unknown.
Window ParentHeard(Window w) {
  auto at = known.find(w);
  return at != known.end() && at->second.parentKnown ? at->second.parent : 0;
}

void Unlink(Window w, Window parent) {
  if (std::vector<Window> *children = ChildrenKnown(parent))
    children->erase(std::remove(children->begin(), children->end(), w), children->end());
}

// w goes right above sibling (None: to the bottom) among its parent's
// children, as X reports a restack.
void Restack(Window w, Window parent, Window sibling) {
  std::vector<Window> *children = ChildrenKnown(parent);
  if (!children) return;
  children->erase(std::remove(children->begin(), children->end(), w), children->end());
  if (sibling == None) {
    children->insert(children->begin(), w);
    return;
  }
  auto below = std::find(children->begin(), children->end(), sibling);
  if (below == children->end()) ChildrenUnknown(parent);
  else children->insert(below + 1, w);
}

void AttributesUnknown(Window w) {
  auto at = known.find(w);
  if (at == known.end()) return;
  at->second.attributes = false;
  at->second.news++;
}

bool OursForInput(Window w) { return XtWindowToWidget(x11.display, w) != nullptr; }

// The window of one of the program's widgets that is no shell: Xt alone
// places it, in its parent widget's window.
Widget InnerWidget(Window w) {
  Widget widget = XtWindowToWidget(x11.display, w);
  return widget && !XtIsShell(widget) && XtParent(widget) && XtIsRealized(XtParent(widget)) ? widget : nullptr;
}

// The window's parent as far as the host knows it without asking; 0 when
// it does not.
Window ParentKnown(Window w) {
  if (Widget inner = InnerWidget(w)) return XtWindow(XtParent(inner));
  return ParentHeard(w);
}

// The window was mapped or unmapped: whether it and the windows below it
// are viewable changed, and is asked again (also of every window whose
// ancestors the host does not know).
void ViewableUnder(Window top) {
  for (auto &k : known) {
    Window w = k.first;
    for (int level = 0; level < 16 && w && w != top && w != x11.root; level++) w = ParentKnown(w);
    if (w == x11.root) continue;
    k.second.attributes = false;
    k.second.news++;
  }
}

void NotePointer(int x, int y, unsigned state, bool sameScreen, bool synthetic) {
  if (synthetic || !sameScreen) return;
  pointerX = x;
  pointerY = y;
  pointerState = state;
  pointerKnown = true;
  pointerNews++;
}

unsigned ButtonMask(unsigned button) { return button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0; }

// Input: where the pointer is and what is held after it.
void NoteInput(const XEvent &e) {
  switch (e.type) {
    case MotionNotify:
      NotePointer(e.xmotion.x_root, e.xmotion.y_root, e.xmotion.state, e.xmotion.same_screen, e.xany.send_event);
      break;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent &b = e.xbutton;
      // The keyboard may have gone from one window of another program's to
      // another (or to follow the pointer) without a word to the program:
      // a press on its windows is when that matters.
      if (b.type == ButtonPress) FocusUnknown();
      const unsigned after = b.type == ButtonPress ? b.state | ButtonMask(b.button) : b.state & ~ButtonMask(b.button);
      NotePointer(b.x_root, b.y_root, after, b.same_screen, e.xany.send_event);
      if (!e.xany.send_event)
        pressHeld = after & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
      break;
    }
    case KeyPress:
    case KeyRelease: {
      if (e.xany.send_event) break;
      if (e.type == KeyPress) FocusUnknown();
      const unsigned code = e.xkey.keycode & 0xFF;
      // A modifier key changes the state in ways the event does not say
      // (a lock, a latch): asked for once more.
      if (x11.modifierKey[code]) pointerKnown = false;
      else NotePointer(e.xkey.x_root, e.xkey.y_root, e.xkey.state, e.xkey.same_screen, false);
      if (e.type == KeyPress) keysHeld[code >> 3] = char(keysHeld[code >> 3] | (1 << (code & 7)));
      else keysHeld[code >> 3] = char(keysHeld[code >> 3] & ~(1 << (code & 7)));
      keyNews++;
      break;
    }
    case EnterNotify:
    case LeaveNotify: {
      const XCrossingEvent &c = e.xcrossing;
      if (c.detail != NotifyInferior || c.type == EnterNotify) pointerInside = c.type == EnterNotify;
      // A grab (a window manager's, say) may take the press's release.
      if (c.mode == NotifyGrab) pressHeld = false;
      NotePointer(c.x_root, c.y_root, c.state, c.same_screen, e.xany.send_event);
      break;
    }
    case FocusIn:
    case FocusOut:
      if (e.xfocus.detail != NotifyInferior || e.type == FocusIn) keyboardOurs = e.type == FocusIn;
      // Keys pressed or let go while the keyboard was elsewhere went unseen.
      keysKnown = false;
      pointerKnown = false;
      FocusUnknown();
      keyNews++;
      pointerNews++;
      break;
    case KeymapNotify:
    case MappingNotify:
      keysKnown = false;
      pointerKnown = false;
      keyNews++;
      pointerNews++;
      break;
    default:
      break;
  }
}

// The structure of windows, their places, their properties and the
// keyboard's window.  A window whose creation or change the host hears of
// keeps reporting to it (its parent does, or it does itself); the order of
// a parent's children follows its restacks.
void NoteNews(const XEvent &e) {
  switch (e.type) {
    case CreateNotify: {
      const XCreateWindowEvent &c = e.xcreatewindow;
      known.erase(c.window);
      KnownWindow &k = known[c.window];
      k.parentKnown = true;
      k.parent = c.parent;
      k.placed = true;
      k.place = WindowPlace{c.x, c.y, c.width, c.height, c.border_width};
      // On top of its siblings.
      if (std::vector<Window> *children = ChildrenKnown(c.parent)) children->push_back(c.window);
      // A window manager starting makes windows of its own.
      if (c.parent == x11.root) AttributesUnknown(x11.root);
      break;
    }
    case DestroyNotify: {
      const Window gone = e.xdestroywindow.window;
      Unlink(gone, ParentHeard(gone));
      if (e.xdestroywindow.event != gone) Unlink(gone, e.xdestroywindow.event);
      Forget(gone);
      AttributesUnknown(x11.root);
      if (focus == gone) FocusUnknown();
      break;
    }
    case ReparentNotify: {
      const XReparentEvent &r = e.xreparent;
      const Window before = ParentHeard(r.window);
      if (before) Unlink(r.window, before);
      if (r.event != r.window && r.event != r.parent) Unlink(r.window, r.event);
      // On top of its new siblings.
      if (std::vector<Window> *children = ChildrenKnown(r.parent)) {
        children->erase(std::remove(children->begin(), children->end(), r.window), children->end());
        children->push_back(r.window);
      }
      KnownWindow &k = known[r.window];
      k.news++;
      // Heard from the parent it left alone: its changes go elsewhere now.
      const bool heard = r.event == r.window || r.event == r.parent;
      k.parentKnown = heard;
      k.parent = r.parent;
      k.place.x = r.x;
      k.place.y = r.y;
      k.placed = k.placed && heard;
      ViewableUnder(r.window);
      AttributesUnknown(x11.root);
      // Another program's window gone into a parent that does not report
      // to the host (a window manager's frame it never asked about): its
      // end would go unheard, and nothing of it is kept.
      if (!OursForInput(r.window) && !watched.count(r.window) && r.parent != x11.root && !watched.count(r.parent))
        Forget(r.window);
      break;
    }
    case MapNotify:
    case UnmapNotify: {
      const Window w = e.type == MapNotify ? e.xmap.window : e.xunmap.window;
      ViewableUnder(w);
      // A window on the root is viewable exactly while it is mapped.
      auto at = known.find(w);
      if (at != known.end() && at->second.parentKnown && at->second.parent == x11.root && !at->second.attributes) {
        XWindowAttributes &a = at->second.a;
        if (a.root == x11.root) {
          a.map_state = e.type == MapNotify ? IsViewable : IsUnmapped;
          if (e.type == MapNotify) a.override_redirect = e.xmap.override_redirect;
          at->second.attributes = true;
        }
      }
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent &c = e.xconfigure;
      // A window manager's own notice names the place on the root, not in
      // the frame: the frame's own change tells the host.
      if (e.xany.send_event) break;
      Touch(c.window);
      auto at = known.find(c.window);
      if (at != known.end()) {
        // Its attributes that a change of place changes.
        XWindowAttributes &a = at->second.a;
        a.x = c.x;
        a.y = c.y;
        a.width = c.width;
        a.height = c.height;
        a.border_width = c.border_width;
        a.override_redirect = c.override_redirect;
        at->second.placed = true;
        at->second.place = WindowPlace{c.x, c.y, c.width, c.height, c.border_width};
      }
      const Window parent = c.event != c.window ? c.event : ParentHeard(c.window);
      if (parent) Restack(c.window, parent, c.above);
      else
        for (auto &k : known)
          if (k.second.childrenKnown &&
              std::find(k.second.children.begin(), k.second.children.end(), c.window) != k.second.children.end())
            k.second.childrenKnown = false;
      break;
    }
    case CirculateNotify: {
      const XCirculateEvent &c = e.xcirculate;
      const Window parent = c.event != c.window ? c.event : ParentHeard(c.window);
      if (std::vector<Window> *children = parent ? ChildrenKnown(parent) : nullptr) {
        children->erase(std::remove(children->begin(), children->end(), c.window), children->end());
        if (c.place == PlaceOnTop) children->push_back(c.window);
        else children->insert(children->begin(), c.window);
      }
      break;
    }
    case GravityNotify: {
      Touch(e.xgravity.window);
      auto at = known.find(e.xgravity.window);
      if (at != known.end()) {
        at->second.a.x = at->second.place.x = e.xgravity.x;
        at->second.a.y = at->second.place.y = e.xgravity.y;
      }
      break;
    }
    case PropertyNotify: {
      const XPropertyEvent &p = e.xproperty;
      auto at = known.find(p.window);
      if (at != known.end()) {
        at->second.propertyNews++;
        // A window heard from its making: a deleted property is none, and
        // one that is missing was never set.
        if (!at->second.propertiesHeard) at->second.properties.erase(p.atom);
        else if (p.state == PropertyDelete) at->second.properties[p.atom] = KnownProperty{true, None, 0, false, {}};
        else at->second.properties[p.atom].valid = false;
      }
      // An EWMH window manager names the window it gave the keyboard to,
      // also one of another program's, which tells the host nothing else.
      if (p.window == x11.root) FocusUnknown();
      break;
    }
    case ClientMessage:
      // A window manager taking over (its selection's MANAGER message).
      if (e.xclient.window == x11.root) AttributesUnknown(x11.root);
      break;
    default:
      break;
  }
}

// Takes what X has sent meanwhile off the connection, without waiting (a
// look at the queue for an event nothing matches reads and flushes).
void CatchUp() {
  XEvent unused;
  XCheckIfEvent(x11.display, &unused, [](Display *, XEvent *, XPointer) -> Bool { return False; }, nullptr);
}

Bool Arrived(Display *d, XEvent *re, xEvent *event) {
  const int type = event->u.u.type & 0x7F;
  const Bool queued = convert[type](d, re, event);
  if (queued) {
    NoteNews(*re);
    NoteInput(*re);
  }
  return queued;
}

// Another program's window (or the manager's) reports what changes in it
// and below it from now on: asked before the question it answers, so that
// no change after the answer goes unheard.
void Watch(Window w) {
  if (w == None || w == x11.root || OursForInput(w) || watched.count(w)) return;
  watched[w] = true;
  Quietly([&] { XSelectInput(x11.display, w, StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask); });
}

// A question about the window found it gone (it went before its end could
// be heard: asked about as it went, or named by a list older than that):
// nothing of it is kept.  False, for the question.
bool Gone(Window w) {
  if (w != x11.root && !OursForInput(w)) Forget(w);
  return false;
}

}  // namespace

void KeptWindows(size_t *windows, size_t *watchedWindows) {
  *windows = known.size();
  *watchedWindows = watched.size();
}

void WatchEvents() {
  known.clear();
  watched.clear();
  focusKnown = pointerKnown = keysKnown = pointerInside = pressHeld = keyboardOurs = false;
  quiet.clear();
  // The core events (the generic event has a way of its own).
  for (int type = KeyPress; type < GenericEvent; type++) {
    const WireToEvent before = XESetWireToEvent(x11.display, type, Arrived);
    if (before != Arrived) convert[type] = before;
  }
}

void BeginQuiet() { quiet.push_back({NextRequest(x11.display), 0}); }

void EndQuiet() {
  for (auto span = quiet.rbegin(); span != quiet.rend(); ++span)
    if (!span->end) {
      span->end = NextRequest(x11.display);
      break;
    }
  // Spans the server has gone past can bring no error any more.
  const unsigned long done = LastKnownRequestProcessed(x11.display);
  quiet.erase(std::remove_if(quiet.begin(), quiet.end(),
                             [&](const QuietSpan &s) { return s.end && s.end <= done + 1; }),
              quiet.end());
  XFlush(x11.display);
}

bool QuietError(const XErrorEvent &e) {
  for (const QuietSpan &s : quiet)
    if (e.serial >= s.first && (!s.end || e.serial < s.end)) return true;
  return false;
}

void InternHostAtoms() {
  char screenManager[32];
  snprintf(screenManager, sizeof screenManager, "WM_S%d", DefaultScreen(x11.display));
  const char *names[] = {"WM_STATE", "WM_DELETE_WINDOW", screenManager, "MANAGER", "UTF8_STRING", "_NET_WM_NAME",
                         "_NET_WM_ICON_NAME", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST",
                         "_NET_CLIENT_LIST_STACKING",
                         "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
                         "_NET_WM_STATE_MODAL", "_NET_RESTACK_WINDOW", "_NET_ACTIVE_WINDOW", "_CELVANE_TIME"};
  constexpr int kCount = int(sizeof names / sizeof names[0]);
  Atom atoms[kCount];
  if (!XInternAtoms(x11.display, const_cast<char **>(names), kCount, False, atoms)) return;
  for (int i = 0; i < kCount; i++) atomsNamed[names[i]] = atoms[i];
}

Atom HostAtom(const char *name) {
  auto at = atomsNamed.find(name);
  if (at != atomsNamed.end()) return at->second;
  const Atom atom = XInternAtom(x11.display, name, False);
  if (atom != None) atomsNamed[name] = atom;
  return atom;
}

bool KnownTree(Window w, Window *parent, std::vector<Window> *children) {
  CatchUp();
  auto at = known.find(w);
  if (at == known.end() || (parent && !at->second.parentKnown) || (children && !at->second.childrenKnown)) {
    Watch(w);
    Window root = 0, up = 0, *list = nullptr;
    unsigned count = 0;
    bool read = false;
    const unsigned long before = known[w].news;
    Quietly([&] { read = XQueryTree(x11.display, w, &root, &up, &list, &count); });
    if (!read) return Gone(w);
    // News of the window that came with the answer: the answer is told,
    // not kept.
    at = known.find(w);
    if (at == known.end() || at->second.news != before) {
      if (parent) *parent = up;
      if (children) children->assign(list, list + count);
      if (list) XFree(list);
      return true;
    }
    KnownWindow &k = known[w];
    // Its reparenting is heard (it or its parent reports to the host, or it
    // is one of the program's own); its children's changes only where it
    // reports them.
    k.parentKnown = true;
    k.parent = up;
    k.childrenKnown = w == x11.root || watched.count(w);
    k.children.assign(list, list + count);
    if (list) XFree(list);
    // Their reparenting is heard too, where w reports its children.
    if (k.childrenKnown)
      for (Window child : std::vector<Window>(k.children)) {
        KnownWindow &c = known[child];
        c.parentKnown = true;
        c.parent = w;
      }
    at = known.find(w);
  }
  if (parent) *parent = at->second.parent;
  if (children) *children = at->second.children;
  return true;
}

bool KnownViewable(Window w) {
  XWindowAttributes a;
  if (!KnownAttributes(w, &a)) return false;
  if (a.map_state != IsUnviewable || !OursForInput(w)) return a.map_state == IsViewable;
  // Mapped, below a window that was not: the window manager maps the
  // windows between its frame and our shell without telling the program.
  AttributesUnknown(w);
  return KnownAttributes(w, &a) && a.map_state == IsViewable;
}

bool KnownAttributes(Window w, XWindowAttributes *a) {
  CatchUp();
  auto at = known.find(w);
  if (at == known.end() || !at->second.attributes) {
    Watch(w);
    XWindowAttributes read{};
    bool ok = false;
    const unsigned long before = known[w].news;
    Quietly([&] { ok = XGetWindowAttributes(x11.display, w, &read); });
    if (!ok) return Gone(w);
    // Told, not kept, where news of the window came with the answer (the
    // window manager mapping it as the program asked).
    at = known.find(w);
    if (at == known.end() || at->second.news != before) {
      *a = read;
      return true;
    }
    at->second.attributes = true;
    at->second.a = read;
  }
  *a = at->second.a;
  return true;
}

bool KnownPlace(Window w, WindowPlace *place) {
  if (w == x11.root) {
    const int screen = DefaultScreen(x11.display);
    *place = WindowPlace{0, 0, DisplayWidth(x11.display, screen), DisplayHeight(x11.display, screen), 0};
    return true;
  }
  if (Widget inner = InnerWidget(w)) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(inner, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, nullptr);
    *place = WindowPlace{x, y, width, height, border};
    return true;
  }
  CatchUp();
  auto at = known.find(w);
  if (at == known.end() || !at->second.placed) {
    Watch(w);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    bool ok = false;
    const unsigned long before = known[w].news;
    Quietly([&] { ok = XGetGeometry(x11.display, w, &root, &x, &y, &width, &height, &border, &depth); });
    if (!ok) return Gone(w);
    *place = WindowPlace{x, y, int(width), int(height), int(border)};
    // Kept unless news of the window came with the answer.
    at = known.find(w);
    if (at != known.end() && at->second.news == before) {
      at->second.placed = true;
      at->second.place = *place;
    }
    return true;
  }
  *place = at->second.place;
  return true;
}

bool KnownRootPlace(Window w, int *rootX, int *rootY) {
  int x = 0, y = 0;
  for (int level = 0; level < 16; level++) {
    if (w == x11.root) {
      *rootX = x;
      *rootY = y;
      return true;
    }
    WindowPlace place;
    Window parent = ParentKnown(w);
    if (!KnownPlace(w, &place) || (!parent && !KnownTree(w, &parent, nullptr)) || !parent) return false;
    x += place.x + place.border;
    y += place.y + place.border;
    w = parent;
  }
  return false;
}

bool KnownProperty32(Window w, Atom name, Atom type, long length, std::vector<long> *items) {
  CatchUp();
  items->clear();
  auto at = known.find(w);
  if (at != known.end()) {
    auto p = at->second.properties.find(name);
    if (p == at->second.properties.end()) {
      if (at->second.propertiesHeard) return false;
    } else if (p->second.valid && (p->second.type == None || (p->second.type == type && p->second.length == length))) {
      *items = p->second.items;
      return p->second.found;
    }
  }
  Watch(w);
  const unsigned long before = known[w].propertyNews;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  int status = BadWindow;
  Quietly([&] {
    status = XGetWindowProperty(x11.display, w, name, 0, length, False, type, &actual, &format, &count, &after, &data);
  });
  if (status != Success) return Gone(w);
  const bool found = actual == type && format == 32;
  if (found) items->assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
  if (data) XFree(data);
  // An answer that came with news of the window says nothing lasting.
  at = known.find(w);
  if (at != known.end() && at->second.propertyNews == before)
    at->second.properties[name] = KnownProperty{true, type, length, found, *items};
  return found;
}

void HeardFromBirth(Window w) { known[w].propertiesHeard = true; }

void KnownFocus(Window *window, int *revert) {
  CatchUp();
  if (!focusKnown) {
    const unsigned long before = focusNews;
    Window f = None;
    int r = 0;
    XGetInputFocus(x11.display, &f, &r);
    focus = f;
    focusRevert = r;
    // News that came with the answer is newer than it: asked again next time.
    focusKnown = focusNews == before;
  }
  *window = focus;
  *revert = focusRevert;
}

void AskFocus(Window *window, int *revert) {
  focusKnown = false;
  KnownFocus(window, revert);
}

void SetFocus(Window window, int revert, Time time) {
  XSetInputFocus(x11.display, window, revert, time);
  focusKnown = false;
}

namespace {

// Whether every key comes to the program: it has the keyboard (or holds it
// with a grab), or the keyboard goes to the window under the pointer (kept
// on the root, or following the pointer) and that is one of its windows.
bool KeysComeHere() {
  if (keyboardOurs || x11.inputHeld || x11.keyboardGrabbed) return true;
  if (!pointerInside) return false;
  Window window = None;
  int revert = 0;
  KnownFocus(&window, &revert);
  return window == PointerRoot || window == x11.root;
}

// The pointer asked of X; false when X cannot tell.
bool AskPointer() {
  const unsigned long before = pointerNews;
  Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned s = 0;
  if (!XQueryPointer(x11.display, x11.root, &root, &child, &x, &y, &wx, &wy, &s)) return false;
  pointerX = x;
  pointerY = y;
  pointerState = s;
  // Input that came with the answer may be older or newer than it: asked
  // again next time.
  pointerKnown = pointerNews == before;
  return true;
}

}  // namespace

bool KnownPointer(int *rootX, int *rootY, unsigned *state, bool modifiers) {
  CatchUp();
  // Every move and press comes to the program while the pointer is in its
  // windows or held by its grab (its own, or a press's); the modifiers
  // change with keys, which come to it only while it has the keyboard.
  const bool held = x11.inputHeld || x11.pointerGrabbed || pressHeld;
  const bool keys = !modifiers || KeysComeHere();
  if ((!pointerKnown || !(pointerInside || held) || !keys) && !AskPointer()) return false;
  *rootX = pointerX;
  *rootY = pointerY;
  *state = pointerState;
  return true;
}

void SeenPointer(int *rootX, int *rootY, unsigned *state) {
  CatchUp();
  if (!pointerKnown) AskPointer();
  *rootX = pointerX;
  *rootY = pointerY;
  *state = pointerState;
}

void KnownKeys(char keys[32]) {
  CatchUp();
  const bool ours = KeysComeHere();
  if (!keysKnown || !ours) {
    const unsigned long before = keyNews;
    XQueryKeymap(x11.display, keysHeld);
    keysKnown = ours && keyNews == before;
  }
  std::copy(keysHeld, keysHeld + 32, keys);
}

}  // namespace tbhost
