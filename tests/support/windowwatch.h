// Watching the real program's windows from outside, for the gui tests:
// where X shows a window, a colour counted in a capture, a capture waited
// for until it shows what a case expects, and a display of the test's own
// with a window manager on it.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/celvanerun.h"

namespace testing {
class AssertionResult;
}

// Where X shows a window (root coordinates of its own top-left corner, not
// of a window manager's frame) and its size; all 0 when it cannot be read.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowPlace PlaceOf(const std::string &window);
// The frame a window manager draws around the window (title bar and border
// included) where the screen shows it, as the window manager states it
// (_NET_FRAME_EXTENTS) or else its frame window: the window's own place
// without one.
WindowPlace FramePlaceOf(const std::string &window);

// From the middle outwards: 0, -1, 1, -2, 2, ... (steps across a strip of
// the screen, its middle first).
int Outwards(int step);
// A click on the window's title bar where X shows its frame in front (a
// window the manager has yet to place may stand over a point chosen from
// the program's stacking), once the pointer is there.
void ClickOnTitleBar(const std::string &window);

// A screen point on the window (the 3D view) that none of the covering
// windows' frames covers, nor comes near; false when there is none.
bool PointOnViewBeside(const std::string &view, const std::vector<std::string> &covering, int *x, int *y);

// The pixels of exactly the colour (8-bit channels) in the image's
// rectangle [left, right) x [top, bottom), clipped to the image.
int CountColour(const WindowImage &image, int left, int top, int right, int bottom, unsigned char r,
                unsigned char g, unsigned char b);

// Of a window's picture (the window at place) from row top down to row
// bottom, left of column right, the pixels that show on the screen outside
// the frame over it (a dialog in front of the window), and of those the
// ones not of colour.
struct PixelsOutside {
  int pixels = 0, other = 0;
};
PixelsOutside OutsideOf(const WindowImage &image, const WindowPlace &place, const WindowPlace &over,
                        const unsigned char *colour, int bottom, int top = 0, int right = 1 << 14);
// Of two pictures of the same size of a window (at place), the pixels that
// show on the screen outside the frame over, and of those the ones that
// differ.
PixelsOutside ChangedOutside(const WindowImage &before, const WindowImage &after, const WindowPlace &place,
                             const WindowPlace &over);
// The colour most pixels of the picture have (a view's background) into
// out, which it returns.
const unsigned char *CommonColour(const WindowImage &image, unsigned char out[3]);
// A part of a window to look at: its rows from top down, left of column right.
struct WindowPart {
  std::string window;
  int top, right;
  const char *name;
};
// The start-up's windows as parts that show what they hold: the tool
// window's buttons, the Control Panel's rows (below its header, left of
// its scroll bar) and the load log's text.
std::vector<WindowPart> StartUpWindowParts(const std::string &tools, const std::string &panel, const std::string &log);
// Whether the part shows what it holds where the frame over (a dialog, the
// splash) leaves it to the screen: blank is one colour there (but for a
// frame and a scroll bar), and more than one pixel in a hundred is of another.
testing::AssertionResult DrawnOutside(const WindowPart &part, const WindowPlace &over);

// Captures the window until ok says yes or the seconds pass; the last capture.
WindowImage WaitForImage(const std::string &window, const std::function<bool(const WindowImage &)> &ok,
                         int seconds = 30);

// Asks until ok says yes or the seconds pass (twice a second); the last answer.
bool WaitUntil(const std::function<bool()> &ok, int seconds = 30);

// The settings' defaults (InitDefaults) for the screen of the current X
// display, as the program computes them there at its first start: the
// windows' default places are those a new user sees.
void InitDefaultsForThisDisplay();

// Waits for the splash (the 3D view may come before it) and dismisses it
// with a click on it, as a user does, also where a window manager keeps
// clicks on the desktop to itself; true once it has gone.
bool ClickSplashAway();

// Chooses subItem of the sub-menu subId that item of menuId opens, as a
// user does: along the item into the sub-menu where the Menu Manager puts
// it, then down to the sub-item.
void ChooseFromSubMenu(short menuId, short item, short subId, short subItem);

// Drags a window by its frame as a user does: presses at (x, y) of the
// screen, moves along path and lets go at its end.  The moves go once the
// window manager has done with the press (it holds the pointer for its
// move: motion before that may reach it as nothing); false when what the
// test started never came to rest.  Each move waits until followed says
// the window has come after the pointer at that point (without followed,
// until what the test started has done with the move), and the button goes
// up with the last move, as a hand lets go where it stops; false also when
// the window never followed.
bool DragFrame(int x, int y, const std::vector<std::pair<int, int>> &path,
               const std::function<bool(int, int)> &followed = nullptr);

// Asks the window manager to bring the window forward with the keyboard
// and raise it, as a task bar does, and gives xdotool the steps (keys) once
// the window holds the keyboard; false, the failure said, when it never
// takes it.
bool KeysOnceActivated(const std::string &window, const std::string &steps);

// Presses on "File" as a user does once the program is idle and lets go on
// the title, so nothing is chosen, then closes the menu that stays open with
// a click on the title; true when the File menu opened.
bool FileMenuOpensOnPress();

