// The real program run as a child under the test's X display.
#include "support/celvanerun.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "Menus.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/activity.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/windowwatch.h"
#include "support/xproxy.h"
#include "toolbox/menus/menus_internal.h"
#include "toolbox/windows/windows_internal.h"

namespace {

// The programs the test started and has not yet seen end: what a wait for
// the program watches.  A window manager or panel the test started beside it
// works on its own time (a task bar's clock every second), so it is no part
// of the program's rest.
std::vector<pid_t> &RunningPrograms() {
  static std::vector<pid_t> pids;
  return pids;
}

void ProgramEnded(pid_t pid) {
  std::vector<pid_t> &pids = RunningPrograms();
  pids.erase(std::remove(pids.begin(), pids.end(), pid), pids.end());
}

}  // namespace

ProcessActivity ProgramsActivity() {
  ProcessActivity all;
  for (pid_t pid : RunningPrograms()) {
    const ProcessActivity one = ActivityOf(pid);
    all.found = all.found || one.found;
    all.running = all.running || one.running;
    all.ticks += one.ticks;
  }
  return all;
}

ProgramRun StartCelvane(const std::string &userFolder, const std::vector<std::string> &args,
                        const std::string &workFolder, const std::string &errorFile) {
  return StartCelvaneFromBase(CELVANE_SOURCE_DIR, userFolder, args, workFolder, errorFile);
}

