// The real program run as a child under the test's X display: starting it,
// waiting for its end, finding its windows and choosing menu items with xdotool.
#pragma once
#include <sys/types.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testing {
class AssertionResult;
}  // namespace testing

struct Rect;

// A run still going when its ProgramRun ends (a failed assertion left the
// test early) is killed, so no program outlives its test.  Moved, not copied.
struct ProgramRun {
  pid_t pid = -1;
  ProgramRun() = default;
  ProgramRun(ProgramRun &&other) noexcept : pid(other.pid) { other.pid = -1; }
  ProgramRun &operator=(ProgramRun &&other) noexcept;
  ProgramRun(const ProgramRun &) = delete;
  ProgramRun &operator=(const ProgramRun &) = delete;
  ~ProgramRun();
};

// Starts build/celvane with the given user folder (none when empty) and args,
// in workFolder when one is given, its standard error into errorFile when
// one is given.
ProgramRun StartCelvane(const std::string &userFolder, const std::vector<std::string> &args,
                        const std::string &workFolder = "", const std::string &errorFile = "");
// The same with the base folder (QORTA_BASE, holding "_stuff_") given.
ProgramRun StartCelvaneFromBase(const std::string &baseFolder, const std::string &userFolder,
                                const std::vector<std::string> &args, const std::string &workFolder = "",
                                const std::string &errorFile = "");

// The same run by an ordinary user (uid, of the group of the same number,
// without root's other groups), as one of two users sharing a user folder.
ProgramRun StartCelvaneAs(uid_t uid, const std::string &userFolder, const std::vector<std::string> &args,
                          const std::string &workFolder = "");

// StartCelvane on another display than the test's (a proxy's in front of
// it, "127.0.0.1:N").
ProgramRun StartCelvaneOn(const std::string &display, const std::string &userFolder,
                          const std::vector<std::string> &args);

// Returns once the program behind the proxy has had no answer for a
// second, with the program idle meanwhile: every wait for an answer an
// action started has been counted.  A caret blinking in a dialog keeps
// sending drawing requests, which ask nothing and are no work left.
class XProxy;
void AwaitRest(const XProxy &proxy);
// Puts the pointer on the program's menu bar, right of its titles: one of
// its windows, where it knows the pointer without asking the server.
void RestOnMenuBar();

// The exit status, or -1 when the run did not end within the time (it is
// killed).  The run is over afterwards either way (pid -1).
int WaitForExit(ProgramRun &run, int seconds);

// The "Save changes to ... ?" alert (340 x 128) of a layer the test edited,
// when one is up, answered Don't Save as a user who keeps nothing of a
// test's edits does; false when none was up.
bool AnswerDontSave();

// File > Quit chosen with the mouse; the exit status as WaitForExit gives it
// (30 s).  Each "Save changes?" the quit asks is answered Don't Save and
// counted into *questions when given.  The run is over afterwards either way.
int QuitFromFileMenu(ProgramRun &run, int *questions = nullptr);

// The output of a shell command.
std::string Shell(const std::string &command);

// Asks condition every 0.1 s until it holds (true) or seconds have gone by
// (false).  The helpers here wait this way, up to two minutes.
bool WaitUntil(const std::function<bool()> &condition, double seconds);

// The X id of the visible window titled exactly name, or "" after two minutes.
std::string FindWindowNamed(const std::string &name);
// Whether a window of exactly that title is shown now (no wait).
bool WindowShown(const std::string &name);

// The start-up shows the splash and waits for a key or click before anything
// else takes the mouse: waits for the splash, clicks on the screen outside
// it until it has gone.  False when it stays.
bool DismissSplash();
// True while the splash is shown.
bool SplashShown();
// The splash's window id, "" when none is shown.
std::string SplashWindow();

// The load-log text windows shown now (X ids), titled with their path,
// "inputlog" and a number.
std::vector<std::string> LoadLogWindows();

// A load with the default preferences shows its log in a text window in
// front: closes it with File > Close as a user does.  A failure, saying
// what stood in front, when no log window came within two minutes or it
// stayed.
testing::AssertionResult CloseLoadLogWindow();

// Chooses item of the menu menuId as a user does: press on the title, drag
// to the item, release.  The places come from the Menu Manager's own layout.
void ChooseMenuItem(short menuId, short item);

