// The names of the program's own files in the user folder, which no fetched
// entry may take: every name the sources give such a file is known, and
// names alike but not the program's are free.
#include <gtest/gtest.h>
#include <dirent.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "model/userfiles.h"
#include "support/layer_state.h"

namespace {

// The sources of the program's folders, as paths.
std::vector<std::string> ProgramSources() {
  std::vector<std::string> paths;
  for (const char *folder : {"model", "prefs", "building", "forcefield", "surfaces", "display", "windows", "shell",
                             "shell/commands", "shell/tools"}) {
    const std::string dir = std::string(CELVANE_SOURCE_DIR) + "/" + folder;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : nullptr) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0) paths.push_back(dir + "/" + name);
    }
    if (d) closedir(d);
  }
  return paths;
}

// A name the source gives: a literal, or a constant defined in the same file.
std::string NameIn(const std::string &source, const std::string &given) {
  if (given[0] == '"') return given.substr(1, given.size() - 2);
  std::smatch m;
  const std::regex definition(given + R"re(\[\]\s*=\s*"([^"]*)")re");
  return std::regex_search(source, m, definition) ? m[1].str() : "";
}

TEST(ProgramFileNames, EveryNameTheSourcesGiveAUserFolderFileIsKnown) {
  const std::string arg = R"re(("[^"]*"|k\w+))re";
  const std::regex made[] = {
      std::regex(R"re(MakeDataPath\("usrstuff",\s*[^,]+,\s*)re" + arg + R"re(\))re"),
      std::regex(R"(FitFile\()" + arg + R"(\))"),
      std::regex(R"(GunzipToFolder\([^,]+,\s*)" + arg),
      std::regex(R"(RemoveUserFile\()" + arg + R"(\))"),
  };
  const std::regex numbered(R"re(RemoveNumberedFiles\("([^"]*)",\s*"([^"]*)")re");
  int names = 0;
  for (const std::string &path : ProgramSources()) {
    const std::string source = ReadWholeFile(path);
    // Line by line, and only the lines that may hold such a call: the whole
    // tree through a regex is slow in the sanitizer build.
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("usrstuff") == std::string::npos && line.find("File(") == std::string::npos &&
          line.find("GunzipToFolder") == std::string::npos && line.find("NumberedFiles") == std::string::npos)
        continue;
      std::smatch m;
      for (const std::regex &r : made) {
        if (!std::regex_search(line, m, r)) continue;
        const std::string name = NameIn(source, m[1].str());
        if (name.empty()) continue;
        names++;
        EXPECT_TRUE(IsProgramFileName(name.c_str())) << name << " in " << path;
      }
      if (std::regex_search(line, m, numbered)) {
        names++;
        const std::string name = m[1].str() + "12" + m[2].str();
        EXPECT_TRUE(IsProgramFileName(name.c_str())) << name << " in " << path;
      }
    }
  }
  EXPECT_GT(names, 15) << "the sources were not read";
}

TEST(ProgramFileNames, NamesAlikeAreFree) {
  struct Case {
    const char *name;
    bool ours;
  } cases[] = {
      {"Default.prf", true},     {"default.PRF", true},   {"inputlog3.txt", true}, {"inputlog.txt", false},
      {"inputlog3.txt2", false}, {"_loops_10", true},     {"_loops_x", false},     {"1ubq.E", true},
      {"1ubq.E12", true},        {"1ubq.Ex", false},      {"1ubq.pdb", false},     {".hidden", true},
      {"", true},                {"new_qorta", true},     {"new_qorta2", false},   {"P00001", false},
      {"celvane-unpacked-x", true}, {"matrix", true},     {"matrix2", false},      {"AlignPrv1.txt", true},
  };
  for (const Case &c : cases) EXPECT_EQ(IsProgramFileName(c.name), c.ours) << c.name;
}

}  // namespace
