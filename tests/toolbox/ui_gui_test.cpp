// Menus, dialogs and controls on a real X display (Xvfb), driven with
// xdotool: a pull-down and a sub-menu item picked with the mouse, a dialog
// field typed into (a digit held there repeating) and OK pressed, a held
// scroll arrow repeating, a foreign X window redrawing while a dialog waits,
// and a dialog keeping the keyboard while a window is brought forward.
#include "x11testutil.h"  // first: gtest before Xlib
#include "support/guistart.h"

#include <Xm/DrawingA.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Controls.h"
#include "Dialogs.h"
#include "Events.h"
#include "Menus.h"
#include "PortingKit.h"
#include "PortingKitX.h"
#include "TextEdit.h"
#include "Windows.h"
#include "toolbox/host/host.h"
#include "toolbox/menus/menus_internal.h"
#include "support/fixtures.h"
#include "support/userscript.h"
#include "uitestutil.h"

namespace {

// The start-up the program makes, with the managers of this layer.
bool StartWithManagers() {
  static const LatitudeResourceFile files[] = {
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize}};
  return StartToolboxOnX("ui_gui_test", files, 1);
}

Display *display() { return XtDisplay(GetApplicationShell()); }

std::string At(Point p) { return std::to_string(p.h) + " " + std::to_string(p.v); }

// Waits for a mouse-down (a minute at most).
bool NextMouseDown(EventRecord *e) {
  UInt32 end = TickCount() + 60 * 60;
  while (SInt32(end - TickCount()) > 0)
    if (WaitNextEvent(mDownMask, e, 2, nullptr)) return true;
  return false;
}

// Lets the program read what X reported up to a mark sent now (what shows a
// window, what an action made) and takes the events that leaves queued,
// but the updates.
void Settle() {
  ReadUpToMark();
  EventRecord e;
  while (WaitNextEvent(everyEvent & ~updateMask, &e, 0, nullptr)) {
  }
}

// Settles once X shows the window.
void SettleShown(Window w) {
  EXPECT_TRUE(PumpUntil([&] { return Viewable(display(), w); })) << "the window never showed";
  Settle();
}

Window ShellWindowOf(Widget w) {
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w ? XtWindow(w) : 0;
}

class UiOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartWithManagers()) << "the Toolbox did not choose the X11 host";
    ASSERT_NE(OpenUiTestResources(), kResFileNotOpened);
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    Settle();
    FlushEvents(everyEvent, 0);
  }
};

TEST_F(UiOnX, PullDownAndSubMenuItemsArePickedWithTheMouse) {
  MenuHandle file = GetMenu(400), surface = GetMenu(410);
  ASSERT_TRUE(file && surface);
  InsertMenu(file, 0);
  InsertMenu(surface, hierMenu);
  DrawMenuBar();
  Settle();
  Rect title;
  ASSERT_TRUE(tbmenu::MenuTitleRect(401, &title));
  Rect frame = tbmenu::PullDownRect(file, title);
  Rect sub = tbmenu::SubMenuRect(surface, frame, 3);
  auto item = [](const Rect &r, short i) {
    return Point{short(r.top + (i - 1) * tbmenu::kItemHeight + 8), short(r.left + 25)};
  };
  // Each move waits for the menu it goes into: a sub-menu opens once the
  // tracking has seen the pointer on its item.
  auto shown = [](const Rect &r, const char *what) {
    return AwaitWindow("menu", {what, "overlay", "", 0, 0, r.left, r.top}) + "; ";
  };
  const std::string pullDown = shown(frame, "pull-down menu"), subMenu = shown(sub, "sub-menu");
  Point press = {short(title.top + 8), short(title.left + 12)};
  struct Case { std::vector<std::pair<std::string, Point>> path; long expected; };
  const Case cases[] = {
      {{{pullDown, item(frame, 5)}}, (401L << 16) | 5},
      {{{pullDown, item(frame, 3)}, {subMenu, item(sub, 1)}, {"", item(sub, 2)}}, (402L << 16) | 2},
      {{{pullDown, item(frame, 4)}}, 0},  // disabled
  };
  for (const Case &k : cases) {
    MoveMouse(display(), press.h, press.v);
    Xdotool(display(), "mousedown 1");
    EventRecord e;
    ASSERT_TRUE(NextMouseDown(&e));
    WindowPtr w;
    ASSERT_EQ(FindWindow(e.where, &w), inMenuBar);
    std::string steps;
    for (const auto &p : k.path) steps += p.first + "xdotool mousemove " + At(p.second) + "; ";
    Later(steps + "xdotool mouseup 1");
    EXPECT_EQ(MenuSelect(e.where), k.expected);
    HiliteMenu(0);
  }
  DisposeMenu(file);
  DisposeMenu(surface);
  DrawMenuBar();
}

