// celvane-probe --help: every command the probe takes, with its arguments;
// each command it lists is one it runs, and a name it does not list is
// refused with the whole list.
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include "support/run_command.h"

namespace {

const std::string kProbe = std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe";

// The commands of the usage lines ("  celvane-probe NAME ARGUMENTS").
std::set<std::string> ListedCommands(const std::string &help, int *withArguments) {
  std::set<std::string> names;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string probe, name, argument;
    if (line.rfind("  celvane-probe ", 0) != 0 || !(words >> probe >> name)) continue;
    names.insert(name);
    if (words >> argument) ++*withArguments;
  }
  return names;
}

TEST(ProbeHelp, ListsEveryCommandItRunsWithItsArguments) {
  std::string help;
  ASSERT_EQ(RunCommand(kProbe + " --help", &help), 0) << help;
  int withArguments = 0;
  const std::set<std::string> listed = ListedCommands(help, &withArguments);
  // Some of the commands of each kind: loading, analysis, maps, energy, loops.
  for (const char *name : {"dump", "write", "hbonds", "rama", "scene", "contour", "mutate", "measure", "energy",
                           "ffsetup", "hydrogens", "loops", "dbloops", "align", "salign"})
    EXPECT_TRUE(listed.count(name)) << name << " is not listed:\n" << help;
  EXPECT_EQ(withArguments, int(listed.size())) << "every command takes a file or more\n" << help;

  // Each command listed is taken: without its arguments it says how it is
  // used, never that there is no such command.
  for (const std::string &name : listed) {
    std::string out;
    EXPECT_NE(RunCommand(kProbe + " " + name + " </dev/null", &out), 0) << name;
    EXPECT_EQ(out.find("no command"), std::string::npos) << name << ": " << out;
  }
  // A name not listed is refused, with the list.
  std::string out;
  EXPECT_EQ(RunCommand(kProbe + " no-such-command", &out), 2 << 8) << out;
  EXPECT_NE(out.find("no command \"no-such-command\""), std::string::npos) << out;
  int again = 0;
  EXPECT_EQ(ListedCommands(out, &again), listed);
}

}  // namespace