// Whether the program, the window manager (its pid, or -1 for none) and the
// X server this test runs on (started beside it by own_display.sh) have each
// taken under a twentieth of a processor over ten seconds, counted from when
// the program has finished the work of the last action (quiet for a second;
// at most 30 s are waited for that): one that goes on answering its window
// manager (a configure loop) does not, however loaded the machine, since
// processor time is counted, not waited.
testing::AssertionResult ProgramComesToRest(const ProgramRun &run, pid_t windowManager);

// Writes the settings as they stand into the user folder's preference file,
// starts the program on the files in folder, and waits for the tool window
// and the splash's end (ClickSplashAway); pid -1 when any of that failed.
ProgramRun StartWithSettings(const std::string &user, const std::vector<std::string> &files,
                             const std::string &folder);

// The program's message alert (396 x 193, its X id) when one is up, else "".
std::string MessageAlertWindow();
// A message alert of the program, when one is up, answered with OK; true
// when there was one.
bool AnswerAlert();

// The window managers the desktop tests run under, each from its Debian
// package with its default settings (twm with the settings of a user who
// wants windows where their program puts them; xfwm4 also without its
// panel, its compositor alone changing nothing of the work area).
enum class WindowManagerKind { kTwm, kTwmNoTitles, kOpenbox, kFluxbox, kMetacity, kIcewm, kXfwm4, kXfwm4Alone };
constexpr WindowManagerKind kDesktopWindowManagers[] = {
    WindowManagerKind::kTwm,      WindowManagerKind::kOpenbox, WindowManagerKind::kFluxbox,
    WindowManagerKind::kMetacity, WindowManagerKind::kIcewm,   WindowManagerKind::kXfwm4};
const char *WindowManagerName(WindowManagerKind kind);
// The name in one word of letters and digits (for test and folder names).
std::string WindowManagerWord(WindowManagerKind kind);

// Starts the window manager on the current display with a home of its own
// under folder; its pid, or -1 when it has not taken the screen within 60 s.
// replacing (openbox, metacity): it takes the screen over from the manager
// that runs (--replace), which then quits.  StopProcess ends it.
pid_t StartWindowManager(WindowManagerKind kind, const std::string &folder, bool replacing = false);
// The same without waiting: the manager is on its way (a desktop session
// starting it and then its programs).  StopProcess ends it.
pid_t LaunchWindowManager(WindowManagerKind kind, const std::string &folder, bool replacing = false);
// Asks the window manager to close the window, as a task bar or a pager
// does (_NET_CLOSE_WINDOW where an EWMH manager runs), or, under one that
// takes no such message (twm), sends the window the close message the
// manager's close button sends (WM_DELETE_WINDOW).
void AskWindowManagerToClose(const std::string &window);
// Asks the window manager to show the bare desktop, every window
// minimized, or to show the windows again, as a task bar's Show Desktop
// button does (_NET_SHOWING_DESKTOP).
void AskShowingDesktop(bool showing);
// The windows X shows on the root that are the window manager's own and
// no client's (twm's icons, a panel of its own), as xdotool gives ids:
// none holds a window the manager put in a frame, none is override-redirect.
std::vector<std::string> ManagersOwnWindowsShown();
// The work area of the first desktop as the desktop states it
// (_NET_WORKAREA) into *area; false when it states none.
bool StatedWorkArea(WindowPlace *area);
// An EWMH window manager runs (its check window is there): what it states
// on the windows holds; one that went leaves its statements behind.
bool EwmhWindowManagerRuns();
// twm with title bars, moving windows whole and without grabbing the server.
pid_t StartTwm(const std::string &folder);
void StopProcess(pid_t pid);
// Of the windows (X ids as xdotool gives them), the one shown in front of
// the others as X stacks them (by their frames under a window manager); ""
// when none is shown.
std::string FrontmostOf(const std::vector<std::string> &windows);
// The shown ones of the windows as X stacks them, back to front.
std::vector<std::string> StackingOf(const std::vector<std::string> &windows);
// The window that holds the keyboard as X has it (its id, as xdotool gives
// ids), or "PointerRoot" or "None".
std::string KeyboardFocus();
// The same with the name of each window from it up to the root and whether
// X shows it, for a message.
std::string KeyboardFocusDescribed();
// Whether the keyboard is with the window or a window inside it.
bool KeyboardWithin(const std::string &window);
// The server repeats a held key after `delay` ms, every `interval` ms, or
// never when `delay` is 0 (the display's own setting, for the rest of its
// life).
void SetKeyRepeat(unsigned delay, unsigned interval);
// Sends the window the configure notice a window manager sends when it has
// placed and sized a client: its content width x height at (x, y) on the
// screen.
void SendConfigureNotice(const std::string &window, int x, int y, int width, int height);
// A window manager started in folder for as long as this lives (pid -1 when
// it did not start).
struct WindowManagerRun {
  pid_t pid;
  WindowManagerRun(WindowManagerKind kind, const std::string &folder, bool replacing = false)
      : pid(StartWindowManager(kind, folder, replacing)) {}
  ~WindowManagerRun() { StopProcess(pid); }
  WindowManagerRun(const WindowManagerRun &) = delete;
  WindowManagerRun &operator=(const WindowManagerRun &) = delete;
};
// twm with title bars started in folder for as long as it lives.
struct TwmRun : WindowManagerRun {
  explicit TwmRun(const std::string &folder) : WindowManagerRun(WindowManagerKind::kTwm, folder) {}
};