// Keys the view acts on (on their release), by name.
std::vector<std::string> viewKeys;
void RecordViewKey(Widget, XEvent *e, String *, Cardinal *) {
  if (e->type != KeyRelease) return;
  const char *name = XKeysymToString(XLookupKeysym(&e->xkey, 0));
  viewKeys.push_back(name ? name : "?");
}

// Esc pressed (and held) once the menu left open holds the keyboard, that
// is once another client cannot grab it; asked from inside the Toolbox's
// wait, with the pointer on the open menu over the view.  Esc goes down all
// the same after the test's limit, so that the menu closes.
Display *probe;
UInt32 escLimit;
Point escAt;
bool escHeld;
const char *escBusy;  // xdotool's steps after the press while the program is held up in this call
void PressEscOnceMenuHolds(XtPointer, XtIntervalId *) {
  const int grab = XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (grab == GrabSuccess) XUngrabKeyboard(probe, CurrentTime);
  XSync(probe, False);
  escHeld = grab == AlreadyGrabbed;
  if (escHeld || SInt32(escLimit - TickCount()) <= 0) {
    const std::string keys = "xdotool mousemove " + At(escAt) + " keydown Escape" + escBusy;
    EXPECT_EQ(system(keys.c_str()), 0);
    return;
  }
  XtAppAddTimeOut(*GetXtAppContextPtr(), 20, PressEscOnceMenuHolds, nullptr);
}

// A menu opened by a click drops over the 3D view; with the pointer resting
// on it, Esc closes it.  The key is the menu's: let go over the view that
// the closed menu uncovers, it is no key of the view's, nor are its repeats
// once the menu has gone when it is held past the server's repeat delay
// (200 ms, then every 33 ms), also when they came while the program was
// busy and the menu still held the keyboard.
TEST_F(UiOnX, EscThatClosesAMenuOverTheViewIsNoKeyOfTheView) {
  MenuHandle file = GetMenu(400);
  ASSERT_TRUE(file);
  InsertMenu(file, 0);
  DrawMenuBar();
  Settle();
  Rect title;
  ASSERT_TRUE(tbmenu::MenuTitleRect(401, &title));
  const Rect frame = tbmenu::PullDownRect(file, title);
  XtActionsRec actions[] = {{(String) "viewkey", RecordViewKey}};
  XtAppAddActions(*GetXtAppContextPtr(), actions, XtNumber(actions));
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetApplicationShell(), XtNx, frame.left,
                                      XtNy, frame.top, XtNwidth, 300, XtNheight, 200, NULL);
  Widget view = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 300,
                                        XtNheight, 200, NULL);
  XtOverrideTranslations(view, XtParseTranslationTable("<KeyUp>: viewkey()"));
  XtPopup(shell, XtGrabNone);
  SettleShown(XtWindow(view));
  probe = XOpenDisplay(nullptr);
  ASSERT_NE(probe, nullptr);
  const KeyRepeat repeat(display(), 200, 33);
  const struct {
    const char *name;
    const char *busy;  // xdotool's steps after the press while the program is held up
    const char *hold;  // xdotool's steps while Esc stays down after the menu closed
  } holds[] = {{"tapped", "", ""},
               {"held past the repeat delay", "", "sleep 1.5 "},
               {"held past the repeat delay while the program is busy", " sleep 0.6", "sleep 1 "}};
  for (const auto &h : holds) {
    SCOPED_TRACE(h.name);
    escAt = Point{short(frame.top + tbmenu::kItemHeight + 8), short(frame.left + 25)};
    escLimit = TickCount() + 1200;
    escHeld = false;
    escBusy = h.busy;
    MoveMouse(display(), short(title.left + 12), short(title.top + 8));
    Xdotool(display(), "click 1");
    EventRecord e;
    ASSERT_TRUE(NextMouseDown(&e));
    XtAppAddTimeOut(*GetXtAppContextPtr(), 20, PressEscOnceMenuHolds, nullptr);
    EXPECT_EQ(MenuSelect(e.where), 0);
    HiliteMenu(0);
    EXPECT_TRUE(escHeld) << "the open menu never held the keyboard";
    viewKeys.clear();
    // Let go over the view; then x, the view's own key, pressed and let go there.
    Xdotool(display(), std::string(h.hold) + "keyup Escape key x");
    UInt32 limit = TickCount() + 1200;
    int toolboxKeys = 0;  // nor may it reach the windows under it as repeats the menu left queued
    while (viewKeys.empty() && SInt32(limit - TickCount()) > 0)
      if (WaitNextEvent(keyDownMask | autoKeyMask, &e, 1, nullptr)) toolboxKeys++;
    EXPECT_EQ(viewKeys, std::vector<std::string>{"x"});
    EXPECT_EQ(toolboxKeys, 0) << "the Toolbox had keys after the menu closed";
    FlushEvents(everyEvent, 0);
  }
  XCloseDisplay(probe);
  XtDestroyWidget(shell);
  DeleteMenu(401);
  DisposeMenu(file);
  DrawMenuBar();
}

