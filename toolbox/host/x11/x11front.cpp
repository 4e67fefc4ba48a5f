// Which of our windows is in front and which holds the keyboard.  A window
// manager raises frames on its own (a click on a title bar, or anywhere in a
// window under a click-to-raise manager): after every restack the Toolbox is
// told which of its windows X shows brought forward since the last look (a
// shell the program parents on a Toolbox window, the 3D view on the tool
// window, stands for that window, as does a click in it); it never restacks
// anything in answer, so no raise comes back to us.  A raise of the
// Toolbox's own is on its way through the window manager until X shows it.
// A window the Toolbox brings forward takes the keyboard.  A modal dialog
// takes the keyboard when it appears and gives it back when it goes (once
// more should the window manager, choosing a window for it late, give it to
// another of ours within two seconds, the user neither clicking nor typing);
// it changes no window's place: window managers raise its owner (the tool
// window) with it, so as it goes the program's windows are put back in the
// order X showed them as it came, and nothing X shows meanwhile reaches the
// Toolbox's list.  While it runs it is raised again when another of our
// windows comes in front of it (a window manager raises a window clicked
// beside it), and the keyboard taken back when it goes to another of our
// windows (or to none, under a focus that follows the pointer).  The raise
// is asked once until X shows the dialog in front again, so a window
// manager that refuses it brings no second request; taking the keyboard back
// brings no event that asks for it again.
#include "XToolkit.h"

// A widget's pop-up shells (core.popup_list), which Xt names nowhere else.
#define Boolean XtBoolean
#include <X11/IntrinsicP.h>
#undef Boolean

#include <X11/Xatom.h>

#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "toolbox/host/x11/x11state.h"

namespace tbhost {

namespace {

bool Shown(const NativeWindow *w) {
  return !w->dead && w->visible && w->layer == kLayerNormal && XtIsRealized(w->shell);
}

bool Viewable(Window window) { return KnownViewable(window); }

// One of our shells on the screen and the Toolbox window it stands for.
struct Stacked {
  Window shell;
  NativeWindow *window;
};

// The shells popped up from w and the widgets below it (the 3D view from the
// tool window's content, the view's own pop-ups from the view), which stand
// for owner; no override-redirect pop-up (a menu).
void AddPopupsOf(Widget w, NativeWindow *owner, std::vector<Stacked> *out) {
  for (Cardinal i = 0; i < w->core.num_popups; i++) {
    Widget shell = w->core.popup_list[i];
    if (shell->core.being_destroyed || !XtIsRealized(shell)) continue;
    if (!XtIsOverrideShell(shell)) out->push_back({XtWindow(shell), owner});
    AddPopupsOf(shell, owner, out);
  }
  if (!XtIsComposite(w)) return;
  const CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; i++) AddPopupsOf(c->composite.children[i], owner, out);
}

// Our shells X shows, front to back (but `leaving`, a window going).
std::vector<Stacked> StackedFrontToBack(const NativeWindow *leaving = nullptr) {
  std::vector<Stacked> order;
  Quietly([&] {
    std::vector<Stacked> shells;
    for (NativeWindow *w = x11.windows; w; w = w->next) {
      if (!Shown(w) || w == leaving) continue;
      shells.push_back({XtWindow(w->shell), w});
      AddPopupsOf(w->shell, w, &shells);
    }
    std::vector<std::pair<Window, Stacked>> tops;
    for (const Stacked &s : shells)
      if (Viewable(s.shell))
        if (Window top = TopAncestor(s.shell)) tops.push_back({top, s});
    std::vector<Window> children;
    if (!KnownTree(x11.root, nullptr, &children)) return;
    for (size_t i = children.size(); i-- > 0;)
      for (const auto &t : tops)
        if (t.first == children[i]) order.push_back(t.second);
  });
  return order;
}

// The Toolbox windows in that order, each where its first shell stands.
std::vector<NativeWindow *> ToolboxOrder(const std::vector<Stacked> &stacked) {
  std::vector<NativeWindow *> order;
  for (const Stacked &s : stacked)
    if (std::find(order.begin(), order.end(), s.window) == order.end()) order.push_back(s.window);
  return order;
}

// The order X shows at this look, front first, as the one last seen.
void NoteSeen(const std::vector<Stacked> &stacked) {
  x11.seenOrder = ToolboxOrder(stacked);
  x11.seenShells.clear();
  for (const Stacked &s : stacked) x11.seenShells.push_back(s.shell);
}

// Where the longest run at the back of `order` begins whose items stand in
// `reference` in the same order (an item missing there counts as in place).
template <typename T>
size_t KeptRunStart(const std::vector<T> &order, const std::vector<T> &reference) {
  size_t start = order.size();
  size_t behind = reference.size();  // the front-most place in reference of the run's items
  for (; start > 0; start--) {
    const size_t at = size_t(std::find(reference.begin(), reference.end(), order[start - 1]) - reference.begin());
    if (at == reference.size()) continue;
    if (at > behind) break;
    behind = at;
  }
  return start;
}

// Of the windows X shows now (front first), those brought in front of one
// they stood behind before: the ones before the run at the back that keeps
// the old order (a window new since is none of them).
std::vector<NativeWindow *> BroughtForward(const std::vector<NativeWindow *> &before,
                                           const std::vector<NativeWindow *> &now) {
  std::vector<NativeWindow *> forward;
  const size_t start = KeptRunStart(now, before);
  for (size_t i = 0; i < start; i++)
    if (std::find(before.begin(), before.end(), now[i]) != before.end()) forward.push_back(now[i]);
  return forward;
}

// Sends the window manager an EWMH request about w, as an application.
void AskManager(Window w, const char *request, long first, long second) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = HostAtom(request);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // from an application
  e.xclient.data.l[1] = first;
  e.xclient.data.l[2] = second;
  XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Asks the window manager the EWMH way to stack w right above or below
// (detail) sibling.
void AskRestack(Window w, Window sibling, int detail) { AskManager(w, "_NET_RESTACK_WINDOW", long(sibling), detail); }

}  // namespace