namespace {

// StartCelvaneFromBase, by the user uid when it is not -1, on the display
// named when one is.
ProgramRun StartRun(const std::string &baseFolder, const std::string &userFolder, const std::vector<std::string> &args,
                    const std::string &workFolder, const std::string &errorFile, uid_t uid,
                    const std::string &display = "") {
  ProgramRun run;
  run.pid = fork();
  if (run.pid == 0) {
    if (uid != uid_t(-1) && (setgroups(0, nullptr) != 0 || setgid(gid_t(uid)) != 0 || setuid(uid) != 0)) _exit(124);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (userFolder.empty()) unsetenv("QORTA_USRSTUFF");
    else setenv("QORTA_USRSTUFF", userFolder.c_str(), 1);
    setenv("QORTA_BASE", baseFolder.c_str(), 1);
    if (!workFolder.empty() && chdir(workFolder.c_str()) != 0) _exit(126);
    if (!errorFile.empty() && !freopen(errorFile.c_str(), "w", stderr)) _exit(125);
    std::string program = std::string(CELVANE_BINARY_DIR) + "/celvane";
    std::vector<char *> argv = {program.data()};
    std::vector<std::string> copies = args;
    for (std::string &a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (run.pid > 0) RunningPrograms().push_back(run.pid);
  return run;
}

}  // namespace

ProgramRun StartCelvaneFromBase(const std::string &baseFolder, const std::string &userFolder,
                                const std::vector<std::string> &args, const std::string &workFolder,
                                const std::string &errorFile) {
  return StartRun(baseFolder, userFolder, args, workFolder, errorFile, uid_t(-1));
}

ProgramRun StartCelvaneAs(uid_t uid, const std::string &userFolder, const std::vector<std::string> &args,
                          const std::string &workFolder) {
  return StartRun(CELVANE_SOURCE_DIR, userFolder, args, workFolder, "", uid);
}

ProgramRun StartCelvaneOn(const std::string &display, const std::string &userFolder,
                          const std::vector<std::string> &args) {
  return StartRun(CELVANE_SOURCE_DIR, userFolder, args, "", "", uid_t(-1), display);
}

int WaitForExit(ProgramRun &run, int seconds) {
  if (run.pid <= 0) return -1;
  const pid_t pid = run.pid;
  // Reaped here: a later call must not signal a pid the system gave away.
  run.pid = -1;
  ProgramEnded(pid);
  for (int i = 0; i < seconds * 10; i++) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(100000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

ProgramRun &ProgramRun::operator=(ProgramRun &&other) noexcept {
  if (this != &other) {
    WaitForExit(*this, 0);
    pid = other.pid;
    other.pid = -1;
  }
  return *this;
}

ProgramRun::~ProgramRun() { WaitForExit(*this, 0); }

bool AnswerDontSave() {
  std::istringstream ids(Shell("xdotool search --onlyvisible --classname '^window$'"));
  for (std::string id; std::getline(ids, id);) {
    if (Shell("xdotool getwindowgeometry " + id).find("340x128") == std::string::npos) continue;
    Shell("xdotool windowraise " + id);
    ClickIn(id, 59, 108);
    return true;
  }
  return false;
}

int QuitFromFileMenu(ProgramRun &run, int *questions) {
  if (questions) *questions = 0;
  ChooseMenuItem(kFileMenu, 19);
  if (run.pid <= 0) return -1;
  // Each edited layer asks first; the run ends once every question is answered.
  for (int i = 0; i < 300; i++) {
    int status = 0;
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
      ProgramEnded(run.pid);
      run.pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    if (i % 10 == 9 && AnswerDontSave() && questions) ++*questions;
    usleep(100000);
  }
  int status = WaitForExit(run, 0);
  run.pid = -1;
  return status;
}

std::string Shell(const std::string &command) {
  std::string out;
  RunCommand(command, &out);
  return out;
}

// How long a helper waits for the program: a machine under heavy load (the
// whole suite side by side, a build beside it) is slow to map a window or
// answer a click.  A wait ends as soon as its condition holds.
static constexpr double kPatience = 120;

bool WaitUntil(const std::function<bool()> &condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    usleep(100000);
  }
}

static void TrimLine(std::string *s) {
  while (!s->empty() && (s->back() == '\n' || s->back() == ' ')) s->pop_back();
}

// The visible windows whose title matches the pattern, one id a line.
static std::vector<std::string> VisibleWindows(const std::string &pattern) {
  std::istringstream ids(Shell("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null"));
  std::vector<std::string> found;
  for (std::string id; std::getline(ids, id);)
    if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) found.push_back(id);
  return found;
}

std::string FindWindowNamed(const std::string &name) {
  std::string found;
  WaitUntil([&] {
    std::vector<std::string> ids = VisibleWindows("^" + name + "$");
    if (!ids.empty()) found = ids.front();
    return !found.empty();
  }, kPatience);
  TrimLine(&found);
  return found;
}

bool WindowShown(const std::string &name) { return !VisibleWindows("^" + name + "$").empty(); }

static bool IsSplashSize(const std::string &id) {
  return Shell("xdotool getwindowgeometry " + id).find("516x278") != std::string::npos;
}

// The 3D view and the splash share their title; the splash is told by its size.
static const char kViewTitle[] = "^Celvane accellerated with OpenGL$";

std::string SplashWindow() {
  for (const std::string &id : VisibleWindows(kViewTitle))
    if (IsSplashSize(id)) return id;
  return "";
}

bool DismissSplash() {
  // The 3D view, of the same title, is often mapped first: wait for the
  // splash's own window.
  if (!WaitUntil([] { return !SplashWindow().empty(); }, kPatience)) return false;
  // The bottom right corner of the screen: the root window, outside every
  // window of the program.  A click before the splash takes input is lost:
  // click again, each time once the program has had time to take it, until
  // the splash has gone.
  std::istringstream size(Shell("xdotool getdisplaygeometry"));
  int width = 0, height = 0;
  size >> width >> height;
  return WaitUntil([&] {
    Shell("xdotool mousemove " + std::to_string(width - 3) + " " + std::to_string(height - 3) + " click 1");
    return WaitUntil([] { return !SplashShown(); }, 2);
  }, kPatience);
}

std::vector<std::string> LoadLogWindows() {
  std::istringstream ids(Shell("xdotool search --onlyvisible --name 'inputlog[0-9]+\\.txt$'"));
  std::vector<std::string> shown;
  for (std::string id; std::getline(ids, id);)
    if (!id.empty()) shown.push_back(id);
  return shown;
}

namespace {
bool ChooseMenuItemLit(short menuId, short item);
}  // namespace

testing::AssertionResult CloseLoadLogWindow() {
  size_t shown = 0;
  if (!WaitUntil([&] { return (shown = LoadLogWindows().size()) > 0; }, kPatience))
    return testing::AssertionFailure() << "no load log came";
  // The load leaves its log window in front: File > Close closes it.
  const bool lit = ChooseMenuItemLit(129, 11);
  if (WaitUntil([&] { return LoadLogWindows().size() < shown; }, kPatience)) return testing::AssertionSuccess();
  std::vector<std::string> ours = LoadLogWindows();
  for (const char *name : {"Celvane", "Control Panel"}) ours.push_back(FindWindowNamed(name));
  ours.push_back(GraphicWindow());
  std::string stacked;
  for (const std::string &id : StackingOf(ours))
    stacked += (stacked.empty() ? "\"" : ", \"") + Shell("xdotool getwindowname " + id + " 2>/dev/null | tr -d '\\n'") + "\"";
  return testing::AssertionFailure() << "File > Close left the load log ("
                                     << (lit ? "the File menu opened with Close lit"
                                             : "the File menu never showed Close lit")
                                     << "); X stacks (back to front) " << stacked << "; the keyboard is with "
                                     << KeyboardFocusDescribed();
}

bool SplashShown() { return !SplashWindow().empty(); }

namespace {

std::string At(int h, int v) { return std::to_string(h) + " " + std::to_string(v); }

// The menu bar as the program builds it; false when menuId has no title.
bool MenuPlaces(short menuId, Rect *title, Rect *menu) {
  UseProgramDialogs();
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
  if (!tbmenu::MenuTitleRect(menuId, title)) return false;
  *menu = tbmenu::PullDownRect(ProgramMenu(menuId), *title);
  OnProgramMenuBar(title, menu);
  return true;
}

int ItemMiddle(const Rect &menu, short item) { return menu.top + (item - 1) * tbmenu::kItemHeight + tbmenu::kItemHeight / 2; }

bool IsBlack(const unsigned char *p) { return !p[0] && !p[1] && !p[2]; }

// Whether the open menu shows the item at v lit: the program inverts the
// whole row, so its left margin (left of the marks) turns black while the
// margin of the next item's row stays white.  A view behind the menu, black
// too, fails the second test until the menu is open.
bool ItemLit(const Rect &menu, short item) {
  const int v = ItemMiddle(menu, item);
  const int other = (item > 1 ? v - tbmenu::kItemHeight : v + tbmenu::kItemHeight) + 2;  // clear of a separator's line
  const WindowImage lit = CaptureArea(menu.left + 2, v, 1, 1), unlit = CaptureArea(menu.left + 2, other, 1, 1);
  return !lit.rgb.empty() && !unlit.rgb.empty() && IsBlack(lit.At(0, 0)) && !IsBlack(unlit.At(0, 0));
}

// Presses on the title and moves down to the item, the button still held,
// until the program has opened the menu and lit the item (a disabled item
// never lights: the wait then ends at its limit); whether it lit.
bool PressTitleAndReach(const Rect &title, const Rect &menu, short item) {
  const int titleH = (title.left + title.right) / 2, titleV = (title.top + title.bottom) / 2;
  const int itemH = menu.left + 30;
  Shell("xdotool mousemove " + At(titleH, titleV) + " mousedown 1 mousemove " + At(itemH, titleV + 20) +
        " mousemove " + At(itemH, ItemMiddle(menu, item)));
  return WaitUntil([&] { return ItemLit(menu, item); }, kPatience);
}

// ChooseMenuItem, saying whether the menu opened with the item lit before
// the release.
bool ChooseMenuItemLit(short menuId, short item) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return false;
  const bool lit = PressTitleAndReach(title, menu, item);
  Shell("xdotool mouseup 1");
  return lit;
}

}  // namespace

bool ProgramMenuBar(ScreenArea *bar) {
  // The widest shown pop-up strip from the screen's left edge, as high as
  // the bar (menus open right of their titles).
  bool found = false;
  for (const ScreenArea &a : OverrideWindows())
    if (a.left == 0 && a.height == tbwin::menuBarHeight && (!found || a.width > bar->width)) {
      *bar = a;
      found = true;
    }
  return found;
}

void OnProgramMenuBar(Rect *title, Rect *menu) {
  ScreenArea bar;
  if (!ProgramMenuBar(&bar)) return;
  const short by = short(bar.top - title->top);
  OffsetRect(title, 0, by);
  OffsetRect(menu, 0, by);
}

bool MenuBarShowsItsTitles() {
  ScreenArea bar;
  Rect title, menu;
  // The titles laid out as the program lays them out.
  if (!MenuPlaces(kFileMenu, &title, &menu) || !ProgramMenuBar(&bar)) return false;
  const WindowImage image = CaptureArea(bar.left, bar.top, bar.width, bar.height);
  if (image.width != bar.width || image.height != bar.height) return false;
  // The line along its bottom edge.
  if (CountColour(image, 0, bar.height - 1, bar.width, bar.height, 0, 0, 0) != bar.width) return false;
  for (int i = 0; i < tbmenu::InsertedCount(); i++) {
    const MenuHandle m = tbmenu::InsertedMenu(i);
    if (!tbmenu::InBar(m) || !tbmenu::MenuTitleRect((*m)->menuID, &title)) continue;
    // Letters (black, or grey while the menu is disabled) on white, the
    // title not lit.
    const int area = (title.right - title.left) * (bar.height - 1);
    const int white = CountColour(image, title.left, 0, title.right, bar.height - 1, 255, 255, 255);
    if (2 * white < area || area - white < 10) return false;
  }
  return true;
}

bool MenuTitleLit(short menuId) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return false;
  // A lit title is drawn inverted: its margin left of the text turns black.
  const WindowImage margin = CaptureArea(title.left + 1, (title.top + title.bottom) / 2, 1, 1);
  return !margin.rgb.empty() && IsBlack(margin.At(0, 0));
}

