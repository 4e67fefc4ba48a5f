// Watching the program's windows from outside, for the gui tests.
#include "support/windowwatch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include "Menus.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/activity.h"
#include "support/dialogs.h"
#include "toolbox/menus/menus_internal.h"

WindowPlace PlaceOf(const std::string &window) {
  // xwininfo's absolute corner is right under a reparenting window manager too.
  WindowPlace p;
  std::istringstream lines(Shell("xwininfo -id " + window + " 2>/dev/null"));
  auto value = [](const std::string &line, const char *label, int *out) {
    const size_t at = line.find(label);
    if (at != std::string::npos) *out = atoi(line.c_str() + at + strlen(label));
  };
  for (std::string line; std::getline(lines, line);) {
    value(line, "Absolute upper-left X:", &p.x);
    value(line, "Absolute upper-left Y:", &p.y);
    value(line, "Width:", &p.width);
    value(line, "Height:", &p.height);
  }
  return p;
}

int Outwards(int step) { return step % 2 ? -(step + 1) / 2 : step / 2; }

void ClickOnTitleBar(const std::string &window) {
  const WindowPlace frame = FramePlaceOf(window), content = PlaceOf(window);
  ASSERT_GT(content.y - frame.y, 8) << "window " << window << " has no title bar";
  ClickOn(window, [&](int *x, int *y) {
    const WindowPlace f = FramePlaceOf(window), c = PlaceOf(window);
    const WindowPlace bar{f.x, f.y + 2, f.width, c.y - f.y - 4};
    for (int row = 0; row < 3; row++)
      for (int col = 0; col < 15; col++) {
        *x = bar.x + bar.width * (10 + Outwards(col)) / 20;
        *y = bar.y + bar.height * (2 + Outwards(row)) / 4;
        if (FrameShownAt(*x, *y, window)) return true;
      }
    return false;
  });
}

bool PointOnViewBeside(const std::string &view, const std::vector<std::string> &covering, int *x, int *y) {
  const WindowPlace v = PlaceOf(view);
  std::vector<WindowPlace> others;
  for (const std::string &w : covering) others.push_back(FramePlaceOf(w));
  // With a margin: some managers' frames reach past what they state (an
  // invisible border to resize by).
  auto inside = [](const WindowPlace &w, int px, int py) {
    const int margin = 24;
    return px >= w.x - margin && px < w.x + w.width + margin && py >= w.y - margin && py < w.y + w.height + margin;
  };
  for (int fy = 1; fy < 10; fy++)
    for (int fx = 1; fx < 10; fx++) {
      const int px = v.x + v.width * fx / 10, py = v.y + v.height * fy / 10;
      bool covered = false;
      for (const WindowPlace &o : others) covered |= inside(o, px, py);
      if (!covered) {
        *x = px;
        *y = py;
        return true;
      }
    }
  return false;
}

WindowPlace FramePlaceOf(const std::string &window) {
  // A desktop's own word for the frame it draws, where it gives one:
  // metacity's frame window reaches past it with borders nobody sees.  The
  // word of one that went (twm started after it) tells nothing.
  std::string text;
  if (EwmhWindowManagerRuns()) {
    std::istringstream extents(Shell("xprop -id " + window + " _NET_FRAME_EXTENTS 2>/dev/null"));
    std::getline(extents, text);
  }
  int left = 0, right = 0, top = 0, bottom = 0;
  const size_t equals = text.find('=');
  if (equals != std::string::npos &&
      sscanf(text.c_str() + equals + 1, " %d , %d , %d , %d", &left, &right, &top, &bottom) == 4) {
    const WindowPlace content = PlaceOf(window);
    return WindowPlace{content.x - left, content.y - top, content.width + left + right,
                       content.height + top + bottom};
  }
  // Up the parents to the one on the root: the frame, or the window itself.
  std::string id = window;
  for (int level = 0; level < 8; level++) {
    std::istringstream lines(Shell("xwininfo -tree -id " + id + " 2>/dev/null"));
    std::string root, parent;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string a, b, c, value;
      words >> a >> b >> c >> value;
      if (a == "Root" && b == "window" && c == "id:") root = value;
      if (a == "Parent" && b == "window" && c == "id:") parent = value;
    }
    if (parent.empty() || parent == root) break;
    id = parent;
  }
  // Its outer corner and its size with the border on both sides.
  WindowPlace p = PlaceOf(id);
  std::istringstream lines(Shell("xwininfo -id " + id + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("Border width:");
    if (at == std::string::npos) continue;
    const int border = atoi(line.c_str() + at + strlen("Border width:"));
    p.width += 2 * border;
    p.height += 2 * border;
  }
  return p;
}

