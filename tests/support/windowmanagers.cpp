// The window managers people run, on the test's display: twm (with and
// without title bars) and the EWMH desktops' openbox, fluxbox, metacity,
// icewm and xfwm4 (with the Xfce panel), each with its packaged defaults.  Apart from windowwatch.cpp since
// Xlib and the Toolbox headers name the same types.
#include "toolbox/x11testutil.h"  // first: gtest before Xlib

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/windowmanager.h"
#include "support/windowwatch.h"

namespace {

// The check window an EWMH window manager names on the root, while it is
// there; 0 when none is.
Window CheckWindow(Display *d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && count == 1)
    named = *reinterpret_cast<Window *>(data);
  if (data) XFree(data);
  // A window manager stopped before leaves its property behind, naming a
  // window that has gone with it.
  if (named) {
    XSync(d, False);
    XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, named, &a)) named = 0;
    XSync(d, False);
    XSetErrorHandler(before);
  }
  return named;
}

// True once a window manager has taken the root window's redirection and,
// for the EWMH ones, named a check window other than `before`: they take
// the redirection before they have read their settings and managed the
// windows already up.
bool WindowManagerOnDisplay(bool ewmh, Window before = 0) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool running = WindowManagerRunning(d);
  if (running && ewmh) {
    const Window named = CheckWindow(d);
    running = named && named != before;
  }
  XCloseDisplay(d);
  return running;
}

// The desktop's work area leaves a strip along the top (a panel's) or the
// bottom (a task bar's).
bool WorkAreaHasAStrip(bool top) {
  WindowPlace area;
  if (!StatedWorkArea(&area)) return false;
  Display *d = XOpenDisplay(nullptr);
  if (!d) return false;
  const bool strip = top ? area.y > 0 : area.y + area.height < DisplayHeight(d, DefaultScreen(d));
  XCloseDisplay(d);
  return strip;
}

// The id of a shown xmessage window, "" when there is none.
std::string ShownXmessage() {
  std::string id;
  if (FILE *p = popen("xdotool search --onlyvisible --class xmessage 2>/dev/null", "r")) {
    char line[64];
    if (fgets(line, sizeof line, p)) id = std::to_string(strtoul(line, nullptr, 10));
    pclose(p);
  }
  return id == "0" ? "" : id;
}

bool WriteFile(const std::string &path, const char *text) {
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return false;
  fputs(text, f);
  return fclose(f) == 0;
}

}  // namespace

const char *WindowManagerName(WindowManagerKind kind) {
  switch (kind) {
    case WindowManagerKind::kTwm: return "twm";
    case WindowManagerKind::kTwmNoTitles: return "twm without title bars";
    case WindowManagerKind::kOpenbox: return "openbox";
    case WindowManagerKind::kFluxbox: return "fluxbox";
    case WindowManagerKind::kMetacity: return "metacity";
    case WindowManagerKind::kIcewm: return "icewm";
    case WindowManagerKind::kXfwm4: return "xfwm4";
    case WindowManagerKind::kXfwm4Alone: return "xfwm4 without its panel";
  }
  return "?";
}

std::string WindowManagerWord(WindowManagerKind kind) {
  std::string word;
  for (const char *c = WindowManagerName(kind); *c; c++)
    if (isalnum(static_cast<unsigned char>(*c))) word += *c;
  return word;
}

bool StatedWorkArea(WindowPlace *area) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const bool stated = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), 0, 4,
                                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count == 4;
  if (stated) {
    const long *a = reinterpret_cast<long *>(data);
    *area = WindowPlace{int(a[0]), int(a[1]), int(a[2]), int(a[3])};
  }
  if (data) XFree(data);
  XCloseDisplay(d);
  return stated;
}

bool EwmhWindowManagerRuns() {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return false;
  const bool runs = WindowManagerRunning(d) && CheckWindow(d);
  XCloseDisplay(d);
  return runs;
}