void ChooseMenuItem(short menuId, short item) { ChooseMenuItemLit(menuId, item); }

bool MenuShownAt(const Rect &menu) {
  for (const ScreenArea &a : OverrideWindows())
    if (a.left == menu.left && a.top == menu.top) return true;
  return false;
}

bool MenuItemPlace(short menuId, short item, Rect *place) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return false;
  const short top = short(menu.top + (item - 1) * tbmenu::kItemHeight);
  *place = Rect{top, menu.left, short(top + tbmenu::kItemHeight), menu.right};
  return true;
}

bool ClickMenuTitle(short menuId) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return false;
  Shell("xdotool " + MenuTitleClickSteps(menuId));
  return WaitUntil([&] { return MenuShownAt(menu); }, kPatience);
}

std::string MenuTitleClickSteps(short menuId) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return "";
  return "mousemove " + At((title.left + title.right) / 2, (title.top + title.bottom) / 2) + " click 1";
}

void ClickMenuItem(short menuId, short item) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return;
  // The pointer stays off the item until the menu is open (a press and
  // release there would choose it another way).
  ClickMenuTitle(menuId);
  ClickOpenMenuItem(menuId, item);
}

void ClickOpenMenuItem(short menuId, short item) {
  Rect title, menu;
  if (!MenuPlaces(menuId, &title, &menu)) return;
  const int itemH = menu.left + 30, itemV = ItemMiddle(menu, item);
  Shell("xdotool mousemove " + At(itemH, title.bottom + 4) + " mousemove " + At(itemH, itemV));
  if (!WaitUntil([&] { return ItemLit(menu, item); }, kPatience))
    ADD_FAILURE() << "waited " << kPatience << " s in vain for item " << item << " of menu " << menuId << " to light";
  Shell("xdotool click 1");
}