// Asks the window manager to stack each shell it shows in front of its
// place in `awaited` just below the one it belongs behind (_NET_RESTACK_WINDOW,
// which fluxbox honours where it refuses the raise of a window without the
// keyboard); false where the manager names no such request.
bool RestackBelowTheirPlaces(const std::vector<Window> &shown, const std::vector<Window> &awaited) {
  if (!ManagerSupports("_NET_RESTACK_WINDOW")) return false;
  const size_t start = KeptRunStart(shown, awaited);
  for (size_t i = 0; i < start; i++) {
    const auto at = std::find(awaited.begin(), awaited.end(), shown[i]);
    if (at == awaited.begin()) continue;  // its place is in front: where it is
    AskRestack(shown[i], *(at - 1), Below);
  }
  return true;
}

namespace {

// Our own restack is on its way until X shows it (a raise: the window in
// front of all of ours; the order put back after a dialog: that order), or
// for a second (a window manager that refused it, or put a window it mapped
// meanwhile in front).  The order put back is asked for once more the EWMH
// way; should X still not show it, the Toolbox keeps the order it had all
// the same.
bool OwnRestackOnItsWay(const std::vector<Stacked> &stacked) {
  if (!x11.restoring.empty()) {
    std::vector<Window> shown;
    for (const Stacked &s : stacked)
      if (std::find(x11.restoring.begin(), x11.restoring.end(), s.shell) != x11.restoring.end())
        shown.push_back(s.shell);
    std::vector<Window> awaited;
    for (Window w : x11.restoring)
      if (std::find(shown.begin(), shown.end(), w) != shown.end()) awaited.push_back(w);
    const bool late = SInt32(X11Ticks() - x11.restoringTicks) > 60;
    if (shown != awaited && !late) return true;
    if (shown != awaited && !x11.restackAsked) {
      x11.restackAsked = true;
      bool asked = false;
      // Raised once more (a window manager that raised the dialog's owner
      // late, having let go of the dialog late, takes the raise now) and
      // asked the EWMH way; put back below another program's window, they
      // are lowered once more instead, and none is raised.
      Quietly([&] {
        for (Window shell : x11.loweredBack) XLowerWindow(x11.display, shell);
        const size_t start = x11.restoringBelow ? 0 : KeptRunStart(awaited, shown);
        for (size_t i = start; i-- > 0;) XRaiseWindow(x11.display, awaited[i]);
        asked = x11.restoringBelow || RestackBelowTheirPlaces(shown, awaited) || start > 0;
      });
      if (asked) {
        x11.restoringTicks = X11Ticks();
        return true;
      }
    }
    if (shown != awaited) NoteSeen(stacked);
    x11.restoring.clear();
    x11.loweredBack.clear();
    x11.restackAsked = x11.restoringBelow = false;
  }
  NativeWindow *raised = x11.raised;
  if (!raised) return false;
  bool ours = false;
  for (NativeWindow *w = x11.windows; w; w = w->next) ours = ours || w == raised;
  const std::vector<NativeWindow *> order = ToolboxOrder(stacked);
  if (!ours || !Shown(raised) || (!order.empty() && order.front() == raised) ||
      SInt32(X11Ticks() - x11.raisedTicks) > 60) {
    x11.raised = nullptr;
    return false;
  }
  return true;
}

// A dialog, alert or chooser of ours is shown: it changes no window's place.
bool DialogShown() {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (w->dialog && Shown(w)) return true;
  return false;
}

// A timestamp of the server's now, as the ICCCM asks for a focus change:
// from the property notification of an empty append to one of our windows
// (CurrentTime should none come within a second).
Time ServerTime(Window window) {
  Atom atom = HostAtom("_CELVANE_TIME");
  // The window's own selection, as Xt made it (asked of X for another),
  // with property changes for the while when it lacks them.
  long mask = 0;
  if (Widget widget = XtWindowToWidget(x11.display, window)) {
    mask = long(XtBuildEventMask(widget));
  } else {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x11.display, window, &a)) return CurrentTime;
    mask = a.your_event_mask;
  }
  const bool reselect = !(mask & PropertyChangeMask);
  if (reselect) XSelectInput(x11.display, window, mask | PropertyChangeMask);
  XChangeProperty(x11.display, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(x11.display);
  struct Wanted {
    Window window;
    Atom atom;
  } wanted{window, atom};
  auto match = [](Display *, XEvent *ev, XPointer arg) -> Bool {
    const Wanted *w = reinterpret_cast<const Wanted *>(arg);
    return ev->type == PropertyNotify && ev->xproperty.window == w->window && ev->xproperty.atom == w->atom;
  };
  Time now = CurrentTime;
  const UInt32 start = X11Ticks();
  XEvent e;
  while (now == CurrentTime && SInt32(X11Ticks() - start) < 60) {
    if (XCheckIfEvent(x11.display, &e, match, reinterpret_cast<XPointer>(&wanted))) {
      now = e.xproperty.time;
      break;
    }
    fd_set in;
    FD_ZERO(&in);
    FD_SET(ConnectionNumber(x11.display), &in);
    timeval wait{0, 10000};
    select(ConnectionNumber(x11.display) + 1, &in, nullptr, nullptr, &wait);
  }
  if (reselect) XSelectInput(x11.display, window, mask);
  return now;
}