pid_t LaunchWindowManager(WindowManagerKind kind, const std::string &folder, bool replacing) {
  // A home of its own: the packaged defaults, never a user's settings, and
  // whatever the manager writes there stays in the test's folder.
  const std::string home = folder + "/wmhome";
  mkdir(home.c_str(), 0700);
  std::string rc;
  if (kind == WindowManagerKind::kTwm || kind == WindowManagerKind::kTwmNoTitles) {
    rc = folder + (kind == WindowManagerKind::kTwm ? "/twmrc" : "/twmrc-notitles");
    // Windows go where their program asks, moved whole, the server never grabbed.
    std::string text = "NoGrabServer\nOpaqueMove\nUsePPosition \"on\"\nRandomPlacement\nButton1 = : title : f.move\n";
    if (kind == WindowManagerKind::kTwmNoTitles) text += "NoTitle\n";
    if (!WriteFile(rc, text.c_str())) return -1;
  }
  const char *replace = replacing ? "--replace" : nullptr;
  pid_t wm = fork();
  if (wm < 0) return -1;
  if (wm == 0) {
    setenv("HOME", home.c_str(), 1);
    // No session bus: the managers that look for one go on without it.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);  // font and settings warnings
    switch (kind) {
      case WindowManagerKind::kTwm:
      case WindowManagerKind::kTwmNoTitles:
        execlp("twm", "twm", "-f", rc.c_str(), (char *)nullptr);
        break;
      case WindowManagerKind::kOpenbox: execlp("openbox", "openbox", replace, (char *)nullptr); break;
      case WindowManagerKind::kFluxbox: execlp("fluxbox", "fluxbox", (char *)nullptr); break;
      case WindowManagerKind::kMetacity: execlp("metacity", "metacity", replace, (char *)nullptr); break;
      case WindowManagerKind::kIcewm: execlp("icewm", "icewm", (char *)nullptr); break;
      case WindowManagerKind::kXfwm4:
      case WindowManagerKind::kXfwm4Alone: {
        // The Xfce desktop as a user has it: xfwm4 and its panel along the
        // top, on a session bus of their own (their settings daemon is
        // reached through it).  The shell passes a stop on to all three.
        setenv("NO_AT_BRIDGE", "1", 1);
        const std::string panel = kind == WindowManagerKind::kXfwm4 ? "xfce4-panel & panel=$!; " : "";
        execlp("sh", "sh", "-c",
               ("eval \"$(dbus-launch --sh-syntax)\"; " + panel +
                "xfwm4 & wm=$!; trap 'kill $panel $wm $DBUS_SESSION_BUS_PID 2>/dev/null; exit 0' TERM; wait $wm")
                   .c_str(),
               (char *)nullptr);
        break;
      }
    }
    _exit(127);
  }
  return wm;
}

pid_t StartWindowManager(WindowManagerKind kind, const std::string &folder, bool replacing) {
  const bool ewmh = kind != WindowManagerKind::kTwm && kind != WindowManagerKind::kTwmNoTitles;
  // The manager replaced names its check window until it has gone.
  Window replaced = 0;
  if (replacing)
    if (Display *d = XOpenDisplay(nullptr)) {
      replaced = CheckWindow(d);
      XCloseDisplay(d);
    }
  const pid_t wm = LaunchWindowManager(kind, folder, replacing);
  if (wm < 0) return -1;
  // The Xfce panel (along the top) and the task bars of fluxbox and icewm
  // (along the bottom) take their strips of the screen in their own time,
  // after the manager has named itself: the work area shows them once they
  // have.
  const bool topPanel = kind == WindowManagerKind::kXfwm4;
  const bool taskBar = kind == WindowManagerKind::kFluxbox || kind == WindowManagerKind::kIcewm;
  if (WaitUntil([ewmh, replaced] { return WindowManagerOnDisplay(ewmh, replaced); }, 60) &&
      (!topPanel || WaitUntil([] { return WorkAreaHasAStrip(true); }, 60)) &&
      (!taskBar || WaitUntil([] { return WorkAreaHasAStrip(false); }, 60))) {
    // fluxbox greets a new home with a note (an xmessage) across the middle
    // of the screen, shown in its own time: gone before a test's windows
    // come up, so that it covers none of them whatever the machine's load.
    std::string note;
    if (kind == WindowManagerKind::kFluxbox && WaitUntil([&note] { return !(note = ShownXmessage()).empty(); }, 30))
      (void)!system(("xdotool windowkill " + note + " 2>/dev/null").c_str());
    return wm;
  }
  StopProcess(wm);
  return -1;
}

std::vector<std::string> StackingOf(const std::vector<std::string> &windows) {
  std::vector<std::string> order;
  Display *d = XOpenDisplay(nullptr);
  if (!d) return order;
  const Window rootWindow = DefaultRootWindow(d);
  // A window gone meanwhile is none shown.
  XSync(d, False);
  XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  // Each window's ancestor on the root: its frame, or the window itself.
  std::vector<Window> tops;
  for (const std::string &id : windows) {
    Window top = Window(strtoul(id.c_str(), nullptr, 0));
    for (int level = 0; level < 8 && top; level++) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, top, &root, &parent, &children, &count)) top = 0;
      if (children) XFree(children);
      if (!top || !parent || parent == root) break;
      top = parent;
    }
    tops.push_back(top);
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, rootWindow, &root, &parent, &children, &count)) {
    // Bottom to top.
    for (unsigned i = 0; i < count; i++) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
      for (size_t k = 0; k < tops.size(); k++)
        if (tops[k] && tops[k] == children[i]) order.push_back(windows[k]);
    }
    if (children) XFree(children);
  }
  XSync(d, False);
  XSetErrorHandler(before);
  XCloseDisplay(d);
  return order;
}

std::string FrontmostOf(const std::vector<std::string> &windows) {
  const std::vector<std::string> order = StackingOf(windows);
  return order.empty() ? "" : order.back();
}

