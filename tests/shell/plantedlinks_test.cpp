// The files the program writes in the user folder under names anyone can
// foresee (the load logs, the force field's error lists, the energy reports,
// the fit and loop result lists, the chain exports, the alignment previews,
// the merge files, the files of claims) are never written through a link or
// into a pipe planted at the name: the file the link points to stays as it
// was, or is not made, and the program's own file is written all the same.
// Two programs on one user folder keep each other's numbered files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <string>
#include "building/alignoutput.h"
#include "building/loopsearch.h"
#include "building/peptidefit.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/editmenu.h"
#include "shell/commands/modelling.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "support/dialogs.h"
#include "windows/alignwindow.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace plantedlinks {

void LoadUbiquitin() { ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1); }

// The preview button at the Align window's left edge, clicked.
void ClickAlignPreview() {
  OpenAlignWindow(0);
  ASSERT_NE(alignWindowSlot.window, nullptr);
  uint16_t group = 0;
  AlignWindowClick(5, short(AlignPlotHeight() + 20), &group);
}

// A fit scan of no placements, sorted into the result list as the fit does.
void SortEmptyFitScan() {
  FILE *scan = tmpfile();
  ASSERT_NE(scan, nullptr);
  fputs("#FRAGMENTS 3 2 \n", scan);
  EXPECT_EQ(SortFitResults(scan, 0, 2), 0);
  fclose(scan);
}

// The template search's form filled in, as Find Templates does before the
// browser opens it.
void FillTemplateSearchForm() {
  const std::string shipped = MakeDataPath("_stuff_", nullptr, "DK_templ.htm");
  FILE *form = fopen(shipped.c_str(), "r");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FillTemplateForm(MakeDataPath("usrstuff", nullptr, "temp-000.htm"), form), 0);
  fclose(form);
}

// Two copies of ubiquitin, all selected, merged into a new layer.
void MergeTwoLayers() {
  LoadUbiquitin();
  LoadUbiquitin();
  for (short l = 0; l <= 1; l++)
    for (uint16_t g = 0; g < layerTable[l].groupCount; g++) layerTable[l].groups[g]->flags |= kGroupSelected;
  referenceLayer = 0;
  EXPECT_EQ(CreateMergedLayer(), 0);
}

struct Kind {
  const char *what;
  const char *name;      // the name the program takes in the user folder, where the test plants
  const char *passedTo;  // the name it takes instead, leaving what was planted (null: it replaces that)
  const char *result;    // a file that then holds the program's text (null: the command removes its own)
  std::function<void()> writes;
};

const Kind kKinds[] = {
    {"load log", "inputlog1.txt", nullptr, "inputlog1.txt", LoadUbiquitin},
    {"error list", "error_list1.txt", nullptr, "error_list1.txt",
     [] {
       LoadUbiquitin();
       ComputeEnergyFromMenu(0);
     }},
    {"energy report", "1ubq.E1", "1ubq.E2", "1ubq.E2",
     [] {
       LoadUbiquitin();
       forceFieldTerms |= kEnergyReport;
       ComputeEnergyFromMenu(0);
     }},
    {"fit result list", "bestfit.txt", nullptr, "bestfit.txt", SortEmptyFitScan},
    {"chain sequence", "1ubqA", nullptr, "1ubqA",
     [] {
       LoadUbiquitin();
       EXPECT_EQ(ExportChains(0), 0);
     }},
    {"chain export", "1ubqA.pdb", nullptr, "1ubqA.pdb",
     [] {
       LoadUbiquitin();
       EXPECT_EQ(ExportChains(0), 0);
     }},
    {"chain counts", "1ubq.ncf", nullptr, "1ubq.ncf",
     [] {
       LoadUbiquitin();
       EXPECT_EQ(ExportChains(0), 0);
     }},
    {"alignment preview", "AlignPrv1.txt", nullptr, "AlignPrv1.txt",
     [] {
       LoadUbiquitin();
       ClickAlignPreview();
     }},
    {"loop result list", "_loops_1", nullptr, "_loops_1",
     [] {
       LoadUbiquitin();
       EXPECT_EQ(BuildLoopByPhiPsi(0, 8, 2), 0);
     }},
    {"merged layer", "_merge_.pdb", nullptr, "_merge_.pdb", MergeTwoLayers},
    {"merged links", "qorta_cnct_merge.tmp", nullptr, nullptr, MergeTwoLayers},
    {"template form", "temp-000.htm", nullptr, "temp-000.htm", FillTemplateSearchForm},
    {"claims", ".inputlog.claims", ".inputlog.claims2", "inputlog1.txt", LoadUbiquitin},
};

