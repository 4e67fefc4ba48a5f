// The window in front and the keyboard under a window manager (on an Xvfb of
// the test's own): File > Close acts on the window the manager brought
// forward (twm raises a window on a click on its title bar, metacity on any
// click) and, after a dialog, on the window that was in front before it
// (openbox and metacity raise the dialog's owner with it, metacity late
// when it lets go of the dialog late), on a window the Wind menu brought
// forward, on the windows in front after File > Save > Picture… raised the
// view (X stacking their frames as before), on the layer after a click in the 3D view, and as Alt-W typed over
// the view; dialogs, alerts and the chooser are told to X as modal dialogs
// of the tool window; and a modal dialog takes the keys while the pointer
// rests off it under twm's focus that follows the pointer, and after a
// click on the desktop under openbox.  A window the manager minimized is
// no front window, and the Wind menu shows it again in front; one the
// manager shows again (a task bar, twm's icon, Show Desktop) takes the place
// X gives it; a load log opened from the chooser comes up in front with
// the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/ownserver.h"
#include "support/windowwatch.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_FRONT_WINDOW_DISPLAY";
constexpr char kServer[] = "-screen 0 1280x1024x24 +extension GLX";
constexpr short kOpenItem = 1, kCloseItem = 11, kAddCTerminalOxygensItem = 5, kHBondThresholdItem = 19;
constexpr short kOpenMmcifItem = 2, kAlignItem = 3, kRamachandranItem = 6, kSaveItem = 16, kSavePictureItem = 13;
constexpr short kPovSceneItem = 14;

// This test again in a process on a display of its own, where the window
// manager can take the screen; true in that inner run.
bool InOwnProcess() { return InOwnDisplayProcess(kOwnDisplay, kServer); }

std::string Copied(const std::string &folder, const char *name) {
  std::ifstream in(FixturePath(name));
  std::ofstream(folder + "/" + name) << in.rdbuf();
  return name;
}

// File > Close, then waits until the menu lets go (Close holds it for 90
// ticks: a press meanwhile would be lost) and the program rests; whether
// the window went.
bool FileCloseClosed(const std::string &window) {
  ChooseMenuItem(kFileMenu, kCloseItem);
  const bool closed = WaitUntil([&] { return !WindowViewable(window); }, 30.0);
  EXPECT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0)) << "the File menu stayed lit";
  WaitForProgramIdle();
  return closed;
}

// The Align window, then the Ramachandran Plot, each from the Wind menu
// once the program rests; "" for one that did not come.
void OpenAlignThenPlot(std::string *align, std::string *plot) {
  WaitForProgramIdle();
  ChooseMenuItem(kWindowMenu, kAlignItem);
  *align = FindWindowNamed("Align");
  WaitForProgramIdle();
  ChooseMenuItem(kWindowMenu, kRamachandranItem);
  *plot = FindWindowNamed("Ramachandran Plot");
  WaitForProgramIdle();
}

// The program on a copy of 1ubq.pdb under the window manager, in folders of
// the tag's, its load log closed.
struct Started {
  std::unique_ptr<WindowManagerRun> wm;
  ProgramRun run;
  std::string file, tools, view;
};

void StartOnUbiquitin(const std::string &tag, WindowManagerKind manager, Started *s) {
  const std::string folder = ScratchFolder(tag), user = ScratchFolder(tag + "_user");
  s->file = folder + "/" + Copied(folder, "1ubq.pdb");
  s->wm = std::make_unique<WindowManagerRun>(manager, folder);
  ASSERT_GT(s->wm->pid, 0) << WindowManagerName(manager) << " did not start";
  InitDefaultsForThisDisplay();
  s->run = StartWithSettings(user, {s->file}, folder);
  ASSERT_GT(s->run.pid, 0) << "no tool window, or the splash stayed";
  s->tools = FindWindowNamed("Celvane");
  s->view = GraphicWindow();
  ASSERT_NE(s->view, "") << "no 3D view";
  // Some desktops put it over the button that opens the text window.
  ASSERT_TRUE(CloseLoadLogWindow()) << "no load log, or File > Close left it";
}

// How the user brings the tool window forward.
enum class Raise { kRequest, kTitleClick, kContentClick };
struct FrontCase {
  const char *name;
  WindowManagerKind manager;
  Raise raise;
};

class FrontWindowOnX : public testing::TestWithParam<FrontCase> {};

