// Which of our windows is in front and which holds the keyboard.  A window
// manager raises frames on its own (a click on a title bar, or anywhere in a
// window under a click-to-raise manager), so after every restack the Toolbox
// is told the order X shows; it never restacks anything in answer, so no
// raise comes back to us.  A raise of the Toolbox's own is on its way
// through the window manager until X shows it: until then X still shows the
// old order, which must not undo the raise.  A modal dialog takes the
// keyboard when it appears and gives it back when it goes (once more should
// the window manager, choosing a window for it late, give it to another of
// ours within two seconds, the user neither clicking nor typing), and the
// window of ours that gets it back is raised once in front of our others
// (window managers raise the dialog's owner with it); while it
// runs it is raised again when another of our windows comes in front of it
// (a window manager raises a window clicked beside it), and the keyboard taken
// back when it goes to another of our windows (or to none, under a focus
// that follows the pointer).  The raise is asked once until X shows the
// dialog in front again, so a window manager that refuses it brings no
// second request; taking the keyboard back brings no event that asks for it
// again.
#include "XToolkit.h"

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

// The window holding w's shell just below the root: the window manager's
// frame, or the shell itself.
Window TopLevelOf(const NativeWindow *w) {
  Window top = XtWindow(w->shell);
  for (int level = 0; level < 8; level++) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x11.display, top, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (!parent || parent == root) return top;
    top = parent;
  }
  return top;
}

// Our shown windows as X stacks them, front to back.
std::vector<NativeWindow *> StackedFrontToBack() {
  std::vector<NativeWindow *> order;
  Quietly([&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x11.display, x11.root, &root, &parent, &children, &count)) return;
    std::vector<std::pair<Window, NativeWindow *>> tops;
    for (NativeWindow *w = x11.windows; w; w = w->next) {
      if (!Shown(w)) continue;
      XWindowAttributes a;
      if (!XGetWindowAttributes(x11.display, XtWindow(w->shell), &a) || a.map_state != IsViewable) continue;
      if (Window top = TopLevelOf(w)) tops.push_back({top, w});
    }
    for (unsigned i = count; i-- > 0;)
      for (const auto &t : tops)
        if (t.first == children[i]) order.push_back(t.second);
    if (children) XFree(children);
  });
  return order;
}

// Our own raise has arrived once X shows the window in front of all of ours,
// or after a second (a window manager that refused it, or put a window it
// mapped meanwhile in front).
bool OwnRaiseOnItsWay(const std::vector<NativeWindow *> &order) {
  NativeWindow *raised = x11.raised;
  if (!raised) return false;
  bool ours = false;
  for (NativeWindow *w = x11.windows; w; w = w->next) ours = ours || w == raised;
  if (!ours || !Shown(raised) || (!order.empty() && order.front() == raised) ||
      SInt32(X11Ticks() - x11.raisedTicks) > 60) {
    x11.raised = nullptr;
    return false;
  }
  return true;
}

// A timestamp of the server's now, as the ICCCM asks for a focus change:
// from the property notification of an empty append to one of our windows
// (CurrentTime should none come within a second).
Time ServerTime(Window window) {
  Atom atom = XInternAtom(x11.display, "_CELVANE_TIME", False);
  XWindowAttributes a;
  if (!XGetWindowAttributes(x11.display, window, &a)) return CurrentTime;
  XSelectInput(x11.display, window, a.your_event_mask | PropertyChangeMask);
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
  XSelectInput(x11.display, window, a.your_event_mask);
  return now;
}

bool Viewable(Window window) {
  XWindowAttributes a;
  return XGetWindowAttributes(x11.display, window, &a) && a.map_state == IsViewable;
}

// The shell of one of our widgets' windows, or null.
Widget ShellOf(Window window) {
  Widget w = window == None || window == PointerRoot ? nullptr : XtWindowToWidget(x11.display, window);
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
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
    XSetInputFocus(x11.display, area, RevertToParent, ServerTime(XtWindow(w->shell)));
  });
}

// The window of ours the keyboard went back to as a dialog went comes in
// front of our others again, in X and in the Toolbox's list: a window
// manager raises the dialog's owner (the tool window) with it and leaves it
// there, and File > Close must act on the window the user was in.  Asked
// once; X's order waits until it shows the raise.
void BringInFrontAgain(Window back) {
  const Widget shell = ShellOf(back);
  NativeWindow *w = nullptr;
  for (NativeWindow *n = x11.windows; n && shell; n = n->next)
    if (n->shell == shell && Shown(n)) w = n;
  if (!w) return;
  std::vector<NativeWindow *> order = StackedFrontToBack();
  const auto at = std::find(order.begin(), order.end(), w);
  if (at == order.end() || at == order.begin()) return;
  order.erase(at);
  order.insert(order.begin(), w);
  XRaiseWindow(x11.display, XtWindow(w->shell));
  NoteOwnRaise(w);
  std::vector<void *> cookies;
  for (NativeWindow *n : order) cookies.push_back(n->cookie);
  PostWindowOrder(cookies.data(), int(cookies.size()));
}

}  // namespace

void NoteOwnRaise(NativeWindow *w) {
  if (!Shown(w)) return;
  x11.raised = w;
  x11.raisedTicks = X11Ticks();
}

bool OwnRaiseExpired() {
  return x11.raised && SInt32(X11Ticks() - x11.raisedTicks) > 60;
}