// The sub-menu the program has opened beside the pull-down menu (at the
// menu's right edge, or its left when the screen has no room): the menu is as
// wide as the program's items (recent files) make it, so its edge is read off
// the screen.
static bool OpenSubMenu(const Rect &menu, Rect *sub) {
  const std::vector<ScreenArea> shown = OverrideWindows();
  for (const ScreenArea &parent : shown) {
    if (parent.left != menu.left || parent.top != menu.top) continue;
    for (const ScreenArea &s : shown)
      if (s.left == parent.left + parent.width - 1 || s.left + s.width == parent.left + 1) {
        *sub = Rect{short(s.top), short(s.left), short(s.top + s.height), short(s.left + s.width)};
        return true;
      }
  }
  return false;
}

void ChooseSubMenuItem(short menuId, short item, short /*subId: read off the screen*/, short subItem) {
  Rect title, menu, sub;
  if (!MenuPlaces(menuId, &title, &menu)) return;
  PressTitleAndReach(title, menu, item);
  if (!WaitUntil([&] { return OpenSubMenu(menu, &sub); }, kPatience)) {
    Shell("xdotool mouseup 1");
    return;
  }
  Shell("xdotool mousemove " + At(sub.left + std::min(30, (sub.right - sub.left) / 2), ItemMiddle(sub, subItem)));
  // Released once the sub-menu's item is lit, so the release falls on it.
  WaitUntil([&] { return ItemLit(sub, subItem); }, kPatience);
  Shell("xdotool mouseup 1");
}