// Two files opened through File > Open, each leaving its load log in front,
// and the current layer edited; the window manager then brings the tool
// window forward: File > Close closes the current layer (asking first about
// the edit), not a load log the manager put behind the tool window.
TEST_P(FrontWindowOnX, FileCloseClosesTheLayerOnceTheToolWindowWasRaised) {
  if (!InOwnProcess()) return;
  const FrontCase &c = GetParam();
  const std::string tag = std::string("front_gui_") + c.name;
  const std::string folder = ScratchFolder(tag), user = ScratchFolder(tag + "_user");
  const std::string files[] = {Copied(folder, "1ubq.pdb"), Copied(folder, "il2.pdb")};
  const WindowManagerRun wm(c.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(c.manager) << " did not start";

  InitDefaultsForThisDisplay();
  ProgramRun run = StartWithSettings(user, {}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string tools = FindWindowNamed("Celvane");
  for (size_t k = 0; k < 2; k++) {
    WaitForProgramIdle();
    ChooseMenuItem(kFileMenu, kOpenItem);
    ASSERT_TRUE(WaitUntil([] { return WindowShown("Open"); }, 60.0)) << "File > Open showed no chooser";
    WaitForProgramIdle();
    ASSERT_TRUE(OpenFromChooser(folder, files[k])) << files[k] << " is not in the chooser";
    ASSERT_TRUE(WaitUntil([&] { return LoadLogWindows().size() == k + 1; }, 120.0)) << files[k] << ": no load log";
  }
  WaitForProgramIdle();
  ChooseMenuItem(kBuildMenu, kAddCTerminalOxygensItem);  // il2, the current layer, is edited
  WaitForProgramIdle();
  std::vector<std::string> shown = LoadLogWindows();
  shown.push_back(tools);
  ASSERT_NE(FrontmostOf(shown), tools) << "the tool window was in front before the raise";

  const WindowPlace frame = FramePlaceOf(tools), content = PlaceOf(tools);
  switch (c.raise) {
    case Raise::kRequest:
      // twm set to move a window by its title bar raises it only along with
      // a move, which reaches the program as one; a raise it does at another
      // program's request (a pager's, a script's) does not.
      Shell("xdotool windowraise " + tools);
      break;
    case Raise::kTitleClick:
      ASSERT_GT(content.y - frame.y, 8) << "the tool window has no title bar to click";
      ClickAt(frame.x + frame.width / 2, frame.y + (content.y - frame.y) / 2, tools);
      break;
    case Raise::kContentClick:
      // Right of the buttons, where a click does nothing in the program.
      ClickIn(tools, content.width - 30, content.height / 2);
      break;
  }
  ASSERT_TRUE(WaitUntil([&] { return FrontmostOf(shown) == tools; }, 30.0))
      << WindowManagerName(c.manager) << " did not raise the tool window";
  WaitForProgramIdle();

  ChooseMenuItem(kFileMenu, kCloseItem);
  EXPECT_TRUE(WaitUntil([] { return AnswerDontSave(); }, 30.0))
      << "File > Close did not ask about the edited layer: it acted on a window behind the tool window";
  // Close holds the menu for 90 ticks: a press meanwhile would be lost.
  ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
  WaitForProgramIdle();
  EXPECT_EQ(LoadLogWindows().size(), 2u) << "File > Close closed a load log behind the tool window";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, FrontWindowOnX,
                         testing::Values(FrontCase{"TwmRaiseRequest", WindowManagerKind::kTwm, Raise::kRequest},
                                         FrontCase{"MetacityTitleClick", WindowManagerKind::kMetacity,
                                                   Raise::kTitleClick},
                                         FrontCase{"MetacityContentClick", WindowManagerKind::kMetacity,
                                                   Raise::kContentClick}),
                         [](const testing::TestParamInfo<FrontCase> &p) { return std::string(p.param.name); });

// What xprop reads of the window's property name ("" when it has none).
std::string PropertyOf(const std::string &window, const char *name) {
  const std::string line = Shell("xprop -id " + window + " " + name);
  return line.find("not found") == std::string::npos && line.find("no such atom") == std::string::npos ? line : "";
}

// The window WM_TRANSIENT_FOR names, as xdotool gives ids ("" for none).
std::string TransientOwnerOf(const std::string &window) {
  const std::string line = PropertyOf(window, "WM_TRANSIENT_FOR");
  const size_t hash = line.find('#');
  return hash == std::string::npos ? "" : std::to_string(strtoul(line.c_str() + hash + 1, nullptr, 16));
}

// A dialog, an alert and the Open chooser as the user brings them up from
// the menus, each with the key that closes it (the message alert has OK
// alone: Return).
struct ModalCase {
  const char *name;
  std::function<std::string()> open;  // its window, "" when none came
  const char *key;
};

const std::vector<ModalCase> &Modals() {
  static const std::vector<ModalCase> modals = {
      {"the H-bond threshold dialog",
       [] { ChooseMenuItem(kPrefsMenu, kHBondThresholdItem); return FindWindowNamed("H-bond detection threshold"); },
       "Escape"},
      {"the message alert",
       [] {
         ChooseMenuItem(kFileMenu, kOpenMmcifItem);
         std::string alert;
         WaitUntil([&] { return !(alert = MessageAlertWindow()).empty(); }, 60.0);
         return alert;
       },
       "Return"},
      {"the Open chooser", [] { ChooseMenuItem(kFileMenu, kOpenItem); return FindWindowNamed("Open"); }, "Escape"},
  };
  return modals;
}

// A window of the program holds the keyboard (a text window of the layer's
// file, the Ramachandran Plot, the Align window) when a dialog, an alert or
// the Open chooser comes up and goes again: each is a modal dialog of the
// tool window to X, and afterwards the window that had the keyboard is in
// front again (openbox and metacity raise the tool window, the dialog's
// owner, with the dialog and leave it above), so File > Close closes that
// window and not the layer.  The first case that fails ends the run.
class FrontAfterDialogOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(FrontAfterDialogOnX, DialogsAreModalToXAndLeaveTheWindowThatHadTheKeyboardInFront) {
  if (!InOwnProcess()) return;
  Started s;
  ASSERT_NO_FATAL_FAILURE(StartOnUbiquitin("front_dialog_gui_" + WindowManagerWord(GetParam()), GetParam(), &s));
  const std::string &tools = s.tools, &view = s.view, &file = s.file;
  const char *kViewTitle = "Celvane accellerated with OpenGL";

  const struct {
    const char *name;
    std::function<std::string()> open;
  } holders[] = {
      // The button left of the layer's name, below the tools.
      {"a text window", [&] { ClickIn(tools, 25, 45); return FindWindowNamed(file); }},
      {"the Ramachandran Plot",
       [] { ChooseMenuItem(kWindowMenu, kRamachandranItem); return FindWindowNamed("Ramachandran Plot"); }},
      {"the Align window", [] { ChooseMenuItem(kWindowMenu, kAlignItem); return FindWindowNamed("Align"); }},
  };
  for (const auto &holder : holders)
    for (const ModalCase &modal : Modals()) {
      SCOPED_TRACE(std::string(holder.name) + ", " + modal.name);
      WaitForProgramIdle();
      const std::string window = holder.open();
      ASSERT_NE(window, "") << "it did not open";
      WaitForProgramIdle();
      const std::string focus = KeyboardFocus();
      ASSERT_EQ(FrontmostOf({tools, view, window}), window) << "it did not open in front";

      const std::string dialog = modal.open();
      ASSERT_NE(dialog, "") << "it did not come up";
      WaitForProgramIdle();
      ASSERT_EQ(TransientOwnerOf(dialog), tools) << "not transient for the tool window";
      const std::string type = PropertyOf(dialog, "_NET_WM_WINDOW_TYPE"), state = PropertyOf(dialog, "_NET_WM_STATE");
      ASSERT_NE(type.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << "not typed a dialog: " << type;
      ASSERT_NE(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << "not stated modal: " << state;
      Shell(std::string("xdotool key ") + modal.key);
      ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(dialog); }, 30.0)) << modal.key << " did not close it";
      WaitForProgramIdle();
      ASSERT_TRUE(WaitUntil([&] { return KeyboardFocus() == focus; }, 10.0)) << "the keyboard did not come back";
      ASSERT_TRUE(WaitUntil([&] { return FrontmostOf({tools, view, window}) == window; }, 10.0))
          << "window " << FrontmostOf({tools, view, window}) << " stands in front of it";

      ChooseMenuItem(kFileMenu, kCloseItem);
      ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(window); }, 30.0)) << "File > Close left it open";
      // Close holds the menu for 90 ticks: a press meanwhile would be lost.
      ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
      WaitForProgramIdle();
      ASSERT_TRUE(WindowShown(kViewTitle)) << "File > Close closed the layer";
    }
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, FrontAfterDialogOnX,
                         testing::Values(WindowManagerKind::kOpenbox, WindowManagerKind::kMetacity),
                         [](const testing::TestParamInfo<WindowManagerKind> &p) {
                           return WindowManagerWord(p.param);
                         });