// The shell of one of our widgets' windows, or null.
Widget ShellOf(Window window) {
  Widget w = window == None || window == PointerRoot ? nullptr : XtWindowToWidget(x11.display, window);
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
}

// The Toolbox window one of our widgets' windows belongs to: its shell or
// content, or a shell parented on it (the 3D view stands for the tool
// window); null for any other window.
NativeWindow *StandsFor(Window window) {
  Widget w = window == None || window == PointerRoot ? nullptr : XtWindowToWidget(x11.display, window);
  for (; w; w = XtParent(w))
    for (NativeWindow *n = x11.windows; n; n = n->next)
      if (!n->dead && n->layer == kLayerNormal && (w == n->shell || w == n->area)) return n;
  return nullptr;
}

// The keyboard is kept for w (null: for none) for two seconds, the user
// neither clicking nor typing: should the window manager give it to
// another of our windows, w takes it.
void KeepKeyboardFor(NativeWindow *w) {
  x11.keyboardFront = w && Shown(w) && !w->dialog ? w : nullptr;
  // Where it is now is looked at at once too: the manager may have chosen.
  x11.focusMoved = true;
  x11.keyboardFrontTicks = X11Ticks();
  x11.keyboardFrontSerial = NextRequest(x11.display);
}

// The keyboard goes to the content, which takes the keys, wherever the
// pointer rests.
void FocusNow(NativeWindow *w) {
  w->focusAwaited = false;
  Quietly([&] {
    Window area = XtWindow(w->area);
    if (!Viewable(area)) {
      w->focusAwaited = true;  // once X shows it
      return;
    }
    w->focusTaken = true;
    SetFocus(area, RevertToParent, ServerTime(XtWindow(w->shell)));
  });
}

}  // namespace

bool AnotherProgramsWindow(Window w) {
  return w != None && w != PointerRoot && !HoldsOurWindow(w, 2) && !ManagersOwnWindow(w);
}

bool KeyboardWithAnotherProgram() {
  Window focus = None;
  int revert = 0;
  KnownFocus(&focus, &revert);
  return AnotherProgramsWindow(focus);
}