bool AllDark(const WindowImage &w, int left, int top, int right, int bottom) {
  if (right > w.width || bottom > w.height) return false;
  for (int y = top; y < bottom; y++)
    for (int x = left; x < right; x++)
      if (w.At(x, y)[0] + w.At(x, y)[1] + w.At(x, y)[2] > 3 * 64) return false;
  return true;
}

WindowImage CaptureWindow(const std::string &window) {
  WindowImage image = CaptureWindowInPlace(window);
  if (!image.rgb.empty() || !WindowViewable(window)) return image;
  // A window reaching past the screen's edges cannot be read in place:
  // ImageMagick's import reads what shows of it.
  const std::string path = ScratchFolder("window_capture") + "/window.ppm";
  Shell("import -window " + window + " -depth 8 ppm:" + path);
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return WindowImage{};
  image.rgb.resize(size_t(3 * image.width * image.height));
  in.read(reinterpret_cast<char *>(image.rgb.data()), std::streamsize(image.rgb.size()));
  if (in.gcount() != std::streamsize(image.rgb.size())) return WindowImage{};
  return image;
}

std::string GraphicWindow() {
  // The splash, of the same title, may be the only one mapped yet.
  std::string view;
  WaitUntil([&] {
    for (const std::string &id : VisibleWindows(kViewTitle))
      if (!IsSplashSize(id)) view = id;
    return !view.empty();
  }, kPatience);
  return view;
}

// What a wait for the program watches: the programs the test started, or
// else every process it started (a test that starts the program its own way).
static std::function<ProcessActivity()> WatchedProcesses() {
  if (RunningPrograms().empty()) return ChildActivity;
  return ProgramsActivity;
}

bool WaitForProgramIdle() {
  QuietWatch watch(WatchedProcesses());
  // Said where the test's log shows it: a program that never rests (a
  // configure loop with the window manager) shows only as a slow test.
  const bool rested = WaitUntil([&] { return watch.Quiet(1) || !watch.Found(); }, kPatience);
  if (!rested) fprintf(stderr, "WaitForProgramIdle: what the test started was still busy after %.0f s\n", kPatience);
  // No program of the test's own to watch: a fixed wait.
  if (!watch.Found()) sleep(2);
  return rested;
}

WindowImage SettledView(const std::string &view) {
  // Settled: the same picture for a second while the program had nothing to
  // do (no thread of it running or waiting for a processor, next to no
  // processor time taken).  A loaded machine may leave a busy program
  // unscheduled for seconds with its old picture shown; it still counts as
  // busy.  Without a program of the test's own to watch, the same picture
  // for two seconds on end.
  using Clock = std::chrono::steady_clock;
  WindowImage last = CaptureWindow(view);
  QuietWatch watch(WatchedProcesses());
  auto same = Clock::now();
  WaitUntil([&] {
    WindowImage now = CaptureWindow(view);
    const bool quiet = watch.Quiet(1);
    const auto at = Clock::now();
    if (now.rgb.empty() || now.rgb != last.rgb) same = at;
    last = std::move(now);
    if (!watch.Found()) return at - same >= std::chrono::seconds(2);
    return quiet && at - same >= std::chrono::seconds(1);
  }, kPatience);
  return last;
}

ViewContent ReadViewContent(const WindowImage &image) {
  ViewContent c;
  std::map<uint32_t, int> counts;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    counts[uint32_t(image.rgb[i]) << 16 | uint32_t(image.rgb[i + 1]) << 8 | image.rgb[i + 2]]++;
  if (counts.empty()) return c;
  uint32_t background = counts.begin()->first;
  for (const auto &k : counts)
    if (k.second > counts[background]) background = k.first;
  for (const auto &k : counts)
    if (k.first != background && k.second >= 20) c.colours++;
  long sumX = 0, sumY = 0;
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) {
      const unsigned char *p = image.At(x, y);
      if ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == background) continue;
      c.pixels++;
      sumX += x;
      sumY += y;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (c.pixels == 0) return c;
  c.middleX = int(sumX / c.pixels);
  c.middleY = int(sumY / c.pixels);
  c.width = right - left + 1;
  c.height = bottom - top + 1;
  return c;
}