// The File menu's items that bring up a modal window (the Open chooser, a
// message alert), with the key that closes it.
struct FileModal {
  short item;
  const char *key;
};
constexpr FileModal kFileModals[] = {{kOpenItem, "Escape"}, {kOpenMmcifItem, "Return"}, {3, "Return"}, {4, "Escape"}};

// The modal window the File item brought up, "" when none came.
std::string FileModalWindow(const FileModal &m) {
  if (std::string(m.key) == "Escape") return FindWindowNamed("Open");
  std::string alert;
  WaitUntil([&] { return !(alert = MessageAlertWindow()).empty(); }, 60.0);
  return alert;
}

// How the dialog of a case comes up: from its menu with a press dragged to
// the item (each of Modals() in turn), or by clicks on a File item that lies
// over the tool window, where twm, its focus following the pointer, gives
// the tool window the keyboard as the menu goes.  The window manager may be
// stopped while the dialog goes, its late raise and choice of a window
// coming seconds after, or for half a second as the first Close goes, its
// choice of a window for the keyboard coming that late.
struct TwoWindowsCase {
  const char *name;
  WindowManagerKind manager;
  const char *server;
  bool overToolWindow;
  bool managerStopped = false;
  bool managerStoppedAtClose = false;
};

class TwoWindowsAfterDialogOnX : public testing::TestWithParam<TwoWindowsCase> {};

// The Align window and the Ramachandran Plot opened over the tool window,
// a dialog, then File > Close twice: the plot closes, then the Align
// window, and the layer stays; after the dialog both stand in front of the
// tool window as before it, and the keyboard is back with the plot, then
// with the Align window once the plot has closed.
TEST_P(TwoWindowsAfterDialogOnX, FileCloseTwiceClosesBothWindowsAndLeavesTheLayer) {
  const TwoWindowsCase &c = GetParam();
  if (!InOwnDisplayProcess(kOwnDisplay, c.server)) return;
  Started s;
  ASSERT_NO_FATAL_FAILURE(StartOnUbiquitin(std::string("front_two_gui_") + c.name, c.manager, &s));
  const std::string &tools = s.tools, &view = s.view;

  std::vector<ModalCase> modals;
  if (!c.overToolWindow) {
    modals = Modals();
  } else {
    const WindowPlace frame = FramePlaceOf(tools);
    for (const FileModal &m : kFileModals) {
      Rect row{};
      ASSERT_TRUE(MenuItemPlace(kFileMenu, m.item, &row));
      const int h = row.left + 30, v = (row.top + row.bottom) / 2;
      if (h < frame.x || h >= frame.x + frame.width || v < frame.y || v >= frame.y + frame.height) continue;
      modals.push_back({"a File item over the tool window", [m] { ClickMenuItem(kFileMenu, m.item); return FileModalWindow(m); },
                        m.key});
      break;
    }
    ASSERT_FALSE(modals.empty()) << "no File item that brings up a chooser or an alert lies over the tool window";
  }
  for (const ModalCase &modal : modals) {
    SCOPED_TRACE(modal.name);
    std::string align, plot;
    OpenAlignThenPlot(&align, &plot);
    ASSERT_NE(align, "") << "no Align window";
    ASSERT_NE(plot, "") << "no Ramachandran Plot";
    const std::vector<std::string> before = StackingOf({tools, align, plot});
    ASSERT_EQ(before, (std::vector<std::string>{tools, align, plot})) << "they did not open over the tool window";

    const std::string dialog = modal.open();
    ASSERT_NE(dialog, "") << "it did not come up";
    WaitForProgramIdle();
    if (c.managerStopped) kill(s.wm->pid, SIGSTOP);
    Shell(std::string("xdotool key ") + modal.key);
    const bool closed = WaitUntil([&] { return !WindowViewable(dialog); }, 30.0);
    WaitForProgramIdle();
    if (c.managerStopped) {
      // Stopped for longer than the program waits for a manager's choice
      // that follows the keyboard given back.
      sleep(3);
      kill(s.wm->pid, SIGCONT);
      WaitForProgramIdle();
    }
    ASSERT_TRUE(closed) << modal.key << " did not close it";
    if (!c.overToolWindow) {
      EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the keyboard did not come back";
    }
    EXPECT_TRUE(WaitUntil([&] { return StackingOf({tools, align, plot}) == before; }, 10.0))
        << "the windows do not stand as before the dialog";

    for (const std::string &window : {plot, align}) {
      const bool stopped = c.managerStoppedAtClose && window == plot;
      if (stopped) kill(s.wm->pid, SIGSTOP);
      ChooseMenuItem(kFileMenu, kCloseItem);
      const bool gone = WaitUntil([&] { return !WindowViewable(window); }, 30.0);
      if (stopped) {
        usleep(500000);
        kill(s.wm->pid, SIGCONT);
      }
      ASSERT_TRUE(gone) << "File > Close left " << (window == plot ? "the plot" : "the Align window") << " open";
      // Close holds the menu for 90 ticks: a press meanwhile would be lost.
      ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
      WaitForProgramIdle();
      ASSERT_TRUE(WindowViewable(view)) << "File > Close closed the layer";
      // The window left in front takes the keyboard (fluxbox hands it to
      // the dialog's owner, first in its own history).
      if (window == plot && !c.overToolWindow) {
        EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(align); }, 10.0))
            << "the keyboard went to " << KeyboardFocusDescribed() << ", not to the Align window in front";
      }
    }
  }
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoWindowsAfterDialogOnX,
    testing::Values(TwoWindowsCase{"openbox", WindowManagerKind::kOpenbox, kServer, false},
                    TwoWindowsCase{"metacity", WindowManagerKind::kMetacity, kServer, false},
                    // It raises only the window with the keyboard at a program's asking.
                    TwoWindowsCase{"fluxbox", WindowManagerKind::kFluxbox, kServer, false},
                    TwoWindowsCase{"xfwm4", WindowManagerKind::kXfwm4, kServer, false},
                    TwoWindowsCase{"icewm", WindowManagerKind::kIcewm, kServer, false},
                    TwoWindowsCase{"twmItemOverToolWindow", WindowManagerKind::kTwm, kServer, true},
                    TwoWindowsCase{"openbox1024x768", WindowManagerKind::kOpenbox,
                                   "-screen 0 1024x768x24 +extension GLX", false},
                    TwoWindowsCase{"metacityStoppedWhileTheDialogGoes", WindowManagerKind::kMetacity, kServer, false,
                                   true},
                    TwoWindowsCase{"fluxboxStoppedAsTheFirstCloseGoes", WindowManagerKind::kFluxbox, kServer, false,
                                   false, true}),
    [](const testing::TestParamInfo<TwoWindowsCase> &p) { return std::string(p.param.name); });

