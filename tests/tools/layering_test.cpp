// Includes point one way: toolbox/ at the bottom, then model/ with prefs/
// beside it (plain records that know no window, drawing or reader), then the
// algorithms (building/, forcefield/, surfaces/), then display/, windows/ and
// shell/ on top.  This check reads every source and header of the folders a
// rule names and reports each include that points up, by file and line.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include "support/fixtures.h"

namespace {

// One rule: no file below `folder` includes a header below `forbidden`.
// A rule with enforced false is not checked.
struct LayerRule {
  const char *folder;
  const char *forbidden;
  bool enforced;
};

// Every folder against each folder above it.
const LayerRule kRules[] = {
    {"toolbox", "model", true},      {"toolbox", "prefs", true},      {"toolbox", "building", true},
    {"toolbox", "forcefield", true}, {"toolbox", "surfaces", true},   {"toolbox", "display", true},
    {"toolbox", "windows", true},    {"toolbox", "shell", true},
    {"model", "prefs", true},        {"model", "building", true},     {"model", "forcefield", true},
    {"model", "surfaces", true},     {"model", "display", true},      {"model", "windows", true},
    {"model", "shell", true},
    {"prefs", "building", true},     {"prefs", "forcefield", true},   {"prefs", "surfaces", true},
    {"prefs", "display", true},      {"prefs", "windows", true},      {"prefs", "shell", true},
    {"building", "display", true},   {"building", "windows", true},   {"building", "shell", true},
    {"forcefield", "display", true}, {"forcefield", "windows", true}, {"forcefield", "shell", true},
    {"surfaces", "display", true},   {"surfaces", "windows", true},   {"surfaces", "shell", true},
    {"display", "windows", true},    {"display", "shell", true},
    {"windows", "shell", true},
};

bool IsSourceName(const std::string &name) {
  for (const char *ext : {".h", ".hpp", ".c", ".cc", ".cpp"}) {
    size_t n = std::string(ext).size();
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return true;
  }
  return false;
}

// Every source and header below root/folder, as paths relative to root.
void ListSources(const std::string &root, const std::string &folder, std::vector<std::string> *out) {
  DIR *dir = opendir((root + "/" + folder).c_str());
  if (!dir) return;
  while (dirent *e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string rel = folder + "/" + name;
    struct stat st;
    if (stat((root + "/" + rel).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      ListSources(root, rel, out);
    else if (IsSourceName(name))
      out->push_back(rel);
  }
  closedir(dir);
}

// The path a line includes, or "" when the line is no #include.
std::string IncludedPath(const std::string &line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_of("\"<", i + 7);
  if (i == std::string::npos) return "";
  size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
  if (end == std::string::npos) return "";
  std::string path = line.substr(i + 1, end - i - 1);
  while (path.compare(0, 3, "../") == 0) path.erase(0, 3);
  while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  return path;
}

// "file:line: includes path (folder/ must not include forbidden/)" for every
// include under root that breaks one of the enforced rules.
std::vector<std::string> Violations(const std::string &root, const std::vector<LayerRule> &rules) {
  std::vector<std::string> found;
  for (const LayerRule &r : rules) {
    if (!r.enforced) continue;
    std::vector<std::string> files;
    ListSources(root, r.folder, &files);
    std::sort(files.begin(), files.end());
    const std::string prefix = std::string(r.forbidden) + "/";
    for (const std::string &file : files) {
      std::ifstream in(root + "/" + file);
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        number++;
        std::string path = IncludedPath(line);
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        found.push_back(file + ":" + std::to_string(number) + ": includes " + path + " (" + r.folder +
                          "/ must not include " + r.forbidden + "/)");
      }
    }
  }
  return found;
}

void WriteFile(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

TEST(Layering, EnforcedRulesHoldInTheTree) {
  std::vector<LayerRule> rules(std::begin(kRules), std::end(kRules));
  std::vector<std::string> found = Violations(CELVANE_SOURCE_DIR, rules);
  std::string report;
  for (const std::string &v : found) report += v + "\n";
  EXPECT_TRUE(found.empty()) << report;
}

// A small tree with one include of each kind shows what the check catches
// and what it lets through.
TEST(Layering, NamesTheFileAndLineOfAnUpwardInclude) {
  std::string root = ScratchFolder("layering");
  for (const char *d : {"surfaces", "surfaces/deep", "display", "windows"}) mkdir((root + "/" + d).c_str(), 0755);
  WriteFile(root + "/surfaces/read.cpp",
            "// reads\n#include \"model/layers.h\"\n#include \"display/scene.h\"\n  #  include \"windows/mapdialog.h\"\n");
  WriteFile(root + "/surfaces/deep/part.h", "#pragma once\n#include <shell/hooks.h>\n");
  WriteFile(root + "/surfaces/notes.txt", "#include \"windows/x.h\"\n");
  WriteFile(root + "/display/glkeys.cpp", "#include \"display/glwindow.h\"\n#include \"../shell/menus.h\"\n");
  WriteFile(root + "/windows/dialog.cpp", "#include \"shell/menus.h\"\n");
  const std::vector<LayerRule> rules = {{"surfaces", "windows", true},
                                        {"surfaces", "shell", true},
                                        {"display", "shell", true},
                                        {"windows", "shell", false}};
  std::vector<std::string> found = Violations(root, rules);
  const std::vector<std::string> expected = {
      "surfaces/read.cpp:4: includes windows/mapdialog.h (surfaces/ must not include windows/)",
      "surfaces/deep/part.h:2: includes shell/hooks.h (surfaces/ must not include shell/)",
      "display/glkeys.cpp:2: includes shell/menus.h (display/ must not include shell/)",
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