// Whether the title of menuId is shown highlighted in the menu bar now.
bool MenuTitleLit(short menuId);

// Whether a pull-down menu of that screen rectangle is shown now.
bool MenuShownAt(const Rect &menu);

// The screen rectangle of item of menuId as the program shows its menu.
bool MenuItemPlace(short menuId, short item, Rect *place);

// Clicks the title of menuId once, as a user does; true once its menu shows
// (within the helpers' patience).
bool ClickMenuTitle(short menuId);
// xdotool's steps of that click, to follow others in one command.
std::string MenuTitleClickSteps(short menuId);

// Chooses item of menuId by clicks, as a user may: a click on the title
// opens the menu, which stays open; a click on the item, once the pointer
// has lit it, chooses it.
void ClickMenuItem(short menuId, short item);

// Clicks item of menuId's menu, opened by a click on its title and shown,
// once the pointer has lit the item.
void ClickOpenMenuItem(short menuId, short item);

// Chooses item subItem of the sub-menu subId that item of menuId opens.
void ChooseSubMenuItem(short menuId, short item, short subId, short subItem);

// A window's pixels as the X server holds them (empty when it cannot be read).
struct WindowImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char *At(int x, int y) const { return &rgb[size_t(3 * (y * width + x))]; }
};
WindowImage CaptureWindow(const std::string &window);
// Pixels of two pictures that differ (every pixel when their sizes differ).
int PixelsChanged(const WindowImage &a, const WindowImage &b);
// Read through the tests' own X connection: a mapped window whole (empty
// when it reaches past the screen's edges), a rectangle of the screen.
WindowImage CaptureWindowInPlace(const std::string &window);
bool WindowViewable(const std::string &window);
// Whether every pixel of the image from (left, top) to before (right,
// bottom) is dark (an inverted, lit row); false where it reaches past it.
bool AllDark(const WindowImage &w, int left, int top, int right, int bottom);
// Whether the pointer is on the window, where X sends a click (no other
// window over it there).
bool PointerOn(const std::string &window);
// Whether a key pressed now reaches the window: the pointer is on it and X
// has the keyboard within it, or goes by the pointer.
bool KeysReach(const std::string &window);
// Whether X has the pointer at (x, y) of the screen, and there on the
// window's frame (a window manager's title bar around it, or the window
// itself) when one is given, no other window over it.
bool PointerAt(int x, int y, const std::string &window);
// Whether X shows the window's frame at (x, y) of the screen in front of
// every other window there.
bool FrameShownAt(int x, int y, const std::string &window);
WindowImage CaptureArea(int left, int top, int width, int height);
// The windows shown that no window manager frames (the program's menus and
// pop-ups), where the screen shows them.
struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};
std::vector<ScreenArea> OverrideWindows();

// The program's menu bar where X shows it (the strip window across the
// screen from its left edge); false when none is shown.
bool ProgramMenuBar(ScreenArea *bar);
// Whether the screen shows the program's menu bar drawn whole where X has
// it: every title in black letters on white, the line along its bottom.
bool MenuBarShowsItsTitles();

// A menu title and its pull-down as this process lays the program's menu bar
// out, moved to where the program shows its bar (at the top of the desktop's
// work area, below a panel along the top of the screen).
void OnProgramMenuBar(Rect *title, Rect *menu);

// The 3D view: the window of that title that is not the splash ("" after two minutes).
std::string GraphicWindow();

// What the programs the test started (StartCelvane) and has not seen end are
// doing, with what they started in turn: not a window manager started beside
// them, which works in its own time (a task bar's clock).
struct ProcessActivity;
ProcessActivity ProgramsActivity();

// Returns once the program (the programs the test started, or every process
// it started when it started none of them) has had nothing to do for a
// second: what it was given, a file to load, has been done.  False when it
// was still busy after two minutes.
bool WaitForProgramIdle();

// The window once drawing has stopped changing it: the same picture for a
// second while the program was idle (for two seconds when the test started
// no program).
WindowImage SettledView(const std::string &view);

// What a picture of the view shows besides its background (the most common
// colour): how many pixels, how many colours (each on at least 20 pixels),
// and the middle and extent of those pixels.
struct ViewContent {
  int pixels = 0, colours = 0;
  int middleX = -1, middleY = -1;
  int width = 0, height = 0;  // of the box around them
};
ViewContent ReadViewContent(const WindowImage &image);