// The windows of the 3D view and of the layer's Ramachandran Plot, the
// layer edited (so that closing it asks first): what File > Close acts on
// follows the window the user works in.
//  - The plot in front with the keyboard, Alt-W typed as one burst with the
//    pointer over the view (where keys go to the view, whose Alt keys act
//    as they are let go, after the burst's Alt): the plot closes, and only
//    it.
//  - A click in the view, then Wind > Ramachandran Plot: the plot comes in
//    front and takes the keyboard (where a click gives it: not under twm's
//    focus that follows the pointer); after a dialog File > Close closes it.
//  - A click in the view, the plot and the Align window brought forward,
//    then File > Save > Picture…: the view, raised so that its picture can
//    be read, goes back where it stood, X stacking the frames as before
//    (fluxbox takes each EWMH restack as one below the sibling named), the
//    Align window keeps the keyboard, and File > Close closes it (the plot
//    taking the keyboard), then the plot.
//  - A click in the view (raised over the plot by most managers, not by
//    twm): File > Close acts on the tool window, the usual front window
//    while the user works in the view, and asks about the edited layer.
class ViewAndFrontWindowOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(ViewAndFrontWindowOnX, FileCloseActsOnTheWindowTheUserWorksIn) {
  if (!InOwnProcess()) return;
  const WindowManagerKind manager = GetParam();
  const bool focusFollowsPointer = manager == WindowManagerKind::kTwm;
  Started s;
  ASSERT_NO_FATAL_FAILURE(StartOnUbiquitin("front_view_gui_" + WindowManagerWord(manager), manager, &s));
  const std::string &tools = s.tools, &view = s.view, panel = FindWindowNamed("Control Panel");
  WaitForProgramIdle();
  ChooseMenuItem(kBuildMenu, kAddCTerminalOxygensItem);
  WaitForProgramIdle();

  auto openPlot = [&] {
    ChooseMenuItem(kWindowMenu, kRamachandranItem);
    const std::string plot = FindWindowNamed("Ramachandran Plot");
    WaitForProgramIdle();
    return plot;
  };
  // A point of the view (its own coordinates) beside the windows, and the
  // plot when one is given.
  auto viewPoint = [&](const std::string &plot, int *h, int *v) {
    int x = 0, y = 0;
    std::vector<std::string> covering = {tools, panel};
    if (!plot.empty()) covering.push_back(plot);
    EXPECT_TRUE(PointOnViewBeside(view, covering, &x, &y)) << "the windows cover the view";
    const WindowPlace place = PlaceOf(view);
    *h = x - place.x;
    *v = y - place.y;
  };
  auto clickInTheView = [&](const std::string &plot) {
    int h = 0, v = 0;
    viewPoint(plot, &h, &v);
    ClickIn(view, h, v);
  };
  auto fileCloseDone = [] {
    // Close holds the menu for 90 ticks: a press meanwhile would be lost.
    EXPECT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
    WaitForProgramIdle();
  };
  // The plot opened, then a click in the view beside it ("" when no plot came).
  auto plotThenAClickInTheView = [&] {
    const std::string plot = openPlot();
    if (plot.empty()) return plot;
    clickInTheView(plot);
    return plot;
  };
  // File > Close, chosen `how`, closed the plot and nothing else: true
  // while the layer's view is up.
  auto closedThePlotAlone = [&](const std::string &plot, const std::string &how) {
    EXPECT_TRUE(WaitUntil([&] { return !WindowViewable(plot); }, 30.0)) << how << " left the plot open";
    fileCloseDone();
    EXPECT_FALSE(AnswerDontSave()) << how << " asked about the layer";
    return WindowViewable(view);
  };