namespace {

// The client among the window manager's `clients` that is `w` or holds it.
// Call Quietly.
Window ClientHolding(Window w, const std::vector<Window> &clients) {
  for (int level = 0; level < 16 && w; level++) {
    if (std::find(clients.begin(), clients.end(), w) != clients.end()) return w;
    Window parent = None;
    if (!KnownTree(w, &parent, nullptr)) return None;
    w = parent == x11.root ? None : parent;
  }
  return None;
}

// Our shells that stood behind another program's window `other` among the
// window manager's clients (`before`, front first) and that it shows in
// front of it now (the dialog's owner it raised with the dialog) go back
// below it: lowered, front first, with every shell of ours that stood
// behind the first of them, so that they keep their order.  Lowered, for
// the managers that run take a client's restack below a sibling as one
// below all (openbox, metacity).  False where none stands so, or the
// manager keeps no list of its clients.  Call Quietly.
bool PutBackBelowOthers(const std::vector<Window> &before, Window other) {
  const std::vector<Window> now = ManagerClientsFrontFirst();
  const Window client = ClientHolding(other, now);
  auto at = [](const std::vector<Window> &list, Window w) {
    return size_t(std::find(list.begin(), list.end(), w) - list.begin());
  };
  const size_t otherBefore = at(before, client), otherNow = at(now, client);
  if (!client || otherBefore == before.size()) return false;
  size_t first = before.size();
  for (size_t i = otherBefore + 1; i < before.size() && first == before.size(); i++)
    if (XtWindowToWidget(x11.display, before[i]) && at(now, before[i]) < otherNow) first = i;
  x11.loweredBack.clear();
  for (size_t i = first; i < before.size(); i++)
    if (XtWindowToWidget(x11.display, before[i]) && at(now, before[i]) < now.size()) {
      XLowerWindow(x11.display, before[i]);
      x11.loweredBack.push_back(before[i]);
    }
  return !x11.loweredBack.empty();
}

// As the dialog goes, the program's windows stand in X again in the order
// they had as it came: a window manager raises the dialog's owner (the tool
// window) with it and leaves it there, and File > Close must act on the
// window the user was in.  The shells shown since stay in front; those X
// shows in front of a run at the back that keeps the old order are raised,
// back first, and X's order waits until it shows them.  None where the user
// went to another program meanwhile (elsewhere): our windows stay under it.
// Either way the Toolbox hears of no restack.  True when raises were asked
// for.  `before` holds our shells front first as the dialog came, `leaving`
// the dialog.  For a raise of the program's own undone (no dialog), those
// that stood in front of the shell `raisedForWork` are all raised again:
// X may not show that raise yet.  Where the keyboard goes back to another
// program's window `backTo`, our shells go back below it as they stood
// among the window manager's clients (`clientsBefore`, front first), and
// none is raised.
bool PutBackShells(const std::vector<Window> &before, const NativeWindow *leaving, bool elsewhere,
                   Window raisedForWork = None, const std::vector<Window> *clientsBefore = nullptr,
                   Window backTo = None) {
  bool raised = false;
  Quietly([&] {
    const std::vector<Stacked> now = StackedFrontToBack(leaving);
    std::vector<Stacked> order;
    for (const Stacked &s : now)
      if (std::find(before.begin(), before.end(), s.shell) == before.end()) order.push_back(s);
    for (Window shell : before)
      for (const Stacked &s : now)
        if (s.shell == shell) order.push_back(s);
    NoteSeen(order);
    if (elsewhere) return;
    std::vector<Window> wanted, shown;
    for (const Stacked &s : order) wanted.push_back(s.shell);
    for (const Stacked &s : now) shown.push_back(s.shell);
    if (clientsBefore && PutBackBelowOthers(*clientsBefore, backTo)) {
      x11.restoring = wanted;
      x11.restoringTicks = X11Ticks();
      x11.restackAsked = false;
      x11.restoringBelow = raised = true;
      return;
    }
    // Those in front of the run at the back of the wanted order that X
    // shows in that order.
    const size_t start = raisedForWork
                             ? size_t(std::find(wanted.begin(), wanted.end(), raisedForWork) - wanted.begin())
                             : KeptRunStart(wanted, shown);
    const bool inOrder = start == 0 || start >= wanted.size();
    // In order already: a window manager that has yet to let go of the
    // dialog (stopped, or slow) may raise its owner late, which waits to be
    // undone all the same.
    if (inOrder && (raisedForWork || !x11.dialogGone || !ManagerListsClient(x11.dialogGone))) return;
    for (size_t i = inOrder ? 0 : start; i-- > 0;) XRaiseWindow(x11.display, wanted[i]);
    // And the shell raised for the work asked back right below the one it
    // stood behind: a manager that refuses the raise of a window without
    // the keyboard (fluxbox) honours that, and takes every EWMH restack as
    // one below its sibling, so none is asked the other way.
    if (raisedForWork && start > 0 && start < wanted.size() && ManagerSupports("_NET_RESTACK_WINDOW"))
      AskRestack(raisedForWork, wanted[start - 1], Below);
    x11.restoring = wanted;
    x11.restoringTicks = X11Ticks();
    x11.restackAsked = false;
    raised = !inOrder;
  });
  return raised;
}

// And below another program's window `backTo` where the keyboard goes back there.
bool PutBackStacking(NativeWindow *dialog, bool elsewhere, Window backTo = None) {
  if (!dialog->stackNoted) return false;
  dialog->stackNoted = false;
  return PutBackShells(dialog->stackBefore, dialog, elsewhere, None, backTo ? &dialog->clientsBefore : nullptr,
                       backTo);
}

// The keyboard to back, and held there (held: None where the window
// manager is yet to choose a window for it) should the manager give it to
// another of ours within two seconds.  Call Quietly.
void SendFocusBack(Window back, int revert, Time time, Window held) {
  x11.focusGivenBack = held;
  x11.givenBackRevert = revert;
  x11.givenBackSerial = NextRequest(x11.display);
  x11.givenBackTicks = X11Ticks();
  SetFocus(back, revert, time);
}

}  // namespace

void NoteOwnRaise(NativeWindow *w) {
  if (!Shown(w)) return;
  x11.raised = w;
  x11.raisedTicks = X11Ticks();
  // In front as the Toolbox has it: should the window manager refuse the
  // raise, the window it keeps in front is the one brought forward.
  ForgetWindowOrder(w);
  x11.seenOrder.insert(x11.seenOrder.begin(), w);
}

bool OwnRaiseExpired() {
  return (x11.raised && SInt32(X11Ticks() - x11.raisedTicks) > 60) ||
         (!x11.restoring.empty() && SInt32(X11Ticks() - x11.restoringTicks) > 60);
}