// Esc pressed in a dialog and held past the repeat delay while the
// program is busy: the repeats that came meanwhile are the dialog's, and
// once it has gone the window under it has none of them.
void HoldEscWhileBusy(XtPointer, XtIntervalId *) { EXPECT_EQ(system("xdotool keydown Escape sleep 0.6"), 0); }

TEST_F(UiOnX, EscHeldToCloseADialogIsNoKeyOfTheWindowUnderIt) {
  const KeyRepeat repeat(display(), 200, 33);
  Rect bounds = {100, 600, 300, 900};
  WindowPtr under = NewCWindow(nullptr, &bounds, PStr("Under"), true, documentProc, reinterpret_cast<WindowPtr>(-1),
                               false, 0);
  ASSERT_NE(under, nullptr);
  DialogPtr d = GetNewDialog(300, nullptr, reinterpret_cast<WindowPtr>(-1));
  ASSERT_NE(d, nullptr);
  ShowWindow(d);
  SetPort(d);
  SettleShown(ShellWindowOf(GetMacWindowWidget(d)));
  XtAppAddTimeOut(*GetXtAppContextPtr(), 20, HoldEscWhileBusy, nullptr);
  short hit = 0;
  const UInt32 limit = TickCount() + 60 * 60;
  while (hit != 2 && SInt32(limit - TickCount()) > 0) ModalDialog(nullptr, &hit);
  EXPECT_EQ(hit, 2) << "Esc did not cancel the dialog";
  DisposeDialog(d);
  Point inside = {200, 750};
  MoveMouse(display(), inside.h, inside.v);
  // x over the window marks the end.
  Xdotool(display(), "keyup Escape key x");
  std::vector<char> keys;
  EventRecord e;
  while (SInt32(limit - TickCount()) > 0)
    if (WaitNextEvent(keyDownMask | autoKeyMask, &e, 1, nullptr)) {
      if (char(e.message & charCodeMask) == 'x') break;
      keys.push_back(char(e.message & charCodeMask));
    }
  EXPECT_EQ(keys.size(), 0u) << "the window under the dialog had its keys";
  DisposeWindow(under);
}