  {
    SCOPED_TRACE("Alt-W over the view");
    const std::string plot = openPlot();
    ASSERT_NE(plot, "") << "no Ramachandran Plot";
    if (!focusFollowsPointer) {
      ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";
    }
    int h = 0, v = 0;
    viewPoint(plot, &h, &v);
    KeysIn(view, h, v, "key alt+w");
    ASSERT_TRUE(closedThePlotAlone(plot, "Alt-W over the view")) << "Alt-W closed the layer";
  }
  {
    SCOPED_TRACE("a click in the view, then Wind > Ramachandran Plot");
    const std::string plot = plotThenAClickInTheView();
    ASSERT_NE(plot, "") << "no Ramachandran Plot";
    ChooseMenuItem(kWindowMenu, kRamachandranItem);
    WaitForProgramIdle();
    EXPECT_TRUE(WaitUntil([&] { return FrontmostOf({tools, view, plot}) == plot; }, 10.0))
        << "the plot did not come in front";
    if (!focusFollowsPointer) {
      EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";
    }
    const ModalCase &dialog = Modals().front();
    const std::string shown = dialog.open();
    ASSERT_NE(shown, "") << "no " << dialog.name;
    WaitForProgramIdle();
    Shell(std::string("xdotool key ") + dialog.key);
    ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(shown); }, 30.0)) << dialog.key << " left the dialog up";
    WaitForProgramIdle();
    ChooseMenuItem(kFileMenu, kCloseItem);
    ASSERT_TRUE(closedThePlotAlone(plot, "File > Close")) << "File > Close closed the layer";
  }
  {
    SCOPED_TRACE("the plot and the Align window in front, then File > Save > Picture…");
    // A click in the view first: a manager that gives a window it raises
    // the keyboard (xfwm4) would give it to the view raised for its picture.
    clickInTheView("");
    const std::string plot = openPlot();
    ASSERT_NE(plot, "") << "no Ramachandran Plot";
    ChooseMenuItem(kWindowMenu, kAlignItem);
    const std::string align = FindWindowNamed("Align");
    ASSERT_NE(align, "") << "no Align window";
    WaitForProgramIdle();
    if (!focusFollowsPointer) {
      ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(align); }, 10.0)) << "the Align window did not take the keyboard";
    }
    // X's own stacking of the frames, not the manager's list of it.
    const std::vector<std::string> ours = {tools, view, panel, plot, align};
    const std::vector<std::string> before = StackingOf(ours);
    ASSERT_EQ(before.back(), align) << "the Align window did not open in front";
    const std::string picture = s.file.substr(0, s.file.rfind('/')) + "/view.tga";
    ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSavePictureItem);
    const std::string save = FindWindowNamed("Save");
    ASSERT_NE(save, "") << "no chooser";
    KeysIn(save, 200, 270, "type --delay 30 view.tga");
    Shell("xdotool key Return");
    ASSERT_TRUE(WaitUntil([&] { return access(picture.c_str(), F_OK) == 0; }, 60.0)) << "no " << picture;
    WaitForProgramIdle();
    auto named = [&](const std::vector<std::string> &order) {
      const char *names[] = {"tool window", "view", "Control Panel", "plot", "Align"};
      std::string text;
      for (const std::string &id : order)
        for (size_t k = 0; k < ours.size(); k++)
          if (ours[k] == id) text += std::string(text.empty() ? "" : ", ") + names[k];
      return text;
    };
    EXPECT_TRUE(WaitUntil([&] { return StackingOf(ours) == before; }, 10.0))
        << "X stacks the windows (back to front) " << named(StackingOf(ours)) << ", before the picture "
        << named(before);
    if (!focusFollowsPointer) {
      EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(align); }, 10.0))
          << "the Align window lost the keyboard to " << KeyboardFocusDescribed();
    }
    // Each File > Close closes the window in front and lit, and only it.
    for (const std::string &window : {align, plot}) {
      const std::string other = window == align ? plot : align;
      ChooseMenuItem(kFileMenu, kCloseItem);
      EXPECT_TRUE(WaitUntil([&] { return !WindowViewable(window); }, 30.0))
          << "File > Close left " << (window == align ? "the Align window" : "the plot") << " open";
      fileCloseDone();
      EXPECT_FALSE(AnswerDontSave()) << "File > Close asked about the layer";
      ASSERT_TRUE(WindowViewable(view)) << "File > Close closed the layer";
      if (window == align) {
        EXPECT_TRUE(WindowViewable(other)) << "File > Close closed the plot behind the Align window";
        if (!focusFollowsPointer) {
          EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0))
              << "the keyboard went to " << KeyboardFocusDescribed() << ", not to the plot in front";
        }
      }
    }
  }
  {
    SCOPED_TRACE("a click in the view, then File > Close");
    const std::string plot = plotThenAClickInTheView();
    ASSERT_NE(plot, "") << "no Ramachandran Plot";
    ChooseMenuItem(kFileMenu, kCloseItem);
    // Asked while the plot is still up: File > Close acted on the layer.
    EXPECT_TRUE(WaitUntil([&] { return WindowViewable(plot) && AnswerDontSave(); }, 30.0))
        << "File > Close did not ask about the edited layer: it acted on the plot behind the view";
    fileCloseDone();
    EXPECT_TRUE(WaitUntil([&] { return !WindowViewable(view); }, 30.0)) << "the layer stayed";
  }
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, ViewAndFrontWindowOnX, testing::ValuesIn(kDesktopWindowManagers),
                         [](const testing::TestParamInfo<WindowManagerKind> &p) {
                           return WindowManagerWord(p.param);
                         });

// How the user shows a minimized window again.
enum class ShowAgain {
  kWindMenu,     // Wind > its name
  kTaskBar,      // its task-bar button, as xfce4-panel's task list or a pager asks (_NET_ACTIVE_WINDOW)
  kIcon,         // a click on twm's icon of it
  kShowDesktop,  // Show Desktop pressed twice: every window minimized, then shown again
};
struct MinimizedCase {
  const char *name;
  WindowManagerKind manager;
  ShowAgain how;
};

// The Align window, then the Ramachandran Plot in front; the plot
// minimized as the window manager's button does it (xdotool sends what a
// pager sends): it is no front window then, so the keyboard goes to the
// Align window, in front of those shown.  Then, by the case:
//  - File > Close closes the Align window and not the hidden plot; Wind >
//    Ramachandran Plot shows the plot again, the same window, in front with
//    the keyboard, and File > Close closes it;
//  - the tool window brought forward (its title clicked; raised as a pager
//    asks under twm, whose title bar only moves), then the plot shown again by
//    the manager (its task-bar button, its icon): X shows it in front with
//    the keyboard, and File > Close closes it and nothing else;
//  - Show Desktop pressed twice, the manager putting the windows back in an
//    order of its own: File > Close closes each window X shows in front in
//    turn, and once the tool window (or its view) is in front, the layer.
// Each window shown again stands where it stood before (openbox grows its
// frame from the task bar's place as it shows it).
class MinimizedWindowOnX : public testing::TestWithParam<MinimizedCase> {};