namespace {

// The keyboard came back to our windows from another program's window that
// has gone since (POV-Ray's preview as the render ends), the user neither
// clicking nor typing on them: a window of ours the window manager raises
// within a second (fluxbox, giving the keyboard to the dialog's owner first
// in its own history) is its choice, not brought forward by the user.  Our
// windows go back as X showed them last (those in front of the raised one
// raised again, it asked back below the one it stood behind) and the
// keyboard to the one in front, kept there should the manager move it
// again.  True when so.
bool ManagersOwnRaise(const std::vector<NativeWindow *> &raised, const std::vector<Stacked> &stacked) {
  if (raised.empty() || !x11.cameBackUnasked) return false;
  x11.cameBackUnasked = false;
  if (SInt32(X11Ticks() - x11.cameBackTicks) > 60 || x11.seenOrder.empty()) return false;
  NativeWindow *front = x11.seenOrder.front();
  bool gone = false;
  Quietly([&] { gone = !Viewable(x11.otherHolder); });
  if (!gone || !Shown(front)) return false;
  // The raised shell that stood furthest back: every one that stood in front
  // of it is raised again.
  std::vector<Window> now;
  for (const Stacked &s : stacked) now.push_back(s.shell);
  Window back = None;
  size_t backAt = 0;
  for (size_t i = 0, start = KeptRunStart(now, x11.seenShells); i < start; i++) {
    const size_t at = size_t(std::find(x11.seenShells.begin(), x11.seenShells.end(), now[i]) - x11.seenShells.begin());
    if (at < x11.seenShells.size() && at >= backAt) {
      back = now[i];
      backAt = at;
    }
  }
  const std::vector<Window> before = x11.seenShells;
  if (back) PutBackShells(before, nullptr, false, back);
  GiveKeyboard(front);
  KeepKeyboardFor(front);
  return true;
}

}  // namespace

void ReportWindowOrder() {
  if (x11.placesHeld) return;
  const std::vector<Stacked> stacked = StackedFrontToBack();
  // Looked at first, so that a restack of ours that has arrived or waited
  // its time is done with, a dialog shown or not.
  const bool onItsWay = OwnRestackOnItsWay(stacked);
  if (onItsWay || DialogShown() || stacked.empty()) return;
  const std::vector<NativeWindow *> order = ToolboxOrder(stacked);
  // A window the manager showed again is no new one: it drops out of the
  // order while minimized (and with every window minimized there is none
  // to look at), so the windows X shows take X's order, as the manager put
  // them back.
  bool shownAgain = false;
  for (NativeWindow *w : order) {
    shownAgain = shownAgain || w->shownAgain;
    w->shownAgain = false;
  }
  std::vector<void *> cookies;
  if (shownAgain) {
    for (NativeWindow *w : order) cookies.push_back(w->cookie);
    NoteSeen(stacked);
    x11.keyboardFront = nullptr;  // the front one is X's now
    PostWindowOrder(cookies.data(), int(cookies.size()));
    return;
  }
  const std::vector<NativeWindow *> raised = BroughtForward(x11.seenOrder, order);
  if (ManagersOwnRaise(raised, stacked)) return;
  NoteSeen(stacked);
  if (raised.empty()) return;
  x11.keyboardFront = nullptr;
  for (NativeWindow *w : raised) cookies.push_back(w->cookie);
  PostWindowsRaised(cookies.data(), int(cookies.size()));
}

void ForgetWindowOrder(NativeWindow *w) {
  x11.seenOrder.erase(std::remove(x11.seenOrder.begin(), x11.seenOrder.end(), w), x11.seenOrder.end());
}

void NoteClickIn(Window window) {
  Widget clicked = window ? XtWindowToWidget(x11.display, window) : nullptr;
  if (!clicked || DialogShown()) return;
  // The first shell up from the widget, and the Toolbox window whose shell
  // or content holds it.
  Widget shell = clicked;
  while (shell && !XtIsShell(shell)) shell = XtParent(shell);
  for (Widget up = clicked; up; up = XtParent(up))
    for (NativeWindow *w = x11.windows; w; w = w->next) {
      if (w->dead || w->layer != kLayerNormal || (up != w->shell && up != w->area)) continue;
      // A click in a Toolbox window is the Toolbox's own.
      if (shell == w->shell || !Shown(w)) return;
      // With no window manager to raise what is clicked, the shell is
      // raised here: X shows in front the window the Toolbox makes front.
      if (!WindowManagerRuns()) XRaiseWindow(x11.display, XtWindow(shell));
      PostWindowsRaised(&w->cookie, 1);
      return;
    }
}

void NoteStackBefore(NativeWindow *w) {
  w->stackBefore.clear();
  w->stackNoted = true;
  for (const Stacked &s : StackedFrontToBack(w)) w->stackBefore.push_back(s.shell);
  // The manager's clients too, where the keyboard is to go back to another
  // program: our windows go back below its window.
  bool other = false;
  Quietly([&] { other = AnotherProgramsWindow(w->focusBefore); });
  w->clientsBefore.clear();
  if (other) w->clientsBefore = ManagerClientsFrontFirst();
}

void GiveKeyboard(NativeWindow *w) {
  // A dialog takes it through TakeFocus; a running one keeps it.
  if (!Shown(w) || w->dialog || RunningModal()) return;
  // Brought forward on purpose: the keyboard given back as a dialog went
  // is held there no more, or a window opened right after the dialog (the
  // load log after the chooser) would lose the keyboard to that hold; nor
  // is it kept for the window in front as another closed (the progress
  // window before the load log).
  x11.focusGivenBack = None;
  x11.keyboardFront = nullptr;
  // The last window given it takes it: another still to show (the Control
  // Panel of a new layer, shown before its load log) waits for it no more.
  for (NativeWindow *n = x11.windows; n; n = n->next) n->keyboardAwaited = false;
  Quietly([&] {
    const Window area = XtWindow(w->area);
    Window focus = None;
    int revert = 0;
    AskFocus(&focus, &revert);
    if (focus == area || focus == XtWindow(w->shell) || KeyboardWithAnotherProgram()) return;
    if (!Viewable(area)) {
      w->keyboardAwaited = true;  // once X shows it
      return;
    }
    SetFocus(area, RevertToParent, ServerTime(XtWindow(w->shell)));
  });
}