// The text of the dialog's edit field (item 5).
std::string FieldText(DialogPtr d) {
  short type;
  Handle h;
  Rect r;
  GetDialogItem(d, 5, &type, &h, &r);
  Str255 s;
  GetDialogItemText(h, s);
  return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

// Makes the file heldDigits once the field holds four characters, as the
// dialog shows them.
std::string heldDigits;
Boolean NoteFourCharacters(DialogPtr d, EventRecord *, short *) {
  if (FieldText(d).size() >= 4)
    if (FILE *f = fopen(heldDigits.c_str(), "w")) fclose(f);
  return false;
}

// A number typed into a dialog's field and OK pressed; a digit held there
// past the server's repeat delay (200 ms, then every 33 ms) types itself
// again at each repeat, and is let go once the field holds four of them.
TEST_F(UiOnX, TypingIntoADialogFieldAndPressingOK) {
  const KeyRepeat repeat(display(), 200, 33);
  heldDigits = ScratchFolder("ui_gui") + "/held-digits";
  const struct {
    const char *name;
    std::string keys;  // shell steps with the pointer on the field, clicked
    ModalFilterUPP filter;
    bool held;         // the field holds one digit four times or more; else 42.5
  } rows[] = {{"typed", "xdotool type 42.5", nullptr, false},
              {"a digit held", "xdotool keydown 4; " + AwaitFile(heldDigits, "a fourth digit in the field") +
                                   "; xdotool keyup 4",
               NoteFourCharacters, true}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    unlink(heldDigits.c_str());
    DialogPtr d = GetNewDialog(300, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr);
    ShowWindow(d);
    SetPort(d);
    SettleShown(ShellWindowOf(GetMacWindowWidget(d)));
    auto global = [&](short item) {
      short type;
      Handle h;
      Rect r;
      GetDialogItem(d, item, &type, &h, &r);
      Point p = {short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};
      LocalToGlobal(&p);
      return p;
    };
    Point field = global(5), okButton = global(1);
    const Rect &bounds = d->portRect;
    Later(AwaitWindow("dialog", {"dialog", "window", "", bounds.right - bounds.left, bounds.bottom - bounds.top}) +
          "; xdotool mousemove " + At(field) + " click 1; " + row.keys + "; xdotool mousemove " + At(okButton) +
          " click 1");
    short hit = 0;
    UInt32 limit = TickCount() + 3600;
    while (hit != 1 && hit != 2 && SInt32(limit - TickCount()) > 0) ModalDialog(row.filter, &hit);
    EXPECT_EQ(hit, 1);
    const std::string text = FieldText(d);
    if (row.held) {
      EXPECT_GE(text.size(), 4u);
      EXPECT_EQ(text, std::string(text.size(), '4')) << "the held digit's repeats went elsewhere";
    } else {
      EXPECT_EQ(text, "42.5");
    }
    DisposeDialog(d);
  }
}

// CountingAction that makes the file fiveSteps once it has been called five times.
std::string fiveSteps;
void CountingUntilFive(ControlHandle c, short part) {
  CountingAction(c, part);
  if (actionCalls != 5) return;
  if (FILE *f = fopen(fiveSteps.c_str(), "w")) fclose(f);
}

TEST_F(UiOnX, AHeldScrollArrowScrollsSeveralSteps) {
  Rect bounds = {100, 600, 300, 700};
  WindowPtr w = NewCWindow(nullptr, &bounds, PStr("Scroll"), true, noGrowDocProc, reinterpret_cast<WindowPtr>(-1),
                           false, 0);
  Rect sr = {0, 84, 200, 100};
  ControlHandle c = NewControl(w, &sr, PStr(""), true, 0, 0, 1000, scrollBarProc, 0);
  SetPort(w);
  SettleShown(ShellWindowOf(GetMacWindowWidget(w)));
  Point arrow = {192, 92};
  LocalToGlobal(&arrow);
  MoveMouse(display(), arrow.h, arrow.v);
  Xdotool(display(), "mousedown 1");
  EventRecord e;
  ASSERT_TRUE(NextMouseDown(&e));
  // Let go once the arrow has scrolled five steps.
  fiveSteps = ScratchFolder("ui_gui") + "/five-steps";
  unlink(fiveSteps.c_str());
  Later(AwaitFile(fiveSteps, "the fifth step of the held arrow") + "; xdotool mouseup 1");
  Point local = e.where;
  GlobalToLocal(&local);
  ControlHandle hit = nullptr;
  ASSERT_EQ(FindControl(local, w, &hit), inDownButton);
  actionCalls = 0;
  actionStep = 1;
  EXPECT_EQ(TrackControl(hit, local, CountingUntilFive), inDownButton);
  EXPECT_GE(actionCalls, 5);
  EXPECT_EQ(GetControlValue(c), actionCalls);
  DisposeWindow(w);
}

int exposes;
void ForeignExpose(Widget, XtPointer, XtPointer) { exposes++; }
UInt32 dialogDeadline;
Boolean EndAfterDeadline(DialogPtr, EventRecord *, short *item) {
  if (exposes == 0 && SInt32(dialogDeadline - TickCount()) > 0) return false;
  *item = 2;
  return true;
}

TEST_F(UiOnX, AForeignWindowRedrawsWhileADialogWaits) {
  Widget shell = XtVaCreatePopupShell("view", topLevelShellWidgetClass, GetApplicationShell(), XtNx, 900, XtNy,
                                      500, XtNwidth, 150, XtNheight, 100, NULL);
  Widget view = XtVaCreateManagedWidget("GLdrawingArea", xmDrawingAreaWidgetClass, shell, XtNwidth, 150,
                                        XtNheight, 100, NULL);
  XtAddCallback(view, XmNexposeCallback, ForeignExpose, nullptr);
  XtPopup(shell, XtGrabNone);
  SettleShown(XtWindow(view));
  DialogPtr d = GetNewDialog(300, nullptr, reinterpret_cast<WindowPtr>(-1));
  ASSERT_NE(d, nullptr);
  ShowWindow(d);
  exposes = 0;
  Window id = XtWindow(shell);
  const Rect &bounds = d->portRect;
  Later(AwaitWindow("dialog", {"dialog", "window", "", bounds.right - bounds.left, bounds.bottom - bounds.top}) +
        "; xdotool windowunmap " + std::to_string(id) + " windowmap " + std::to_string(id));
  dialogDeadline = TickCount() + 3600;
  short hit = 0;
  ModalDialog(EndAfterDeadline, &hit);
  EXPECT_EQ(hit, 2);
  EXPECT_GT(exposes, 0) << "the foreign window was not redrawn inside ModalDialog";
  DisposeDialog(d);
  XtDestroyWidget(shell);
}

// What the filter below saw of the keyboard: the dialog's window and the one
// a command brings forward, and where X had the keyboard right after the
// command and once the dialog stood in front again.
struct ForwardWhileModal {
  Window dialogArea = 0, dialogShell = 0, forwardShell = 0;
  WindowPtr forward = nullptr;
  int step = 0;  // 0 until the dialog holds the keyboard, 1 until it is in front again, 2 done
  Window afterCommand = 0, afterRestack = 0;
  UInt32 deadline = 0;
} forwardWhileModal;

Window KeyboardWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  return focus;
}