TEST_P(MinimizedWindowOnX, AMinimizedWindowIsNoFrontWindowAndTakesItsPlaceAsShownAgain) {
  if (!InOwnProcess()) return;
  const MinimizedCase &c = GetParam();
  const bool focusFollowsPointer = c.manager == WindowManagerKind::kTwm;
  Started s;
  ASSERT_NO_FATAL_FAILURE(StartOnUbiquitin(std::string("front_minimized_gui_") + c.name, c.manager, &s));
  const std::string &tools = s.tools, &view = s.view, panel = FindWindowNamed("Control Panel");
  auto fileClose = [&](const std::string &window, const char *name) {
    EXPECT_TRUE(FileCloseClosed(window)) << "File > Close left " << name << " open";
    return WindowViewable(view);
  };
  std::string align, plot;
  OpenAlignThenPlot(&align, &plot);
  ASSERT_NE(align, "") << "no Align window";
  ASSERT_NE(plot, "") << "no Ramachandran Plot";
  if (!focusFollowsPointer) {
    ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";
  }
  const std::vector<std::string> ours = {tools, view, panel, align, plot};
  auto named = [&](const std::string &id) {
    const char *names[] = {"the tool window", "the view", "the Control Panel", "the Align window", "the plot"};
    for (size_t k = 0; k < ours.size(); k++)
      if (ours[k] == id) return std::string(names[k]);
    return "window " + id;
  };

  // Shown again, a window stands where it stood: nothing the program did not
  // ask moves it.
  auto placesOf = [&](const std::vector<std::string> &windows) {
    std::vector<std::string> places;
    for (const std::string &w : windows) {
      const WindowPlace p = PlaceOf(w);
      places.push_back(named(w) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    return places;
  };
  if (c.how == ShowAgain::kShowDesktop) {
    const std::vector<std::string> before = placesOf(ours);
    AskShowingDesktop(true);
    ASSERT_TRUE(WaitUntil([&] { return StackingOf(ours).empty(); }, 30.0)) << "Show Desktop left windows shown";
    WaitForProgramIdle();
    AskShowingDesktop(false);
    ASSERT_TRUE(WaitUntil([&] { return StackingOf(ours).size() == ours.size(); }, 30.0))
        << "Show Desktop pressed again did not show every window";
    WaitForProgramIdle();
    EXPECT_EQ(placesOf(ours), before) << "a window shown again stands elsewhere";
    // Each window X shows in front, with the keyboard, closes in turn.
    for (std::vector<std::string> left = ours;;) {
      const std::string front = FrontmostOf(left);
      SCOPED_TRACE(named(front) + " in front");
      // The view stands for the tool window.
      const bool layer = front == tools || front == view;
      if (!focusFollowsPointer) {
        auto withIt = [&] { return layer ? KeyboardWithin(tools) || KeyboardWithin(view) : KeyboardWithin(front); };
        EXPECT_TRUE(WaitUntil(withIt, 10.0)) << "the keyboard is with " << KeyboardFocusDescribed();
      }
      if (layer) {
        EXPECT_TRUE(FileCloseClosed(view)) << "File > Close left the layer open";
        break;
      }
      ASSERT_TRUE(fileClose(front, "it")) << "File > Close closed the layer";
      for (const std::string &other : left)
        if (other != front) {
          ASSERT_TRUE(WindowViewable(other)) << "File > Close closed " << named(other) << " too";
        }
      left.erase(std::find(left.begin(), left.end(), front));
    }
    EXPECT_EQ(QuitFromFileMenu(s.run), 0);
    return;
  }

  // twm shows an icon of a window it minimizes: the one new on the root.
  const std::vector<std::string> ownBefore = ManagersOwnWindowsShown();
  const std::vector<std::string> plotBefore = placesOf({plot});
  Shell("xdotool windowminimize " + plot);
  ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(plot); }, 30.0)) << "the plot was not minimized";
  WaitForProgramIdle();
  if (!focusFollowsPointer) {
    EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(align); }, 10.0))
        << "the keyboard went to " << KeyboardFocusDescribed() << ", not to the Align window";
  }
  if (c.how == ShowAgain::kWindMenu) {
    ASSERT_TRUE(fileClose(align, "the Align window")) << "File > Close closed the layer";
    ChooseMenuItem(kWindowMenu, kRamachandranItem);
    ASSERT_TRUE(WaitUntil([&] { return WindowViewable(plot); }, 30.0))
        << "Wind > Ramachandran Plot did not show the minimized plot again";
    WaitForProgramIdle();
    EXPECT_EQ(FindWindowNamed("Ramachandran Plot"), plot) << "another plot opened: File > Close closed the hidden one";
  } else {
    std::string icon;
    if (c.how == ShowAgain::kIcon) {
      ASSERT_TRUE(WaitUntil([&] {
        for (const std::string &w : ManagersOwnWindowsShown())
          if (std::find(ownBefore.begin(), ownBefore.end(), w) == ownBefore.end()) icon = w;
        return !icon.empty();
      }, 30.0)) << "no icon of the plot";
    }
    if (focusFollowsPointer) {
      Shell("xdotool windowraise " + tools);  // as a pager asks
    } else {
      ASSERT_NO_FATAL_FAILURE(ClickOnTitleBar(tools));
    }
    ASSERT_TRUE(WaitUntil([&] { return FrontmostOf({tools, align}) == tools; }, 30.0))
        << "the tool window did not come in front of the Align window";
    WaitForProgramIdle();
    if (c.how == ShowAgain::kIcon) {
      const WindowPlace place = PlaceOf(icon);
      ClickAt(place.x + place.width / 2, place.y + place.height / 2, icon);
    } else {
      Shell("xdotool windowactivate " + plot);
    }
    ASSERT_TRUE(WaitUntil([&] { return WindowViewable(plot); }, 30.0)) << "the manager did not show the plot again";
    WaitForProgramIdle();
  }
  EXPECT_EQ(placesOf({plot}), plotBefore) << "the plot shown again stands elsewhere";
  EXPECT_TRUE(WaitUntil([&] { return FrontmostOf(ours) == plot; }, 10.0))
      << "the plot did not come in front: " << named(FrontmostOf(ours)) << " is";
  if (!focusFollowsPointer) {
    EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";
  }
  ASSERT_TRUE(fileClose(plot, "the plot")) << "File > Close closed the layer";
  if (c.how != ShowAgain::kWindMenu) {
    EXPECT_TRUE(WindowViewable(align)) << "File > Close closed the Align window";
  }
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Managers, MinimizedWindowOnX,
    testing::Values(MinimizedCase{"xfwm4", WindowManagerKind::kXfwm4, ShowAgain::kWindMenu},
                    MinimizedCase{"icewm", WindowManagerKind::kIcewm, ShowAgain::kWindMenu},
                    MinimizedCase{"fluxbox", WindowManagerKind::kFluxbox, ShowAgain::kWindMenu},
                    MinimizedCase{"openbox", WindowManagerKind::kOpenbox, ShowAgain::kWindMenu},
                    MinimizedCase{"icewmTaskBar", WindowManagerKind::kIcewm, ShowAgain::kTaskBar},
                    MinimizedCase{"xfwm4TaskList", WindowManagerKind::kXfwm4, ShowAgain::kTaskBar},
                    MinimizedCase{"fluxboxToolbar", WindowManagerKind::kFluxbox, ShowAgain::kTaskBar},
                    // openbox's client list asks as a pager does.
                    MinimizedCase{"openboxClientList", WindowManagerKind::kOpenbox, ShowAgain::kTaskBar},
                    // A pager asks the same under a manager with no task bar of its own.
                    MinimizedCase{"metacityPager", WindowManagerKind::kMetacity, ShowAgain::kTaskBar},
                    MinimizedCase{"twmIcon", WindowManagerKind::kTwm, ShowAgain::kIcon},
                    MinimizedCase{"icewmShowDesktopTwice", WindowManagerKind::kIcewm, ShowAgain::kShowDesktop}),
    [](const testing::TestParamInfo<MinimizedCase> &p) { return std::string(p.param.name); });

