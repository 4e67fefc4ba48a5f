#include "support/chooserclicks.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "support/celvanerun.h"

namespace {

// The open chooser's first row (window coordinates) and its rows' height.
constexpr int kFirstRowH = 60, kFirstRowV = 61, kRowHeight = 16;
// A point in the save chooser's name field.
constexpr int kNameFieldH = 200, kNameFieldV = 270;
constexpr double kPatience = 120;

// The entries of folder in the chooser's order: folders first, then by
// name without regard to case (byte order breaking ties).
std::vector<std::string> ListedNames(const std::string &folder) {
  std::vector<std::pair<bool, std::string>> entries;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      struct stat st;
      if (name.empty() || name[0] == '.' || stat((folder + "/" + name).c_str(), &st) != 0) continue;
      entries.push_back({S_ISDIR(st.st_mode), name});
    }
    closedir(d);
  }
  std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
    if (a.first != b.first) return a.first;
    const int c = strcasecmp(a.second.c_str(), b.second.c_str());
    return c != 0 ? c < 0 : a.second < b.second;
  });
  std::vector<std::string> names;
  for (const auto &e : entries) names.push_back(e.second);
  return names;
}

std::string WindowOfSize(const std::string &size) {
  std::istringstream ids(Shell("xdotool search --onlyvisible --classname '^window$' 2>/dev/null"));
  for (std::string id; std::getline(ids, id);)
    if (!id.empty() && Shell("xdotool getwindowgeometry " + id).find(" " + size) != std::string::npos) return id;
  return "";
}

}  // namespace

bool OpenFromChooser(const std::string &folder, const std::string &name) {
  const std::vector<std::string> names = ListedNames(folder);
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) return false;
  const std::string chooser = FindWindowNamed("Open");
  if (chooser.empty()) return false;
  return DoubleClickUntilGone(chooser, kFirstRowH, kFirstRowV + kRowHeight * int(at - names.begin()));
}

bool SaveFromChooser(const std::string &name) {
  const std::string chooser = FindWindowNamed("Save");
  if (chooser.empty()) return false;
  KeysIn(chooser, kNameFieldH, kNameFieldV, "type --delay 30 '" + name + "'");
  KeysIn(chooser, kNameFieldH, kNameFieldV, "key Return");
  return true;
}

bool ClickInWindowOfSize(const std::string &size, int h, int v) {
  std::string window;
  if (!WaitUntil([&] { return !(window = WindowOfSize(size)).empty(); }, kPatience)) return false;
  Shell("xdotool windowraise " + window);
  ClickIn(window, h, v);
  return true;
}

bool KeysInWindowOfSize(const std::string &size, int h, int v, const std::string &steps) {
  std::string window;
  if (!WaitUntil([&] { return !(window = WindowOfSize(size)).empty(); }, kPatience)) return false;
  KeysIn(window, h, v, steps);
  return true;
}

// The OK button of the message alert (396 x 193) and the Yes button of the
// Yes or No alert (374 x 168), as their item lists place them.
bool AnswerMessageWhenShown() { return ClickInWindowOfSize("396x193", 352, 173); }
bool AnswerYesWhenShown() { return ClickInWindowOfSize("374x168", 330, 148); }