namespace {

// Sends what send sends on a connection of its own, given the window's id,
// and returns once the server has taken it.
void SendToWindow(const std::string &window, const std::function<void(Display *, Window)> &send) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return;
  send(d, Window(strtoul(window.c_str(), nullptr, 0)));
  XSync(d, False);
  XCloseDisplay(d);
}

}  // namespace

void SendConfigureNotice(const std::string &window, int x, int y, int width, int height) {
  SendToWindow(window, [&](Display *d, Window w) {
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.send_event = True;
    e.xconfigure.display = d;
    e.xconfigure.event = w;
    e.xconfigure.window = w;
    e.xconfigure.x = x;
    e.xconfigure.y = y;
    e.xconfigure.width = width;
    e.xconfigure.height = height;
    e.xconfigure.above = None;
    XSendEvent(d, w, False, StructureNotifyMask, &e);
  });
}

void AskWindowManagerToClose(const std::string &window) {
  SendToWindow(window, [](Display *d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.format = 32;
    if (CheckWindow(d)) {
      e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
      e.xclient.data.l[0] = CurrentTime;
      e.xclient.data.l[1] = 2;  // a pager's request
      XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
      e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, w, False, NoEventMask, &e);
    }
  });
}

void AskShowingDesktop(bool showing) {
  SendToWindow("0", [showing](Display *d, Window) {  // to the root
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = DefaultRootWindow(d);
    e.xclient.message_type = XInternAtom(d, "_NET_SHOWING_DESKTOP", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = showing ? 1 : 0;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  });
}

namespace {

// Whether the window, or one at most two levels below it, bears WM_STATE:
// a client a window manager manages.
bool HoldsClient(Display *d, Window w, Atom wmState, int depth) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const bool client = XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                         &after, &data) == Success &&
                      type != None;
  if (data) XFree(data);
  if (client || depth == 0) return client;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  bool held = false;
  if (XQueryTree(d, w, &root, &parent, &children, &n))
    for (unsigned i = 0; i < n && !held; i++) held = HoldsClient(d, children[i], wmState, depth - 1);
  if (children) XFree(children);
  return held;
}

}  // namespace

std::vector<std::string> ManagersOwnWindowsShown() {
  std::vector<std::string> own;
  Display *d = XOpenDisplay(nullptr);
  if (!d) return own;
  XSync(d, False);
  XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    for (unsigned i = 0; i < count; i++) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.override_redirect) continue;
      if (!HoldsClient(d, children[i], wmState, 2)) own.push_back(std::to_string(children[i]));
    }
  if (children) XFree(children);
  XSync(d, False);
  XSetErrorHandler(before);
  XCloseDisplay(d);
  return own;
}

namespace {

// The window with the keyboard as X has it (its id, or "PointerRoot" or
// "None"); with chain, also the name of each window from it up to the root
// and whether X shows it.
std::string FocusText(bool chain) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return "";
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  std::string text = focus == PointerRoot ? "PointerRoot" : focus == None ? "None" : std::to_string(focus);
  for (Window at = focus; chain && at != None && at != PointerRoot && at != DefaultRootWindow(d);) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, at, &a)) break;
    char *name = nullptr;
    XFetchName(d, at, &name);
    text += std::string(at == focus ? " (" : " in ") + std::to_string(at) + (name ? " \"" + std::string(name) + "\"" : "") +
            (a.map_state == IsViewable ? "" : " not shown");
    if (name) XFree(name);
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, at, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    at = parent;
  }
  if (chain && focus != None && focus != PointerRoot) text += ")";
  XCloseDisplay(d);
  return text;
}

}  // namespace

std::string KeyboardFocus() { return FocusText(false); }

std::string KeyboardFocusDescribed() { return FocusText(true); }

bool KeyboardWithin(const std::string &window) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window wanted = Window(strtoul(window.c_str(), nullptr, 0));
  Window at = None;
  int revert = 0;
  XGetInputFocus(d, &at, &revert);
  XSync(d, False);
  XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  // Up from the window with the keyboard to the root.
  bool within = false;
  for (int level = 0; level < 8 && at != None && at != PointerRoot && !within; level++) {
    within = at == wanted;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, at, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    at = parent == root ? None : parent;
  }
  XSync(d, False);
  XSetErrorHandler(before);
  XCloseDisplay(d);
  return within;
}

void SetKeyRepeat(unsigned delay, unsigned interval) {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return;
  if (delay) {
    XAutoRepeatOn(d);
    XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delay, interval);
  } else {
    XAutoRepeatOff(d);
  }
  XCloseDisplay(d);
}

pid_t StartTwm(const std::string &folder) { return StartWindowManager(WindowManagerKind::kTwm, folder); }

void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // fluxbox now and then lets SIGTERM go by (its wallpaper message up), and
  // the test would wait for it for ever: ten seconds, then SIGKILL.
  for (int i = 0; i < 500; i++) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}