// The Align window, then the Ramachandran Plot in front with the keyboard;
// File > Save > Pov-Ray3 Scene…, Render: POV-Ray renders the scene with its
// own preview window (its packaged settings show one), which takes the
// keyboard and goes as the render ends.  The tool window, the job dialog's
// owner, is raised over the plot while the dialog is up (as fluxbox does at
// times).  Then the plot is in front again with the keyboard (fluxbox gave
// it to the tool window), and File > Close closes the plot, then the
// Align window, the keyboard with it between, and the layer stays.
class RenderPreviewOnX : public testing::TestWithParam<WindowManagerKind> {};

TEST_P(RenderPreviewOnX, TheWindowInFrontBeforeARenderIsInFrontWithTheKeyboardOnceItEnds) {
  if (!InOwnProcess()) return;
  const std::string tag = "front_render_gui_" + WindowManagerWord(GetParam());
  const std::string scenes = ScratchFolder(tag + "_pov");
  setenv("QORTA_POV", "povray", 1);
  setenv("QORTA_POV_PATH", scenes.c_str(), 1);
  Started s;
  ASSERT_NO_FATAL_FAILURE(StartOnUbiquitin(tag, GetParam(), &s));
  const std::string &tools = s.tools, &view = s.view, panel = FindWindowNamed("Control Panel");
  std::string align, plot;
  OpenAlignThenPlot(&align, &plot);
  ASSERT_NE(align, "") << "no Align window";
  ASSERT_NE(plot, "") << "no Ramachandran Plot";
  ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0)) << "the plot did not take the keyboard";

  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kPovSceneItem);
  const std::string dialog = FindWindowNamed("POV-Ray Batch Rendering");
  ASSERT_NE(dialog, "") << "no job dialog";
  WaitForProgramIdle();
  // The dialog's owner raised over the plot, as fluxbox raises it at times
  // (not always): the order the dialog found is put back as it goes.
  Shell("xdotool windowraise " + tools);
  ASSERT_TRUE(WaitUntil([&] { return FrontmostOf({tools, align, plot}) == tools; }, 10.0))
      << "the tool window was not raised over the plot";
  WaitForProgramIdle();
  // A small picture, rendered at once: Tab to the width, then the height.
  for (const char *size : {"160", "120"}) KeysIn(dialog, 200, 150, std::string("key Tab type ") + size);
  WaitForProgramIdle();
  KeysIn(dialog, 200, 150, "key Return");
  const std::string picture = scenes + "/1ubq.png";
  ASSERT_TRUE(WaitUntil([&] { return access(picture.c_str(), F_OK) == 0; }, 120.0)) << "POV-Ray made no " << picture;
  // Until POV-Ray has ended, its preview gone.
  WaitForProgramIdle();
  const std::vector<std::string> ours = {tools, view, panel, align, plot};
  EXPECT_TRUE(WaitUntil([&] { return FrontmostOf(ours) == plot; }, 10.0))
      << "window " << FrontmostOf(ours) << " is in front, not the plot " << plot;
  EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(plot); }, 10.0))
      << "the keyboard went to " << KeyboardFocusDescribed() << ", not back to the plot";
  for (const std::string &window : {plot, align}) {
    ASSERT_TRUE(FileCloseClosed(window)) << "File > Close left " << (window == plot ? "the plot" : "the Align window")
                                         << " open";
    ASSERT_TRUE(WindowViewable(view)) << "File > Close closed the layer";
    if (window == plot) {
      EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(align); }, 10.0))
          << "the keyboard went to " << KeyboardFocusDescribed() << ", not to the Align window in front";
    }
  }
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, RenderPreviewOnX, testing::Values(WindowManagerKind::kFluxbox),
                         [](const testing::TestParamInfo<WindowManagerKind> &p) {
                           return WindowManagerWord(p.param);
                         });

// Alt+O with the pointer on the tool window, a file's path typed into the
// chooser and Return, twice (the second load, its data read already, comes
// up within moments of the chooser going): each time the load log comes up
// in front and takes the keyboard, whatever the window manager's own rule
// for new windows (openbox's, on a screen of 1920x1080; twm's keyboard that
// follows the pointer, which rests on the tool window), and File > Close
// closes it.  Between the loads, File > Close may close the Control Panel
// too, as in a session that has run a while: openbox hands the keyboard to
// the tool window without raising it, so the chooser comes and goes with
// the keyboard on a window the 3D view stands above.
struct LoadLogCase {
  const char *name;
  WindowManagerKind manager;
  const char *server;
  bool closePanel;  // after the first load
};

class LoadLogOnX : public testing::TestWithParam<LoadLogCase> {};