// What the test plants at the name.
enum Planted { kLinkToAFile, kLinkToNoFile, kPipe };
const char *const kPlantedNames[] = {"at_link_to_a_file", "at_link_to_no_file", "at_pipe"};

// A session on a fresh user folder.
class UserFolderSession : public testing::Test {
 protected:
  void SetUp() override { user = StartMenuSession("plantedlinks"); }
  void TearDown() override {
    DisposeWindowRef(&alignWindowSlot);
    CloseAllLayers();
    InitDefaults();
  }
  std::string user;
};

// The test name: the row's name with '_' for spaces, then the column's.
template <typename Row, size_t rows>
std::string CaseName(const Row (&table)[rows], const char *const *columns, const std::tuple<int, int> &param) {
  std::string n = table[std::get<0>(param)].what;
  for (char &c : n)
    if (c == ' ') c = '_';
  return n + "_" + columns[std::get<1>(param)];
}

// Cases of a kind of file (a row of a table) and what stands in its way (a column).
using TableCase = testing::WithParamInterface<std::tuple<int, int>>;
class PlantedLinks : public UserFolderSession, public TableCase {};

mode_t KindAt(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

TEST_P(PlantedLinks, AreNeverFollowed) {
  const Kind &kind = kKinds[std::get<0>(GetParam())];
  const Planted planted = Planted(std::get<1>(GetParam()));
  SCOPED_TRACE(kind.what);
  const std::string elsewhere = ScratchFolder("plantedlinks-elsewhere");
  const std::string target = elsewhere + "/precious.txt", at = user + "/" + kind.name;
  if (planted == kLinkToAFile) WriteWholeFile(target, "the user's own text\n");
  if (planted == kPipe) ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
  else ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0);
  const mode_t plantedKind = KindAt(at);
  kind.writes();
  struct stat st;
  if (planted == kLinkToAFile) EXPECT_EQ(ReadWholeFile(target), "the user's own text\n") << "written through the link";
  if (planted == kLinkToNoFile) EXPECT_NE(stat(target.c_str(), &st), 0) << "made through the link";
  if (kind.passedTo) {
    // Passed by: what was planted stays, the program's file is at the next name.
    EXPECT_EQ(KindAt(at), plantedKind);
    EXPECT_EQ(KindAt(user + "/" + kind.passedTo), mode_t(S_IFREG)) << kind.passedTo;
  } else {
    const mode_t now = KindAt(at);
    EXPECT_TRUE(now == S_IFREG || (now == 0 && !kind.result)) << "still planted: " << std::oct << now;
  }
  if (kind.result) {
    EXPECT_EQ(KindAt(user + "/" + kind.result), mode_t(S_IFREG)) << kind.result;
    EXPECT_NE(ReadWholeFile(user + "/" + kind.result), "") << kind.result;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedLinks,
                         testing::Combine(testing::Range(0, int(std::size(kKinds))), testing::Range(0, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
                           return CaseName(kKinds, kPlantedNames, info.param);
                         });

// ---- Two programs on one user folder ---------------------------------------------

struct Numbered {
  const char *what, *stem, *suffix;
  std::function<void()> writes;
};

const Numbered kNumbered[] = {
    {"load log", "inputlog", ".txt", LoadUbiquitin},
    {"error list", "error_list", ".txt", [] { kKinds[1].writes(); }},
    {"alignment preview", "AlignPrv", ".txt", [] { kKinds[7].writes(); }},
    {"loop result list", "_loops_", "", [] { kKinds[8].writes(); }},
};

// What stands at the claims name before both programs start.
enum ClaimsName { kNothing, kClaimsLink, kClaimsPipe };
const char *const kClaimsNames[] = {"free_claims", "claims_at_a_link", "claims_at_a_pipe"};

// The other program: a child of the test that writes its file and holds its
// numbers until it is let go.
class OtherProgram {
 public:
  explicit OtherProgram(const std::function<void()> &writes) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      writes();
      const char done = testing::Test::HasFailure() ? 'n' : 'y';
      if (write(ready[1], &done, 1) != 1) _exit(1);
      char c;
      while (read(hold[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char done = 'n';
    wrote_ = pid_ > 0 && read(ready[0], &done, 1) == 1 && done == 'y';
    close(ready[0]);
  }
  ~OtherProgram() {
    if (hold_ >= 0) close(hold_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Wrote() const { return wrote_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool wrote_ = false;
};

class TwoPrograms : public UserFolderSession, public TableCase {};
class UnclaimedNumbers : public UserFolderSession {};

ino_t InodeOf(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_P(TwoPrograms, KeepEachOthersNumberedFiles) {
  const Numbered &kind = kNumbered[std::get<0>(GetParam())];
  const ClaimsName claims = ClaimsName(std::get<1>(GetParam()));
  SCOPED_TRACE(kind.what);
  const std::string claimsName = user + "/." + kind.stem + ".claims";
  const std::string elsewhere = ScratchFolder("plantedlinks-elsewhere"), target = elsewhere + "/precious.txt";
  WriteWholeFile(target, "the user's own text\n");
  if (claims == kClaimsLink) ASSERT_EQ(symlink(target.c_str(), claimsName.c_str()), 0);
  if (claims == kClaimsPipe) ASSERT_EQ(mkfifo(claimsName.c_str(), 0600), 0);
  const std::string first = user + "/" + kind.stem + "1" + kind.suffix;
  const std::string second = user + "/" + kind.stem + "2" + kind.suffix;

  OtherProgram other(kind.writes);
  ASSERT_TRUE(other.Wrote());
  const ino_t others = InodeOf(first);
  ASSERT_NE(others, 0u) << "the other program wrote nothing";

  kind.writes();
  EXPECT_EQ(InodeOf(first), others) << "the other program's file was written over";
  EXPECT_NE(InodeOf(second), 0u) << "this program's file is not at the next number";
  QuitCleanup();
  EXPECT_EQ(InodeOf(first), others) << "the other program's file was removed at quit";
  EXPECT_EQ(InodeOf(second), 0u) << "this program's file stayed after quit";
  EXPECT_EQ(ReadWholeFile(target), "the user's own text\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPrograms,
                         testing::Combine(testing::Range(0, int(std::size(kNumbered))), testing::Range(0, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
                           return CaseName(kNumbered, kClaimsNames, info.param);
                         });

// With a pipe at every name the claims may have (".claims", ".claims2" to
// ".claims8"), the load logs are still written, under numbers taken as they
// come: the user is told so, once.
TEST_F(UnclaimedNumbers, AreSaidOnce) {
  const std::string claims = user + "/.inputlog.claims";
  for (int k = 1; k <= 8; k++)
    ASSERT_EQ(mkfifo((k == 1 ? claims : claims + std::to_string(k)).c_str(), 0600), 0);
  LoadUbiquitin();
  LoadUbiquitin();
  ShowWaitingMessages();
  int said = 0;
  for (const std::string &m : shownMessages) said += m.find("No file of claims can be made at " + claims) == 0;
  EXPECT_EQ(said, 1);
  EXPECT_NE(ReadWholeFile(user + "/inputlog1.txt"), "");
  EXPECT_NE(ReadWholeFile(user + "/inputlog2.txt"), "");
}

}  // namespace plantedlinks