// Of the two top-level windows, a stands in front of b as X shows them.
bool InFrontOf(Window a, Window b) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count)) return false;
  int at = -1, bAt = -1;
  for (unsigned i = 0; i < count; i++) {
    if (children[i] == a) at = int(i);
    if (children[i] == b) bAt = int(i);
  }
  if (children) XFree(children);
  return at > bAt && bAt >= 0;
}

// Once the dialog holds the keyboard, the window is brought forward as a
// command of the program's would (SelectWindow); the dialog ends once X
// shows it in front of that window again, or at the test's limit.
Boolean BringAWindowForward(DialogPtr, EventRecord *, short *item) {
  ForwardWhileModal &f = forwardWhileModal;
  if (SInt32(f.deadline - TickCount()) <= 0) f.step = 2;
  if (f.step == 0) {
    const Window focus = KeyboardWindow();
    if (focus != f.dialogArea && focus != f.dialogShell) return false;
    SelectWindow(f.forward);
    XSync(display(), False);
    f.afterCommand = KeyboardWindow();
    f.step = 1;
    return false;
  }
  if (f.step == 1) {
    if (!InFrontOf(f.dialogShell, f.forwardShell)) return false;
    f.afterRestack = KeyboardWindow();
    f.step = 2;
  }
  *item = 2;
  return true;
}

// A window the program brings forward while a modal dialog runs (a command
// carried out meanwhile): the dialog keeps the keyboard it took as it came
// up, and stays in front.
TEST_F(UiOnX, AWindowBroughtForwardWhileADialogRunsLeavesItTheKeyboard) {
  ForwardWhileModal &f = forwardWhileModal;
  f = ForwardWhileModal{};
  Rect bounds = {100, 600, 300, 900};
  f.forward = NewCWindow(nullptr, &bounds, PStr("Behind"), true, documentProc, reinterpret_cast<WindowPtr>(-1),
                         false, 0);
  ASSERT_NE(f.forward, nullptr);
  DialogPtr d = GetNewDialog(300, nullptr, reinterpret_cast<WindowPtr>(-1));
  ASSERT_NE(d, nullptr);
  ShowWindow(d);
  f.dialogArea = XtWindow(GetMacWindowWidget(d));
  f.dialogShell = ShellWindowOf(GetMacWindowWidget(d));
  f.forwardShell = ShellWindowOf(GetMacWindowWidget(f.forward));
  ASSERT_NE(f.dialogShell, 0u);
  ASSERT_NE(f.forwardShell, 0u);
  f.deadline = TickCount() + 60 * 120;
  short hit = 0;
  ModalDialog(BringAWindowForward, &hit);
  EXPECT_EQ(hit, 2);
  ASSERT_EQ(f.step, 2);
  ASSERT_NE(f.afterCommand, 0u) << "the dialog never held the keyboard";
  EXPECT_TRUE(f.afterCommand == f.dialogArea || f.afterCommand == f.dialogShell)
      << "the window brought forward took the keyboard from the dialog";
  ASSERT_NE(f.afterRestack, 0u) << "the dialog did not come in front again";
  EXPECT_TRUE(f.afterRestack == f.dialogArea || f.afterRestack == f.dialogShell)
      << "the dialog in front again has not the keyboard";
  DisposeDialog(d);
  DisposeWindow(f.forward);
}

}  // namespace