TEST_P(LoadLogOnX, TheLoadLogOpenedFromTheChooserTakesTheKeyboard) {
  const LoadLogCase &c = GetParam();
  if (!InOwnDisplayProcess(kOwnDisplay, c.server)) return;
  Started s;
  ASSERT_NO_FATAL_FAILURE(StartOnUbiquitin(std::string("front_loadlog_gui_") + c.name, c.manager, &s));
  const std::string &tools = s.tools, &view = s.view;
  const std::string folder = s.file.substr(0, s.file.rfind('/'));
  const std::string files[] = {folder + "/" + Copied(folder, "il2.pdb"), s.file};
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    WaitForProgramIdle();
    // Right of the buttons, where nothing of the program's answers a click.
    const WindowPlace content = PlaceOf(tools);
    Shell("xdotool mousemove " + std::to_string(content.x + content.width - 30) + " " +
          std::to_string(content.y + content.height / 2));
    Shell("xdotool key alt+o");
    const std::string chooser = FindWindowNamed("Open");
    ASSERT_NE(chooser, "") << "Alt+O showed no chooser";
    WaitForProgramIdle();  // the chooser takes keys once it has drawn
    Shell("xdotool type --delay 30 '" + file + "'");
    Shell("xdotool key Return");
    ASSERT_TRUE(WaitUntil([] { return LoadLogWindows().size() == 1; }, 120.0)) << "no load log";
    const std::string log = LoadLogWindows().front();
    WaitForProgramIdle();
    EXPECT_TRUE(WaitUntil([&] { return KeyboardWithin(log); }, 10.0))
        << "the load log did not take the keyboard: " << KeyboardFocusDescribed() << " has it (the tool window is "
        << tools << ")";
    EXPECT_EQ(FrontmostOf({tools, view, log}), log) << "the load log is not in front";
    ASSERT_TRUE(FileCloseClosed(log)) << "File > Close left the load log open";
    ASSERT_TRUE(WindowViewable(view)) << "File > Close closed a layer";
    if (!c.closePanel || &file != &files[0]) continue;
    const std::string panel = FindWindowNamed("Control Panel");
    ASSERT_NE(panel, "") << "no Control Panel";
    ASSERT_TRUE(FileCloseClosed(panel)) << "File > Close left the Control Panel open";
    ASSERT_TRUE(WaitUntil([&] { return KeyboardWithin(tools); }, 10.0))
        << "the keyboard went to " << KeyboardFocus() << ", not to the tool window, as the Control Panel closed";
    ASSERT_EQ(FrontmostOf({tools, view}), view) << "the tool window came above the 3D view";
  }
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, LoadLogOnX,
                         testing::Values(LoadLogCase{"openbox1920x1080", WindowManagerKind::kOpenbox,
                                                     "-screen 0 1920x1080x24 +extension GLX", false},
                                         LoadLogCase{"openbox1920x1080PanelClosed", WindowManagerKind::kOpenbox,
                                                     "-screen 0 1920x1080x24 +extension GLX", true},
                                         LoadLogCase{"twm", WindowManagerKind::kTwm, kServer, false}),
                         [](const testing::TestParamInfo<LoadLogCase> &p) { return std::string(p.param.name); });

// The H-bond threshold dialog, its menu item left of it, and the pointer
// moved to the desktop: under twm's focus that follows the pointer, resting
// there; under openbox, clicking there (openbox gives the keyboard to a
// window of its own, no other program's).  Tab and a value typed, then
// Return, keep the value; typed again, Esc cancels it.
struct ModalFocusCase {
  const char *name;
  WindowManagerKind manager;
  bool click;  // on the desktop, before the keys
};

class ModalFocusOnX : public testing::TestWithParam<ModalFocusCase> {};

TEST_P(ModalFocusOnX, ReturnAndEscapeReachADialogWithThePointerOffIt) {
  if (!InOwnProcess()) return;
  const ModalFocusCase &c = GetParam();
  const std::string tag = std::string("modalfocus_gui_") + c.name;
  const std::string folder = ScratchFolder(tag), user = ScratchFolder(tag + "_user");
  const WindowManagerRun wm(c.manager, folder);
  ASSERT_GT(wm.pid, 0) << WindowManagerName(c.manager) << " did not start";
  InitDefaultsForThisDisplay();
  ProgramRun run = StartWithSettings(user, {}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const char *kTitle = "H-bond detection threshold";

  const struct {
    const char *typed, *key;
  } answers[] = {{"3.1", "Return"}, {"3.4", "Escape"}};
  for (const auto &a : answers) {
    SCOPED_TRACE(a.key);
    WaitForProgramIdle();
    ChooseMenuItem(kPrefsMenu, kHBondThresholdItem);
    const std::string dialog = FindWindowNamed(kTitle);
    ASSERT_NE(dialog, "") << "no dialog";
    WaitForProgramIdle();
    // The bottom-right corner of the screen: the desktop, off every window.
    if (c.click) ClickAt(1270, 1015);
    // Each key read before the next: Tab moves into the field.
    KeysAt(1270, 1015, "", "key Tab");
    WaitForProgramIdle();
    Shell("xdotool type --delay 50 " + std::string(a.typed));
    WaitForProgramIdle();
    Shell("xdotool key " + std::string(a.key));
    const bool gone = WaitUntil([&] { return !WindowShown(kTitle); }, 30.0);
    EXPECT_TRUE(gone) << a.key << " did not reach the dialog";
    if (!gone) {
      KeysIn(dialog, 150, 150, "key Escape");
      ASSERT_TRUE(WaitUntil([&] { return !WindowShown(kTitle); }, 30.0)) << "the dialog stayed";
    }
  }
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  InitDefaultsForThisDisplay();
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
  EXPECT_DOUBLE_EQ(hbondMaxDistH, 3.1) << "Return did not keep the value, or Esc did not cancel the second";
}

INSTANTIATE_TEST_SUITE_P(Managers, ModalFocusOnX,
                         testing::Values(ModalFocusCase{"twmPointerOff", WindowManagerKind::kTwm, false},
                                         ModalFocusCase{"openboxDesktopClick", WindowManagerKind::kOpenbox, true}),
                         [](const testing::TestParamInfo<ModalFocusCase> &p) { return std::string(p.param.name); });

}  // namespace