// Puts the pointer on (h, v) of the window and waits until ready says the
// step can go; false, with the failure said, when it never does.
static bool PointAt(const std::string &window, int h, int v, const std::function<bool()> &ready,
                    const char *waitedFor) {
  // A window the program has just shown takes input once the program waits
  // for it (a dialog starts with the events before it flushed).
  WaitForProgramIdle();
  const std::string move =
      "xdotool mousemove --window " + window + " " + std::to_string(h) + " " + std::to_string(v);
  Shell(move);
  // A pointer moved before the window came forward may rest on another.
  if (WaitUntil([&] { return ready() || (Shell(move), false); }, kPatience)) return true;
  ADD_FAILURE() << "waited " << kPatience << " s in vain for " << waitedFor << " window " << window << " at " << h
                << "," << v;
  return false;
}

void ClickIn(const std::string &window, int h, int v, int clicks) {
  if (!PointAt(window, h, v, [&] { return PointerOn(window); }, "the pointer on")) return;
  Shell("xdotool click --repeat " + std::to_string(clicks) + " --delay 60 1");
  WaitForProgramIdle();
}

void KeysIn(const std::string &window, int h, int v, const std::string &steps) {
  if (PointAt(window, h, v, [&] { return KeysReach(window); }, "the keyboard to reach")) Shell("xdotool " + steps);
}

bool PointerArrivesOn(const std::string &window, const std::function<bool(int *, int *)> &choose) {
  WaitForProgramIdle();
  int x = -1, y = -1;
  bool reached = false;
  // A window manager reads the pointer's arrival in its own time: what the
  // test started, the manager among them, has done with it once it rests.
  // It may also place a window over the point meanwhile: the point is
  // chosen anew while the pointer is not there on the frame.
  std::unique_ptr<QuietWatch> arrived;
  const bool rested = WaitUntil([&] {
    if (!PointerAt(x, y, window)) {
      arrived.reset();
      if (choose(&x, &y)) Shell("xdotool mousemove " + At(x, y));
      return false;
    }
    reached = true;
    if (!arrived) arrived = std::make_unique<QuietWatch>();
    return arrived->Quiet(1) || !arrived->Found();
  }, kPatience);
  if (rested) return true;
  const std::string on = window.empty() ? "" : " on the frame of window " + window;
  if (reached)
    ADD_FAILURE() << "what the test started was still busy " << kPatience << " s after the pointer came to " << x
                  << "," << y << on;
  else
    ADD_FAILURE() << "waited " << kPatience << " s in vain for the pointer" << on << " (last at " << x << "," << y
                  << ", where X has " << Shell("xdotool getmouselocation") << ")";
  return false;
}

// The point (x, y) always.
static std::function<bool(int *, int *)> FixedPoint(int x, int y) {
  return [x, y](int *px, int *py) {
    *px = x;
    *py = y;
    return true;
  };
}

bool PointerArrivesAt(int x, int y, const std::string &window) { return PointerArrivesOn(window, FixedPoint(x, y)); }

void ClickOn(const std::string &window, const std::function<bool(int *, int *)> &choose) {
  if (PointerArrivesOn(window, choose)) Shell("xdotool click 1");
  WaitForProgramIdle();
}

void ClickAt(int x, int y, const std::string &window) { ClickOn(window, FixedPoint(x, y)); }

void KeysOn(const std::string &window, const std::function<bool(int *, int *)> &choose, const std::string &steps) {
  if (!PointerArrivesOn(window, choose)) return;
  if (WaitUntil([&] { return KeysReach(window); }, kPatience)) {
    Shell("xdotool " + steps);
    return;
  }
  ADD_FAILURE() << "waited " << kPatience << " s in vain for the keyboard to reach window " << window;
}

void KeysAt(int x, int y, const std::string &window, const std::string &steps) {
  if (PointerArrivesAt(x, y, window)) Shell("xdotool " + steps);
}

// Returns once the program has run since the step before: taken three
// clock ticks of processor time (a loop that tracks the held button has
// read the pointer many times over), or rested for a second (it waits for
// an event).
static void WaitForProgramToRun() {
  const std::function<ProcessActivity()> read = WatchedProcesses();
  const long long start = read().ticks;
  QuietWatch watch(read);
  WaitUntil([&] { return read().ticks >= start + 3 || watch.Quiet(1) || !watch.Found(); }, kPatience);
}

// Returns once seen holds (a failure said when it does not come), or, without
// it, once the program has run.
static void WaitForStep(const std::function<bool()> &seen, const char *step, const std::string &window, int h,
                        int v) {
  if (!seen) {
    WaitForProgramToRun();
    return;
  }
  if (!WaitUntil(seen, kPatience))
    ADD_FAILURE() << "waited " << kPatience << " s in vain for the program to show the " << step << " at " << h << ","
                  << v << " of window " << window;
}