// Drawn pixels of a view likely to be atoms: where most drawn pixels meet
// (the ends and joints of bonds), the densest first, at least 5 pixels
// apart, at most 60.
struct AtomSpot {
  int x, y, weight;
};
std::vector<AtomSpot> AtomCandidates(const WindowImage &view);

// Clicks (h, v) of the window, clicks times, once the program waits for
// input and the pointer is on the window there (a window manager raises a
// window in its own time), and returns when the program has done with the
// clicks (idle for a second).
void ClickIn(const std::string &window, int h, int v, int clicks = 1);
// Puts the pointer on (h, v) of the window once the program waits for
// input and, once a key reaches the window (a window manager hands the
// keyboard on in its own time), gives xdotool the steps (keys: "key
// Return", "type --delay 30 name").
void KeysIn(const std::string &window, int h, int v, const std::string &steps);
// Steps aimed at a point of the screen (a window manager's frame, the bare
// desktop, a window the manager may yet cover): puts the pointer at
// (x, y) once the program waits for input, and returns once X has it there
// (on the frame of window when one is given) and what the test started has
// rested since, the window manager among them, which reads the pointer's
// arrival in its own time (a focus that follows the pointer, the part of a
// frame entered).  False, the failure said, when that does not come within
// the helpers' patience.
bool PointerArrivesAt(int x, int y, const std::string &window = "");
// The same at a point of the screen that choose gives (false: none now),
// chosen anew while the pointer is not there on the window's frame: a
// window manager may place a window over the point in its own time.
bool PointerArrivesOn(const std::string &window, const std::function<bool(int *x, int *y)> &choose);
// A click there once the pointer has arrived; returns when the program has
// done with the click.
void ClickAt(int x, int y, const std::string &window = "");
void ClickOn(const std::string &window, const std::function<bool(int *x, int *y)> &choose);
// xdotool's steps (keys) once the pointer has arrived there, and once a
// key reaches the window (KeysOn).
void KeysOn(const std::string &window, const std::function<bool(int *x, int *y)> &choose, const std::string &steps);
void KeysAt(int x, int y, const std::string &window, const std::string &steps);
// A drag in the window as a user makes it, step by step: the press once
// the program waits for input and the pointer is on the window there, each
// move once the step before has been seen, and after the release until the
// program is idle.  A step is seen once seen() holds (what the program must
// show for it: a selection widened), failing the test when it does not
// within the helpers' patience; without seen, once the program has run
// since the step (a step that shows nothing to wait for).
void PressIn(const std::string &window, int h, int v, const std::function<bool()> &seen = nullptr);
void MoveHeldIn(const std::string &window, int h, int v, const std::function<bool()> &seen = nullptr);
// Lets go at (h, v), where MoveHeldIn has brought the pointer and the
// program has seen it.
void ReleaseIn(const std::string &window, int h, int v);
// Pressed at the first point, moved through the others, let go at the last;
// seen(i), when given, holds once the program shows point i reached.
void DragIn(const std::string &window, const std::vector<std::pair<int, int>> &points,
            const std::function<bool(size_t)> &seen = nullptr);
// The same drag as one flick that reaches the program all at once, as on a
// loaded machine or a far display: with the pointer on the first point and
// the program at rest, the program is held still (SIGSTOP) while xdotool
// presses, moves through the points and lets go in one command, then goes
// on; returns when it is idle again.
void FlickIn(const ProgramRun &run, const std::string &window, const std::vector<std::pair<int, int>> &points);
// Double-clicks (h, v) of the window (a file in a chooser's list) until the
// window has gone; false when it stays.  The program times a double click
// as it reads the clicks: a busy machine may hand it the second too late,
// a selection that leaves the chooser up, so it tries again once the program
// has done with the clicks.
bool DoubleClickUntilGone(const std::string &window, int h, int v);

// Clicks (h, v) of the window once and returns when the program has done
// with the click (idle for a second), so that what the click changed (a
// prompt, a label, a pop-up) can be read; a click that changes nothing
// (a miss) cannot be waited for in any other way.
void ClickAndWaitForProgram(const std::string &window, int h, int v);