void NoteFocusBefore(NativeWindow *w) {
  // Before it shows: a window manager may give the new window the keyboard
  // as it comes up.
  Quietly([&] { AskFocus(&w->focusBefore, &w->revertBefore); });
}

void TakeFocus(NativeWindow *w) {
  if (!w || !Shown(w)) return;
  x11.keyboardFront = nullptr;
  w->modal = true;
  if (!w->focusTaken) FocusNow(w);
}

void FocusOnceShown(NativeWindow *w) {
  if (w->focusAwaited && Shown(w)) FocusNow(w);
  if (!w->keyboardAwaited || !Shown(w)) return;
  bool shown = false;
  Quietly([&] { shown = Viewable(XtWindow(w->area)); });
  if (!shown) return;
  w->keyboardAwaited = false;
  GiveKeyboard(w);
}

namespace {

// Whether w (null: none) goes from X's view holding the keyboard, for
// KeyboardToFront.
void NoteKeyboardGoing(NativeWindow *w) {
  x11.keyboardWasWith = None;
  if (w)
    Quietly([&] {
      Window focus = None;
      int revert = 0;
      KnownFocus(&focus, &revert);
      if (StandsFor(focus) == w) x11.keyboardWasWith = XtWindow(w->shell);
    });
}

}  // namespace

void NoteManagerState(NativeWindow *w, const XPropertyEvent &p) {
  const Atom wmState = HostAtom("WM_STATE");
  if (p.atom != wmState || w->layer != kLayerNormal || w->dead) return;
  long state = WithdrawnState;
  std::vector<long> items;
  if (KnownProperty32(p.window, wmState, wmState, 2, &items) && !items.empty()) state = items[0];
  // Withdrawn is the program's own hiding (or the manager letting go).
  const bool iconic = state == IconicState && w->visible;
  if (iconic == w->iconic || (state != IconicState && state != NormalState)) return;
  w->iconic = iconic;
  if (!iconic) w->keyboardAwaited = false;
  // Shown again by the manager, not by the Toolbox (which leaves no icon
  // for this to find): its place is read at the next look, which this asks
  // for should X's restack have come before.
  if (!iconic) w->shownAgain = x11.restacked = true;
  // Minimized with the keyboard, it leaves it to the manager's choice, as
  // a window of ours that hides does (the Toolbox's front one may take it).
  NoteKeyboardGoing(iconic ? w : nullptr);
  x11.posted++;
  PostWindowMinimized(w->cookie, iconic);
}

void ShowAgainIfMinimized(NativeWindow *w) {
  if (!w->iconic || !Shown(w)) return;
  w->iconic = false;
  w->keyboardAwaited = true;
  const Window self = XtWindow(w->shell);
  if (ManagerSupports("_NET_ACTIVE_WINDOW")) AskManager(self, "_NET_ACTIVE_WINDOW", long(ServerTime(self)), 0);
  else XMapWindow(x11.display, self);
}

NativeWindow *RunningModal() {
  for (NativeWindow *w = x11.windows; w; w = w->next)
    if (w->modal && Shown(w)) return w;
  return nullptr;
}

void KeepModalInFront() {
  NativeWindow *modal = RunningModal();
  if (!modal) {
    x11.modalRaiseAsked = false;
    return;
  }
  bool covered = false;
  Quietly([&] {
    const Window top = TopAncestor(XtWindow(modal->shell));
    std::vector<Window> children;
    if (!top || !KnownTree(x11.root, nullptr, &children)) return;
    const unsigned count = unsigned(children.size());
    unsigned at = count;
    for (unsigned i = 0; i < count; i++) {
      if (children[i] == top) at = i;
      if (i <= at || at == count) continue;
      // Above it: one of ours shown in a frame (some window managers' frames
      // are override-redirect), or unframed; no pop-up (menus stay on top).
      // Whether it is ours is known without asking X.
      const bool unframed = XtWindowToWidget(x11.display, children[i]) != nullptr;
      if (!unframed && !HoldsOurWindow(children[i], 2)) continue;
      XWindowAttributes a;
      if (!KnownAttributes(children[i], &a) || a.map_state != IsViewable) continue;
      if (!unframed || !a.override_redirect) covered = true;
    }
  });
  if (!covered) {
    x11.modalRaiseAsked = false;
    return;
  }
  if (x11.modalRaiseAsked) return;
  x11.modalRaiseAsked = true;
  XRaiseWindow(x11.display, XtWindow(modal->shell));
  NoteOwnRaise(modal);
  FocusNow(modal);
}

void KeepModalFocus() {
  NativeWindow *modal = RunningModal();
  if (!modal) return;
  bool takeBack = false;
  Quietly([&] {
    Window focus = 0;
    int revert = 0;
    KnownFocus(&focus, &revert);
    if (focus == XtWindow(modal->area) || focus == XtWindow(modal->shell)) return;
    // Another program's window keeps it: the user went there.  A click on
    // the desktop may give it to the manager's own window (openbox's).
    takeBack = focus == None || focus == PointerRoot || ManagersOwnWindow(focus) || HoldsOurWindow(focus, 2);
  });
  if (takeBack) FocusNow(modal);
}