void ReportWindowOrder() {
  std::vector<NativeWindow *> order = StackedFrontToBack();
  if (OwnRaiseOnItsWay(order) || order.empty()) return;
  std::vector<void *> cookies;
  for (NativeWindow *w : order) cookies.push_back(w->cookie);
  PostWindowOrder(cookies.data(), int(cookies.size()));
}

void NoteFocusBefore(NativeWindow *w) {
  // Before it shows: a window manager may give the new window the keyboard
  // as it comes up.
  Quietly([&] { XGetInputFocus(x11.display, &w->focusBefore, &w->revertBefore); });
}

void TakeFocus(NativeWindow *w) {
  if (!w || !Shown(w)) return;
  w->modal = true;
  if (!w->focusTaken) FocusNow(w);
}

void FocusOnceShown(NativeWindow *w) {
  if (w->focusAwaited && Shown(w)) FocusNow(w);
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
    const Window top = TopLevelOf(modal);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!top || !XQueryTree(x11.display, x11.root, &root, &parent, &children, &count)) return;
    unsigned at = count;
    for (unsigned i = 0; i < count; i++) {
      if (children[i] == top) at = i;
      if (i <= at || at == count) continue;
      // Above it: one of ours shown in a frame (some window managers' frames
      // are override-redirect), or unframed; no pop-up (menus stay on top).
      XWindowAttributes a;
      if (!XGetWindowAttributes(x11.display, children[i], &a) || a.map_state != IsViewable) continue;
      if (XtWindowToWidget(x11.display, children[i]) ? !a.override_redirect : HoldsOurWindow(children[i], 2))
        covered = true;
    }
    if (children) XFree(children);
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
  bool elsewhere = false;
  Quietly([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x11.display, &focus, &revert);
    if (focus == XtWindow(modal->area) || focus == XtWindow(modal->shell)) return;
    // Another program's window keeps it: the user went there.
    elsewhere = focus == None || focus == PointerRoot || focus == x11.root || HoldsOurWindow(focus, 2);
  });
  if (elsewhere) FocusNow(modal);
}

void HideGivingBackFocus(NativeWindow *w) {
  const bool taken = w->focusTaken;
  w->focusTaken = w->focusAwaited = w->modal = false;
  bool holds = false;
  if (taken)
    Quietly([&] {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(x11.display, &focus, &revert);
      // Only when the keyboard is still the dialog's: the user may have
      // given it to another program meanwhile.
      holds = focus == XtWindow(w->area) || focus == XtWindow(w->shell);
    });
  XtPopdown(w->shell);
  if (!holds) return;
  // A window manager gives the keyboard to a window of its choice (the
  // dialog's owner) as it lets go of the dialog, some only after leaving it
  // to none for a moment: after that, not before.
  AwaitWithdrawal(w);
  for (const UInt32 start = X11Ticks(); SInt32(X11Ticks() - start) < 30;) {
    Window focus = 0;
    int revert = 0;
    Quietly([&] { XGetInputFocus(x11.display, &focus, &revert); });
    if (focus != None) break;
    usleep(10000);
  }
  Quietly([&] {
    Window back = w->focusBefore;
    int revert = w->revertBefore;
    if (back != PointerRoot && (back == None || !Viewable(back))) {
      // Gone: the window in front.
      const std::vector<NativeWindow *> order = StackedFrontToBack();
      back = order.empty() ? PointerRoot : XtWindow(order.front()->area);
      revert = RevertToParent;
    }
    Window now = None;
    int nowRevert = 0;
    XGetInputFocus(x11.display, &now, &nowRevert);
    if (back == PointerRoot) revert = RevertToPointerRoot;
    const Time time = ServerTime(XtWindow(w->shell));
    // Still with none of our windows: the window manager has yet to choose
    // one, and may do so after this.
    x11.focusGivenBack = ShellOf(now) ? None : back;
    x11.givenBackRevert = revert;
    x11.givenBackSerial = NextRequest(x11.display);
    x11.givenBackTicks = X11Ticks();
    XSetInputFocus(x11.display, back, revert, time);
    BringInFrontAgain(back);
  });
}

void NoteEventAfterGiveBack(const XEvent &e) {
  if (!x11.focusGivenBack) return;
  // The user clicked or typed since: where the keyboard goes now is theirs.
  const bool pressed = (e.type == ButtonPress || e.type == KeyPress) && e.xany.serial >= x11.givenBackSerial;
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
    XGetInputFocus(x11.display, &focus, &revert);
    // On its way, or with another program the user went to: wait.
    const Widget shell = ShellOf(focus);
    if (!shell || focus == back || shell == ShellOf(back)) return;
    // Once: the keyboard coming back brings no choice of the manager's.
    x11.focusGivenBack = None;
    XSetInputFocus(x11.display, back, x11.givenBackRevert, ServerTime(focus));
  });
}

void SetDialog(NativeWindow *w, NativeWindow *owner) {
  if (!w || w->dead || w->layer != kLayerNormal || !XtIsRealized(w->shell)) return;
  w->dialog = true;
  const Window self = XtWindow(w->shell);
  if (owner && !owner->dead && owner->layer == kLayerNormal && XtIsRealized(owner->shell))
    XSetTransientForHint(x11.display, self, XtWindow(owner->shell));
  Atom dialog = XInternAtom(x11.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(x11.display, self, XInternAtom(x11.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char *>(&dialog), 1);
}

void StateModal(NativeWindow *w) {
  if (!w->dialog) return;
  Atom modal = XInternAtom(x11.display, "_NET_WM_STATE_MODAL", False);
  XChangeProperty(x11.display, XtWindow(w->shell), XInternAtom(x11.display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char *>(&modal), 1);
}

}  // namespace tbhost