int CountColour(const WindowImage &image, int left, int top, int right, int bottom, unsigned char r,
                unsigned char g, unsigned char b) {
  int n = 0;
  for (int y = top < 0 ? 0 : top; y < bottom && y < image.height; y++)
    for (int x = left < 0 ? 0 : left; x < right && x < image.width; x++) {
      const unsigned char *p = image.At(x, y);
      n += p[0] == r && p[1] == g && p[2] == b;
    }
  return n;
}

namespace {

// Of the pixels of a picture (the window at place) in rows [top, bottom)
// and columns [0, right), those outside the frame over, and of those the
// ones other says are other.
PixelsOutside CountOutside(int width, int height, const WindowPlace &place, const WindowPlace &over, int bottom,
                           int top, int right, const std::function<bool(int, int)> &other) {
  PixelsOutside s;
  for (int y = top; y < height && y < bottom; y++)
    for (int x = 0; x < width && x < right; x++) {
      const int h = place.x + x, v = place.y + y;
      if (h >= over.x && h < over.x + over.width && v >= over.y && v < over.y + over.height) continue;
      s.pixels++;
      if (other(x, y)) s.other++;
    }
  return s;
}

bool SamePixel(const unsigned char *a, const unsigned char *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

PixelsOutside OutsideOf(const WindowImage &image, const WindowPlace &place, const WindowPlace &over,
                        const unsigned char *colour, int bottom, int top, int right) {
  return CountOutside(image.width, image.height, place, over, bottom, top, right,
                      [&](int x, int y) { return !SamePixel(image.At(x, y), colour); });
}

PixelsOutside ChangedOutside(const WindowImage &before, const WindowImage &after, const WindowPlace &place,
                             const WindowPlace &over) {
  if (before.width != after.width || before.height != after.height) return PixelsOutside{};
  return CountOutside(after.width, after.height, place, over, after.height, 0, after.width,
                      [&](int x, int y) { return !SamePixel(before.At(x, y), after.At(x, y)); });
}

const unsigned char *CommonColour(const WindowImage &image, unsigned char out[3]) {
  std::unordered_map<int, int> counts;
  int best = 0, most = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const int c = image.rgb[i] << 16 | image.rgb[i + 1] << 8 | image.rgb[i + 2];
    if (++counts[c] > most) {
      most = counts[c];
      best = c;
    }
  }
  out[0] = (unsigned char)(best >> 16);
  out[1] = (unsigned char)(best >> 8);
  out[2] = (unsigned char)best;
  return out;
}

std::vector<WindowPart> StartUpWindowParts(const std::string &tools, const std::string &panel, const std::string &log) {
  return {{tools, 0, 1 << 14, "the tool window"}, {panel, 68, 178, "the Control Panel's rows"},
          {log, 0, 1 << 14, "the load log"}};
}

testing::AssertionResult DrawnOutside(const WindowPart &part, const WindowPlace &over) {
  const WindowImage image = CaptureWindow(part.window);
  if (image.width <= 0) return testing::AssertionFailure() << part.name << " could not be read";
  unsigned char common[3];
  const PixelsOutside s = OutsideOf(image, PlaceOf(part.window), over, CommonColour(image, common), image.height,
                                    part.top, part.right);
  if (s.other > s.pixels / 100) return testing::AssertionSuccess();
  return testing::AssertionFailure() << part.name << " is blank: " << s.other << " of " << s.pixels
                                     << " pixels drawn";
}

WindowImage WaitForImage(const std::string &window, const std::function<bool(const WindowImage &)> &ok,
                         int seconds) {
  WindowImage image = CaptureWindow(window);
  for (int i = 0; i < 2 * seconds && !(image.width > 0 && ok(image)); i++) {
    usleep(500000);
    image = CaptureWindow(window);
  }
  return image;
}

bool WaitUntil(const std::function<bool()> &ok, int seconds) {
  for (int i = 0; i < 2 * seconds; i++) {
    if (ok()) return true;
    usleep(500000);
  }
  return ok();
}

void InitDefaultsForThisDisplay() {
  InitDefaults();
  std::istringstream size(Shell("xdotool getdisplaygeometry"));
  int width = 0, height = 0;
  size >> width >> height;
  if (width > 0 && height > 0) SetScreenDefaults(int16_t(width), int16_t(height));
}

// The splash's window id, "" when none is shown.
static std::string Splash() {
  std::istringstream ids(Shell("xdotool search --onlyvisible --name '^Celvane accellerated with OpenGL$'"));
  for (std::string id; std::getline(ids, id);) {
    const WindowPlace p = PlaceOf(id);
    if (p.width == 516 && p.height == 278) return id;
  }
  return "";
}

namespace {

// Whether the splash shows its picture, which it draws once it waits for
// a click: before that a click may find it taking none.
bool SplashDrawn(const std::string &splash) {
  const WindowImage image = CaptureWindow(splash);
  for (size_t i = 3; i < image.rgb.size(); i += 3)
    if (!std::equal(image.rgb.begin(), image.rgb.begin() + 3, image.rgb.begin() + long(i))) return true;
  return false;
}

}  // namespace

bool ClickSplashAway() {
  // The splash comes once the files of the command line are read, which a
  // busy machine may take a minute over.
  std::string splash;
  if (!WaitUntil([&] { return !(splash = Splash()).empty(); }, 120)) return false;
  WaitUntil([&] { return SplashDrawn(splash); }, 60);
  // One click, which the splash takes once it waits; another only after a
  // long while: on a busy machine a click sent while the program has yet
  // to read the one before can land on what the splash uncovers, bringing
  // that window forward.
  for (int click = 0; click < 3; click++) {
    if (!(splash = Splash()).empty()) ClickIn(splash, 258, 139);
    if (WaitUntil([] { return Splash().empty(); }, 60)) return true;
  }
  return false;
}

void ChooseFromSubMenu(short menuId, short item, short subId, short subItem) {
  ChooseSubMenuItem(menuId, item, subId, subItem);
}

bool DragFrame(int x, int y, const std::vector<std::pair<int, int>> &path,
               const std::function<bool(int, int)> &followed) {
  auto at = [](int h, int v) { return " " + std::to_string(h) + " " + std::to_string(v); };
  // The press once what the test started (the window manager among them)
  // has seen the pointer arrive: a manager chooses a move or a resize by
  // the part of the frame the pointer entered.  The moves once it has done
  // with the press: the manager holds the pointer for its move.
  Shell("xdotool mousemove" + at(x, y));
  QuietWatch arrived;
  bool taken = WaitUntil([&] { return arrived.Quiet(1) || !arrived.Found(); }, 120);
  Shell("xdotool mousedown 1");
  QuietWatch watch;
  taken = WaitUntil([&] { return watch.Quiet(1) || !watch.Found(); }, 120) && taken;
  // Each move once the window has followed the one before (or, told no
  // sign of it, once what the test started has done with it: a manager
  // busy on a loaded machine may read the pointer only after a release
  // sent at once); the button let go with the last, as a hand lets go
  // where it stops, and the window waited for there.
  for (size_t i = 0; i < path.size(); i++) {
    const auto &p = path[i];
    Shell("xdotool mousemove" + at(p.first, p.second) + (i + 1 == path.size() ? " mouseup 1" : ""));
    if (followed) {
      taken = WaitUntil([&] { return followed(p.first, p.second); }, 30) && taken;
    } else {
      QuietWatch step;
      taken = WaitUntil([&] { return step.Quiet(0.5) || !step.Found(); }, 30) && taken;
    }
  }
  if (path.empty()) Shell("xdotool mouseup 1");
  return taken;
}

bool KeysOnceActivated(const std::string &window, const std::string &steps) {
  Shell("xdotool windowactivate " + window + " 2>/dev/null");
  Shell("xdotool windowraise " + window);
  if (!WaitUntil([&] { return KeyboardWithin(window); }, 120)) {
    ADD_FAILURE() << "waited 120 s in vain for window " << window << " to take the keyboard once activated";
    return false;
  }
  Shell("xdotool " + steps);
  return true;
}

bool FileMenuOpensOnPress() {
  UseProgramDialogs();
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
  Rect title{};
  if (!tbmenu::MenuTitleRect(kFileMenu, &title)) return false;
  Rect menu = tbmenu::PullDownRect(ProgramMenu(kFileMenu), title);
  OnProgramMenuBar(&title, &menu);
  WaitForProgramIdle();
  const std::string at = std::to_string((title.left + title.right) / 2) + " " +
                         std::to_string((title.top + title.bottom) / 2);
  Shell("xdotool mousemove " + at + " mousedown 1");
  const bool opened = WaitUntil([&] { return MenuShownAt(menu); }, 20);
  // Let go on the title, the menu stays open: a click on the title closes it.
  Shell("xdotool mouseup 1 click 1");
  WaitUntil([&] { return !MenuShownAt(menu); }, 20);
  return opened;
}

namespace {

// The X server own_display.sh started beside this process: a child of this
// process's parent, of that name; -1 when there is none.
pid_t OwnServer() {
  const long pid = atol(Shell("pgrep -P " + std::to_string(getppid()) + " -x Xvfb").c_str());
  return pid > 0 ? pid_t(pid) : -1;
}

}  // namespace

testing::AssertionResult ProgramComesToRest(const ProgramRun &run, pid_t windowManager) {
  const int kSeconds = 10;
  const long long ticks = kSeconds * sysconf(_SC_CLK_TCK);
  const struct {
    const char *what;
    pid_t pid;
  } watched[] = {{"the program", run.pid}, {"the window manager", windowManager}, {"the X server", OwnServer()}};
  // The count begins once the program has done the work of the last action
  // (its redraws and updates, which a loaded machine may spread over
  // seconds); one that never rests is counted all the same after the wait.
  // The window manager is not waited for: one with a task bar (its clock)
  // works every second whatever the program does.
  QuietWatch watch([&run] { return ActivityOf(run.pid); });
  WaitUntil([&] { return watch.Quiet(1) || !watch.Found(); }, 30.0);
  ProcessActivity before[3];
  for (int i = 0; i < 3; i++)
    if (watched[i].pid > 0) before[i] = ActivityOf(watched[i].pid);
  sleep(kSeconds);
  std::ostringstream busy;
  if (run.pid <= 0) busy << "the program did not run; ";
  for (int i = 0; i < 3; i++) {
    if (watched[i].pid <= 0) continue;
    const ProcessActivity after = ActivityOf(watched[i].pid);
    const long long used = after.ticks - before[i].ticks;
    if (!before[i].found || !after.found)
      busy << watched[i].what << " has gone; ";
    else if (20 * used > ticks)
      busy << watched[i].what << " took " << 100 * used / ticks << "% of a processor over " << kSeconds << " s; ";
  }
  if (busy.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << busy.str();
}

ProgramRun StartWithSettings(const std::string &user, const std::vector<std::string> &files,
                             const std::string &folder) {
  ProgramRun run;
  if (WritePreferences((user + "/Default.prf").c_str()) != 0) return run;
  run = StartCelvane(user, files, folder);
  if (FindWindowNamed("Celvane").empty()) return ProgramRun{};
  if (!ClickSplashAway()) return ProgramRun{};
  return run;
}

std::string MessageAlertWindow() {
  std::istringstream ids(Shell("xdotool search --onlyvisible --classname '^window$'"));
  for (std::string id; std::getline(ids, id);)
    if (Shell("xdotool getwindowgeometry " + id).find("396x193") != std::string::npos) return id;
  return "";
}

bool AnswerAlert() {
  const std::string id = MessageAlertWindow();
  if (id.empty()) return false;
  Shell("xdotool windowraise " + id);
  ClickIn(id, 350, 173);
  WaitUntil([&] { return !WindowViewable(id); }, 120);
  return true;
}