void HideGivingBackFocus(NativeWindow *w) {
  // Holding the keyboard as it goes, a window leaves it to the window
  // manager's choice, which the window in front may have to take back.
  NoteKeyboardGoing(w->dialog ? nullptr : w);
  const bool taken = w->focusTaken;
  w->focusTaken = w->focusAwaited = w->modal = false;
  bool holds = false, elsewhere = false;
  if (taken || w->stackNoted)
    Quietly([&] {
      Window focus = 0;
      int revert = 0;
      AskFocus(&focus, &revert);
      // Only when the keyboard is still the dialog's: the user may have
      // given it to another program meanwhile.
      holds = taken && (focus == XtWindow(w->area) || focus == XtWindow(w->shell));
      // Not once it goes: a window manager may hold the keyboard itself
      // until it chooses a window for it.
      elsewhere = !holds && KeyboardWithAnotherProgram();
    });
  if (w->dialog && XtIsRealized(w->shell)) {
    x11.dialogGone = XtWindow(w->shell);
    x11.dialogGoneTicks = X11Ticks();
  }
  XtPopdown(w->shell);
  if (!holds) {
    PutBackStacking(w, elsewhere);
    return;
  }
  // A window manager gives the keyboard to a window of its choice (the
  // dialog's owner) as it lets go of the dialog, some only after leaving it
  // to none for a moment: after that, not before.  Where the keyboard goes
  // is asked once, then followed from the events (a window of ours given it
  // hears so, and an EWMH manager names its choice on the root).
  AwaitWithdrawal(w);
  bool asked = false;
  for (const UInt32 start = X11Ticks(); SInt32(X11Ticks() - start) < 30;) {
    Window focus = 0;
    int revert = 0;
    Quietly([&] {
      if (asked) KnownFocus(&focus, &revert);
      else AskFocus(&focus, &revert);
    });
    asked = true;
    if (focus != None) break;
    usleep(10000);
  }
  // Before the keyboard goes back: some window managers (xfwm4) give it to
  // a window they raise at our asking, and it is then given back once more.
  // Back to another program's window, our windows go back below it: the
  // window on top is the one with the keyboard.
  bool toOther = false;
  Quietly([&] { toOther = AnotherProgramsWindow(w->focusBefore) && Viewable(w->focusBefore); });
  const bool restacked = PutBackStacking(w, false, toOther ? w->focusBefore : None);
  Quietly([&] {
    Window back = w->focusBefore;
    int revert = w->revertBefore;
    if (back != PointerRoot && (back == None || !Viewable(back))) {
      // Gone: the window in front (as put back, when it was).
      const std::vector<NativeWindow *> order = restacked ? x11.seenOrder : ToolboxOrder(StackedFrontToBack(w));
      back = order.empty() ? PointerRoot : XtWindow(order.front()->area);
      revert = RevertToParent;
    }
    Window now = None;
    int nowRevert = 0;
    AskFocus(&now, &nowRevert);
    if (back == PointerRoot) revert = RevertToPointerRoot;
    const Time time = ServerTime(XtWindow(w->shell));
    // Still with none of our windows: the window manager has yet to choose
    // one, and may do so after this (as it may for a window raised).
    SendFocusBack(back, revert, time, ShellOf(now) && !restacked ? None : back);
  });
}

void NoteEventAfterGiveBack(const XEvent &e) {
  // The user clicked or typed since: where the keyboard goes now is theirs.
  const bool press = e.type == ButtonPress || e.type == KeyPress;
  if (press && e.xany.serial >= x11.keyboardFrontSerial) x11.keyboardFront = nullptr;
  if (press) {
    x11.pressedSinceLeft = true;
    x11.cameBackUnasked = false;
  }
  if (!x11.focusGivenBack) return;
  const bool pressed = press && e.xany.serial >= x11.givenBackSerial;
  // The manager chose one of our windows before the keyboard went back,
  // which then came after: nothing more is to come.
  bool chosen = false;
  if (e.type == FocusIn && e.xany.serial < x11.givenBackSerial && e.xfocus.mode == NotifyNormal) {
    const Widget shell = ShellOf(e.xfocus.window);
    if (shell && shell != ShellOf(x11.focusGivenBack)) Quietly([&] { chosen = Viewable(XtWindow(shell)); });
  }
  if (pressed || chosen) x11.focusGivenBack = None;
}

void HoldFocusGivenBack() {
  const Window back = x11.focusGivenBack;
  if (!back) return;
  if (RunningModal() || SInt32(X11Ticks() - x11.givenBackTicks) > 120) {
    x11.focusGivenBack = None;
    return;
  }
  Quietly([&] {
    Window focus = None;
    int revert = 0;
    KnownFocus(&focus, &revert);
    // On its way, or with another program the user went to: wait.
    const Widget shell = ShellOf(focus);
    if (!shell || focus == back || shell == ShellOf(back)) return;
    // Once: the keyboard coming back brings no choice of the manager's.
    x11.focusGivenBack = None;
    SetFocus(back, x11.givenBackRevert, ServerTime(focus));
  });
}