void PressIn(const std::string &window, int h, int v, const std::function<bool()> &seen) {
  if (!PointAt(window, h, v, [&] { return PointerOn(window); }, "the pointer on")) return;
  Shell("xdotool mousedown 1");
  WaitForStep(seen, "press", window, h, v);
}

void MoveHeldIn(const std::string &window, int h, int v, const std::function<bool()> &seen) {
  Shell("xdotool mousemove --window " + window + " " + std::to_string(h) + " " + std::to_string(v));
  WaitForStep(seen, "held button's move", window, h, v);
}

void ReleaseIn(const std::string &window, int h, int v) {
  Shell("xdotool mousemove --window " + window + " " + std::to_string(h) + " " + std::to_string(v));
  Shell("xdotool mouseup 1");
  WaitForProgramIdle();
}

void DragIn(const std::string &window, const std::vector<std::pair<int, int>> &points,
            const std::function<bool(size_t)> &seen) {
  if (points.empty()) return;
  auto seenAt = [&](size_t i) { return seen ? std::function<bool()>([&seen, i] { return seen(i); }) : nullptr; };
  PressIn(window, points.front().first, points.front().second, seenAt(0));
  // The last point reached, and seen, before the release: a program may
  // take the place it last read, not the release's.
  for (size_t i = 1; i < points.size(); i++) MoveHeldIn(window, points[i].first, points[i].second, seenAt(i));
  ReleaseIn(window, points.back().first, points.back().second);
}

void FlickIn(const ProgramRun &run, const std::string &window, const std::vector<std::pair<int, int>> &points) {
  if (points.empty() || run.pid <= 0) return;
  if (!PointAt(window, points.front().first, points.front().second, [&] { return PointerOn(window); },
               "the pointer on"))
    return;
  WaitForProgramIdle();
  std::string steps = "xdotool mousedown 1";
  for (size_t i = 1; i < points.size(); i++)
    steps += " mousemove --window " + window + " " + std::to_string(points[i].first) + " " +
             std::to_string(points[i].second);
  steps += " mouseup 1";
  kill(run.pid, SIGSTOP);
  Shell(steps);
  kill(run.pid, SIGCONT);
  WaitForProgramIdle();
}

bool DoubleClickUntilGone(const std::string &window, int h, int v) {
  return WaitUntil([&] {
    ClickIn(window, h, v, 2);
    return !WindowViewable(window);
  }, kPatience);
}

void ClickAndWaitForProgram(const std::string &window, int h, int v) { ClickIn(window, h, v); }

int PixelsChanged(const WindowImage &a, const WindowImage &b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  return n;
}

std::vector<AtomSpot> AtomCandidates(const WindowImage &view) {
  std::vector<AtomSpot> spots;
  if (view.width < 20 || view.height < 20) return spots;
  const unsigned char *bg = view.At(2, 2);
  auto drawn = [&](int x, int y) {
    const unsigned char *p = view.At(x, y);
    return p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2];
  };
  for (int y = 8; y < view.height - 8; y++)
    for (int x = 8; x < view.width - 8; x++) {
      if (!drawn(x, y)) continue;
      int weight = 0;
      for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++) weight += drawn(x + dx, y + dy);
      spots.push_back({x, y, weight});
    }
  std::stable_sort(spots.begin(), spots.end(), [](const AtomSpot &a, const AtomSpot &b) { return a.weight > b.weight; });
  std::vector<AtomSpot> apart;
  for (const AtomSpot &s : spots) {
    bool near = false;
    for (const AtomSpot &t : apart) near |= std::abs(s.x - t.x) < 5 && std::abs(s.y - t.y) < 5;
    if (!near) apart.push_back(s);
    if (apart.size() >= 60) break;
  }
  return apart;
}

void AwaitRest(const XProxy &proxy) {
  WaitUntil([&] { return proxy.UnansweredFor(1000); }, kPatience);
  WaitForProgramIdle();
  WaitUntil([&] { return proxy.UnansweredFor(1000); }, kPatience);
}

void RestOnMenuBar() {
  ScreenArea bar;
  if (ProgramMenuBar(&bar))
    Shell("xdotool mousemove " + std::to_string(bar.left + bar.width - 60) + " " +
          std::to_string(bar.top + bar.height / 2));
}
