// The files the program writes in the user folder under names anyone can
// foresee (the load logs, the force field's error lists, the energy reports)
// are never written through a symbolic link planted at the name: the file
// the link points to stays as it was, or is not made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <string>
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"

namespace plantedlinks {

struct Kind {
  const char *what;
  const char *name;              // the name the program takes next in the user folder
  std::function<void()> writes;  // what makes the program write it, with 1ubq loaded (but for the load log)
};

const Kind kKinds[] = {
    {"load log", "inputlog1.txt", [] { ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1); }},
    {"error list", "error_list1.txt",
     [] {
       ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
       ComputeEnergyFromMenu(0);
     }},
    {"energy report", "1ubq.E1",
     [] {
       ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
       forceFieldTerms |= kEnergyReport;
       ComputeEnergyFromMenu(0);
     }},
};

class PlantedLinks : public testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  void SetUp() override { user = StartMenuSession("plantedlinks"); }
  void TearDown() override {
    CloseAllLayers();
    InitDefaults();
  }
  std::string user;
};

TEST_P(PlantedLinks, AreNeverFollowed) {
  const Kind &kind = kKinds[std::get<0>(GetParam())];
  const bool targetExists = std::get<1>(GetParam());
  SCOPED_TRACE(kind.what);
  const std::string elsewhere = ScratchFolder("plantedlinks-elsewhere");
  const std::string target = elsewhere + "/precious.txt", planted = user + "/" + kind.name;
  if (targetExists) WriteWholeFile(target, "the user's own text\n");
  ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
  kind.writes();
  struct stat st;
  if (targetExists) {
    EXPECT_EQ(ReadWholeFile(target), "the user's own text\n") << "written through the link";
  } else {
    EXPECT_NE(stat(target.c_str(), &st), 0) << "made through the link";
  }
  // The program's file is where it was written: a file of its own at the
  // name, or at the next free name.
  ASSERT_EQ(lstat(planted.c_str(), &st), 0);
  if (S_ISLNK(st.st_mode)) {
    const std::string next = user + "/1ubq.E2";
    EXPECT_NE(ReadWholeFile(next), "") << "no report at the next name";
  } else {
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(ReadWholeFile(planted), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedLinks,
                         testing::Combine(testing::Range(0, int(std::size(kKinds))), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>> &info) {
                           std::string n = kKinds[std::get<0>(info.param)].what;
                           for (char &c : n)
                             if (c == ' ') c = '_';
                           return n + (std::get<1>(info.param) ? "_to_a_file" : "_to_no_file");
                         });

}  // namespace plantedlinks