void NoteKeyboardLeaving(bool gone) {
  if (gone) {
    x11.pressedSinceLeft = false;
    x11.otherHolder = None;
    Quietly([&] {
      int revert = 0;
      KnownFocus(&x11.otherHolder, &revert);
    });
    return;
  }
  x11.cameBackUnasked = !x11.pressedSinceLeft && x11.otherHolder != None && x11.otherHolder != PointerRoot;
  x11.cameBackLooked = false;
  x11.cameBackTicks = X11Ticks();
}

void KeyboardToFront(NativeWindow *w) {
  // Only where the window gone held the keyboard: with another, the
  // manager chooses none.
  const bool held = x11.keyboardWasWith != None;
  x11.keyboardWasWith = None;
  KeepKeyboardFor(held ? w : nullptr);
}

void KeepKeyboardOnFront() {
  // Come back from another program's window that has gone (POV-Ray's
  // preview as the render ends), the user neither clicking nor typing: the
  // window in front takes it, as after a close of ours.
  if (!x11.keyboardFront && x11.cameBackUnasked && !x11.cameBackLooked &&
      SInt32(X11Ticks() - x11.cameBackTicks) <= 60 && !x11.seenOrder.empty()) {
    x11.cameBackLooked = true;
    bool gone = false;
    Quietly([&] { gone = !Viewable(x11.otherHolder); });
    if (gone) KeepKeyboardFor(x11.seenOrder.front());
  }
  NativeWindow *front = x11.keyboardFront;
  if (!front) return;
  if (RunningModal() || !Shown(front) || SInt32(X11Ticks() - x11.keyboardFrontTicks) > 120) {
    x11.keyboardFront = nullptr;
    return;
  }
  NativeWindow *holder = nullptr;
  bool elsewhere = false;
  Quietly([&] {
    Window focus = None;
    int revert = 0;
    KnownFocus(&focus, &revert);
    holder = StandsFor(focus);
    elsewhere = !holder && KeyboardWithAnotherProgram();
  });
  // With none, or a window of the manager's, the keyboard is on its way;
  // so too with the window closed, which the host last knew had it: X has
  // taken it from there and its news of where it went is still to come.
  if ((!holder && !elsewhere) || (holder && !Shown(holder))) return;
  // Once: the keyboard coming to the front brings no other choice.
  x11.keyboardFront = nullptr;
  if (holder && holder != front) GiveKeyboard(front);
}

void AwaitManagerLettingGo() {
  if (!x11.dialogGone) return;
  if (!x11.focusGivenBack && x11.restoring.empty()) {
    x11.dialogGone = None;
    return;
  }
  if (SInt32(X11Ticks() - x11.dialogGoneTicks) > 1200 || !ManagerListsClient(x11.dialogGone)) {
    x11.dialogGone = None;
    return;
  }
  x11.givenBackTicks = x11.restoringTicks = X11Ticks();
}

void X11RaiseForOwnWork(Widget shell) {
  if (x11.placesHeld || !shell || !XtIsRealized(shell)) return;
  x11.placesHeld = true;
  x11.heldStack.clear();
  // The order put back after a dialog, should X not show it yet.
  if (!x11.restoring.empty())
    x11.heldStack = x11.restoring;
  else
    for (const Stacked &s : StackedFrontToBack()) x11.heldStack.push_back(s.shell);
  x11.heldRaised = XtWindow(shell);
  x11.heldFocus = None;
  Quietly([&] {
    int revert = 0;
    AskFocus(&x11.heldFocus, &revert);
  });
  XRaiseWindow(x11.display, x11.heldRaised);
  XFlush(x11.display);
}

void X11EndOwnWork() {
  if (!x11.placesHeld) return;
  x11.placesHeld = false;
  bool elsewhere = false;
  Quietly([&] { elsewhere = KeyboardWithAnotherProgram(); });
  PutBackShells(x11.heldStack, nullptr, elsewhere, x11.heldRaised);
  const Window back = x11.heldFocus;
  const Widget shell = ShellOf(back);
  if (elsewhere || !shell) return;
  Quietly([&] {
    if (!Viewable(back)) return;
    // A window manager that gives a raised window the keyboard (xfwm4) may
    // do so after this: it comes back once more then.
    SendFocusBack(back, RevertToParent, ServerTime(XtWindow(shell)), back);
  });
}

void SetDialog(NativeWindow *w, NativeWindow *owner) {
  if (!w || w->dead || w->layer != kLayerNormal || !XtIsRealized(w->shell)) return;
  w->dialog = true;
  const Window self = XtWindow(w->shell);
  if (owner && !owner->dead && owner->layer == kLayerNormal && XtIsRealized(owner->shell)) {
    XSetTransientForHint(x11.display, self, XtWindow(owner->shell));
    w->ownerNamed = true;
  }
  Atom dialog = HostAtom("_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(x11.display, self, HostAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char *>(&dialog), 1);
}

void StateModal(NativeWindow *w) {
  if (!w->dialog) return;
  Atom modal = HostAtom("_NET_WM_STATE_MODAL");
  XChangeProperty(x11.display, XtWindow(w->shell), HostAtom("_NET_WM_STATE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char *>(&modal), 1);
}

}  // namespace tbhost
