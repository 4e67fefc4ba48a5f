// The files the program writes in the user folder under names anyone can
// foresee (the load logs, the force field's error lists, the energy reports,
// the fit and loop result lists, the chain exports, the alignment previews,
// the merge files, the files of claims) are never written through a link or
// into a pipe planted at the name: the file the link points to stays as it
// was, or is not made, and the program's own file is written all the same.
// Two programs on one user folder keep each other's numbered files.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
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
  void SetUp() override {
    user = StartMenuSession("plantedlinks");
    // The notes an earlier case left waiting are shown, so that the few that
    // may wait have room for this case's (its programs inherit the queue).
    ShowWaitingMessages();
  }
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

// What stands at the claims name before both programs start: nothing, a
// link, a pipe, or a file the programs may not open for reading and writing.
enum ClaimsName { kNothing, kClaimsLink, kClaimsPipe, kClaimsReadOnly, kClaimsUnreadable };
const char *const kClaimsNames[] = {"free_claims", "claims_at_a_link", "claims_at_a_pipe", "claims_read_only",
                                    "claims_unreadable"};

// A regular file at path of the given mode, which a program running as an
// ordinary user (OtherProgram) may not open for reading and writing.
void PlantForbiddenFile(const std::string &path, mode_t mode) {
  WriteWholeFile(path, "");
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// Makes this process an ordinary user with rights only to the user folder:
// run as root, it gives the folder to nobody (65534) and becomes nobody, so
// that root's files in it are another user's; run as an ordinary user, it
// stays so.  False when it cannot.
bool BecomeOrdinaryUser(const std::string &folder) {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  return chown(folder.c_str(), kNobody, kNobody) == 0 && setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 &&
         setuid(kNobody) == 0 && geteuid() == kNobody;
}

// Another program on the user folder: a child of the test that runs its
// steps one at a time, the first at once and each further one when the test
// asks, and holds the numbers it took until it is let go.  An ordinary
// user's program gives up root first (BecomeOrdinaryUser).
class OtherProgram {
 public:
  explicit OtherProgram(std::vector<std::function<void()>> steps, const std::string &ordinaryIn = "") {
    int go[2], done[2];
    if (pipe(go) != 0 || pipe(done) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(go[1]);
      close(done[0]);
      bool ok = ordinaryIn.empty() || BecomeOrdinaryUser(ordinaryIn);
      if (!ok) ADD_FAILURE() << "could not become an ordinary user";
      char c;
      for (const auto &step : steps) {
        if (read(go[0], &c, 1) != 1) _exit(1);
        if (ok) step();
        const char result = ok && !testing::Test::HasFailure() ? 'y' : 'n';
        if (write(done[1], &result, 1) != 1) _exit(1);
      }
      while (read(go[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(go[0]);
    close(done[1]);
    go_ = go[1];
    done_ = done[0];
    if (pid_ < 0) return;
    wrote_ = Next();
  }
  ~OtherProgram() {
    if (go_ >= 0) close(go_);
    if (done_ >= 0) close(done_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // Runs the next step: true when it went without a failure.
  bool Next() {
    char c = 'g', result = 'n';
    return pid_ > 0 && write(go_, &c, 1) == 1 && read(done_, &result, 1) == 1 && result == 'y';
  }
  // The first step went without a failure.
  bool Wrote() const { return wrote_; }
  // Ends the program as kill -9 does: nothing of it runs after.
  void Kill() {
    if (pid_ > 0 && kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1, done_ = -1;
  bool wrote_ = false;
};

class TwoPrograms : public UserFolderSession, public TableCase {};

ino_t InodeOf(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The notes of a program that its numbers go unclaimed or that it leaves a
// numbered file alone, once it has shown what waited (as the event loop does
// when idle): none of the names of the claims serves, the file at one of
// them (at claims + "2" to "8" too) cannot be read, or a numbered file of
// the folder cannot be read.
std::vector<std::string> UnclaimedNotes(const std::string &claims) {
  ShowWaitingMessages();
  const std::string folder = claims.substr(0, claims.rfind('/') + 1);
  std::vector<std::string> notes;
  for (const std::string &m : shownMessages)
    if (m.find("No file of claims can be made at " + claims) == 0 || m.find("The file of claims " + claims) == 0 ||
        m.find(folder) == 0)
      notes.push_back(m);
  return notes;
}

// Two programs on one user folder, each in a child of the test: the one
// that writes first keeps its file while the other writes and quits.  When
// the name of the claims holds a file the programs may not open for reading
// and writing, they meet on the next name, as they do past a link or pipe;
// one they may not even read could hide the locks of a program of another
// user, which each says once.
TEST_P(TwoPrograms, KeepEachOthersNumberedFiles) {
  const Numbered &kind = kNumbered[std::get<0>(GetParam())];
  const ClaimsName claims = ClaimsName(std::get<1>(GetParam()));
  SCOPED_TRACE(kind.what);
  const std::string claimsName = user + "/." + kind.stem + ".claims";
  const std::string elsewhere = ScratchFolder("plantedlinks-elsewhere"), target = elsewhere + "/precious.txt";
  WriteWholeFile(target, "the user's own text\n");
  if (claims == kClaimsLink) ASSERT_EQ(symlink(target.c_str(), claimsName.c_str()), 0);
  if (claims == kClaimsPipe) ASSERT_EQ(mkfifo(claimsName.c_str(), 0600), 0);
  if (claims == kClaimsReadOnly) PlantForbiddenFile(claimsName, 0444);
  if (claims == kClaimsUnreadable) PlantForbiddenFile(claimsName, 0);
  const mode_t planted = KindAt(claimsName);
  const std::string ordinaryIn = claims >= kClaimsReadOnly ? user : "";
  const std::string first = user + "/" + kind.stem + "1" + kind.suffix;
  const std::string second = user + "/" + kind.stem + "2" + kind.suffix;
  const auto unsaid = [&] {
    const std::vector<std::string> notes = UnclaimedNotes(claimsName);
    if (claims != kClaimsUnreadable) EXPECT_EQ(notes, std::vector<std::string>{});
    else EXPECT_EQ(notes, std::vector<std::string>{"The file of claims " + claimsName + " cannot be read (" +
                                                   strerror(EACCES) + "): numbered files go unclaimed: another "
                                                   "program may write over them."});
  };

  OtherProgram other({[&] {
                        kind.writes();
                        unsaid();
                      }},
                     ordinaryIn);
  ASSERT_TRUE(other.Wrote());
  const ino_t others = InodeOf(first);
  ASSERT_NE(others, 0u) << "the other program wrote nothing";

  OtherProgram self({[&] {
                       kind.writes();
                       unsaid();
                     },
                     QuitCleanup},
                    ordinaryIn);
  ASSERT_TRUE(self.Wrote());
  EXPECT_EQ(InodeOf(first), others) << "the other program's file was written over";
  EXPECT_NE(InodeOf(second), 0u) << "this program's file is not at the next number";
  ASSERT_TRUE(self.Next()) << "quit";
  EXPECT_EQ(InodeOf(first), others) << "the other program's file was removed at quit";
  EXPECT_EQ(InodeOf(second), 0u) << "this program's file stayed after quit";
  EXPECT_EQ(ReadWholeFile(target), "the user's own text\n");
  if (claims != kNothing) EXPECT_EQ(KindAt(claimsName), planted) << "what stood at the name of the claims was replaced";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPrograms,
                         testing::Combine(testing::Range(0, int(std::size(kNumbered))),
                                          testing::Range(0, int(std::size(kClaimsNames)))),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
                           return CaseName(kNumbered, kClaimsNames, info.param);
                         });

// What a tidy-up or a sync tool makes of the file of claims while the first
// program runs: left in place, removed, replaced by a copy (cp -p, then mv
// over it), or by a folder, a pipe or a link to the file moved elsewhere.
enum class Swap { kNone, kRemoved, kCopied, kFolder, kPipe, kLink };

// Who holds the file of claims (an ordinary user's program, or root's), and
// what it becomes while that program runs: its mode (and owner: root,
// another user to the ordinary user's programs) changed, left as made, or
// the file swapped for something else.
struct Changed {
  const char *what;
  bool firstByRoot;
  int mode;  // -1: left as made
  bool toRoot;
  bool unreadable;  // the second program cannot be sure of a number the first holds, and says so once
  Swap swap;
  int logMode;  // the first program's load log given this mode (-1: left as made)
};
const Changed kChanged[] = {
    {"read_only", false, 0444, false, false, Swap::kNone, -1},
    {"unreadable", false, 0, false, true, Swap::kNone, -1},
    {"write_only", false, 0200, false, false, Swap::kNone, -1},
    {"another_users", false, 0644, true, false, Swap::kNone, -1},
    {"another_users_unreadable", false, 0600, true, true, Swap::kNone, -1},
    {"held_by_root", true, -1, false, false, Swap::kNone, -1},
    {"removed", false, -1, false, false, Swap::kRemoved, -1},
    {"replaced_by_a_copy", false, -1, false, false, Swap::kCopied, -1},
    {"replaced_by_a_folder", false, -1, false, false, Swap::kFolder, -1},
    {"replaced_by_a_pipe", false, -1, false, false, Swap::kPipe, -1},
    {"replaced_by_a_link", false, -1, false, false, Swap::kLink, -1},
    {"removed_with_the_log_unreadable", false, -1, false, true, Swap::kRemoved, 0},
};

// Makes of the file of claims at path what swap says, as root.
void SwapClaims(const std::string &path, Swap swap) {
  const std::string copy = path + ".copy", moved = ScratchFolder("plantedlinks-moved") + "/claims";
  switch (swap) {
    case Swap::kNone:
      return;
    case Swap::kCopied:
      ASSERT_EQ(system(("cp -p '" + path + "' '" + copy + "' && mv '" + copy + "' '" + path + "'").c_str()), 0);
      return;
    case Swap::kLink:
      ASSERT_EQ(system(("mv '" + path + "' '" + moved + "'").c_str()), 0);
      ASSERT_EQ(symlink(moved.c_str(), path.c_str()), 0);
      return;
    default:
      ASSERT_EQ(unlink(path.c_str()), 0);
  }
  if (swap == Swap::kFolder) ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  if (swap == Swap::kPipe) ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

class ClaimsChanged : public UserFolderSession, public testing::WithParamInterface<int> {};

// A program holds its load log in the file of claims, which an ordinary
// user's second program may not lock in (its mode changed while the first
// runs, or root's program made it) or which is no longer the file the first
// locked in (removed, replaced by a copy, a folder, a pipe or a link): the
// second never writes over nor removes the first one's logs, nor the first
// the second's.  Where the second cannot see the first one's locks, or
// cannot be sure of the first one's log, it says so once.
TEST_P(ClaimsChanged, LeaveTheOtherProgramsFiles) {
  const Changed &c = kChanged[GetParam()];
  SCOPED_TRACE(c.what);
  if ((c.toRoot || c.firstByRoot) && geteuid() != 0) GTEST_SKIP() << "another user needs root";
  const std::string claims = user + "/.inputlog.claims";
  const auto log = [&](int n) { return InodeOf(user + "/inputlog" + std::to_string(n) + ".txt"); };
  const auto unsaid = [&] { EXPECT_EQ(UnclaimedNotes(claims), std::vector<std::string>{}); };

  OtherProgram first({LoadUbiquitin, [&] {
                        LoadUbiquitin();
                        unsaid();
                      },
                      QuitCleanup},
                     c.firstByRoot ? "" : user);
  ASSERT_TRUE(first.Wrote());
  const ino_t firsts = log(1);
  ASSERT_NE(firsts, 0u) << "the first program wrote no log";
  if (c.toRoot) ASSERT_EQ(chown(claims.c_str(), 0, 0), 0);
  if (c.mode >= 0) ASSERT_EQ(chmod(claims.c_str(), mode_t(c.mode)), 0);
  SwapClaims(claims, c.swap);
  if (c.logMode >= 0) ASSERT_EQ(chmod((user + "/inputlog1.txt").c_str(), mode_t(c.logMode)), 0);

  // Two loads with nothing shown between them, then the notes.
  OtherProgram second({[&] {
                         LoadUbiquitin();
                         LoadUbiquitin();
                         const std::vector<std::string> notes = UnclaimedNotes(claims);
                         if (!c.unreadable) EXPECT_EQ(notes, std::vector<std::string>{});
                         else EXPECT_EQ(notes.size(), 1u) << "said " << notes.size() << " times";
                       },
                       QuitCleanup},
                      user);
  ASSERT_TRUE(second.Wrote());
  EXPECT_EQ(log(1), firsts) << "the first program's log was written over";
  const ino_t seconds[] = {log(2), log(3)};
  EXPECT_NE(seconds[0], 0u);
  EXPECT_NE(seconds[1], 0u);

  ASSERT_TRUE(first.Next()) << "the first program's second load";
  EXPECT_EQ(log(2), seconds[0]) << "the second program's log was written over";
  EXPECT_EQ(log(3), seconds[1]) << "the second program's log was written over";
  const ino_t firstsNext = log(4);
  EXPECT_NE(firstsNext, 0u) << "the first program's second log is not at the next free number";

  ASSERT_TRUE(second.Next()) << "the second program's quit";
  EXPECT_EQ(log(1), firsts) << "the first program's log was removed";
  EXPECT_EQ(log(4), firstsNext) << "the first program's log was removed";
  EXPECT_EQ(log(2), 0u);
  EXPECT_EQ(log(3), 0u);
  ASSERT_TRUE(first.Next()) << "the first program's quit";
  EXPECT_EQ(log(1), 0u);
  EXPECT_EQ(log(4), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClaimsChanged, testing::Range(0, int(std::size(kChanged))),
                         [](const testing::TestParamInfo<int> &info) { return kChanged[info.param].what; });

// What the file of claims becomes before the program holding it is killed.
const struct {
  const char *what;
  Swap swap;
} kKilledWith[] = {{"claims_left", Swap::kNone},
                   {"claims_removed", Swap::kRemoved},
                   {"claims_replaced_by_a_copy", Swap::kCopied},
                   {"claims_replaced_by_a_folder", Swap::kFolder}};

class KilledProgram : public UserFolderSession, public testing::WithParamInterface<int> {};

// A program killed with kill -9 lets go of its numbers with its life, however
// the file of claims changed while it ran: the next program takes its load
// log's number again (writing over the log it left), and removes it at quit.
TEST_P(KilledProgram, LeavesItsNumbersToTheNext) {
  const auto &c = kKilledWith[GetParam()];
  SCOPED_TRACE(c.what);
  const std::string claims = user + "/.inputlog.claims", log = user + "/inputlog1.txt";
  OtherProgram killed({LoadUbiquitin}, user);
  ASSERT_TRUE(killed.Wrote());
  const ino_t left = InodeOf(log);
  ASSERT_NE(left, 0u) << "the killed program wrote no log";
  SwapClaims(claims, c.swap);
  killed.Kill();

  OtherProgram next({[&] {
                       LoadUbiquitin();
                       EXPECT_EQ(UnclaimedNotes(claims), std::vector<std::string>{});
                     },
                     QuitCleanup},
                    user);
  ASSERT_TRUE(next.Wrote());
  EXPECT_NE(InodeOf(log), left) << "the killed program's number was not taken again";
  EXPECT_NE(ReadWholeFile(log), "");
  EXPECT_EQ(InodeOf(user + "/inputlog2.txt"), 0u) << "the next program passed the number by";
  ASSERT_TRUE(next.Next()) << "quit";
  EXPECT_EQ(InodeOf(log), 0u) << "the log stayed after quit";
}

INSTANTIATE_TEST_SUITE_P(Claims, KilledProgram, testing::Range(0, int(std::size(kKilledWith))),
                         [](const testing::TestParamInfo<int> &info) { return kKilledWith[info.param].what; });

// What stands at every name the claims may have (".claims", ".claims2" to
// ".claims8"), one letter a name: p a pipe, d a folder, r a read-only file,
// u a file no one but root may read, o another user's (root's) file; and
// the reason the note gives.
struct Unserved {
  const char *what, *names;
  std::string reason;
};
const Unserved kUnserved[] = {
    {"pipes", "pppppppp", "(something else stands at each)"},
    {"read-only files", "rrrrrrrr", std::string("(") + strerror(EACCES) + ")"},
    {"unreadable files", "uuuuuuuu", std::string("(") + strerror(EACCES) + ")"},
    {"pipes and files", "prupruru",
     std::string("(something else stands at some, ") + strerror(EACCES) + " at the others)"},
    {"folders and files", "rudordou",
     std::string("(something else stands at some, ") + strerror(EACCES) + " at the others)"},
    {"other users files", "oooooooo", std::string("(") + strerror(EACCES) + ")"},
    {"mixed files", "uorruoou", std::string("(") + strerror(EACCES) + ")"},
};

class UnclaimedNumbers : public UserFolderSession, public testing::WithParamInterface<int> {};

// With no name of the claims that a program can use, the load logs are
// still written, under numbers taken as they come but never over a log that
// stands, which may be another live program's: each of two programs on the
// folder tells its user so, once however many numbers it takes.
TEST_P(UnclaimedNumbers, AreSaidOnceByEachProgram) {
  const Unserved &c = kUnserved[GetParam()];
  SCOPED_TRACE(c.what);
  const std::string claims = user + "/.inputlog.claims";
  std::vector<mode_t> planted;
  for (int k = 1; k <= 8; k++) {
    const std::string name = k == 1 ? claims : claims + std::to_string(k);
    const char what = c.names[k - 1];
    if (what == 'p') ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    if (what == 'd') ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
    if (what == 'r') PlantForbiddenFile(name, 0444);
    if (what == 'u') PlantForbiddenFile(name, 0);
    if (what == 'o') {
      if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
      PlantForbiddenFile(name, 0644);  // root's, which the programs (nobody) may only read
    }
    planted.push_back(KindAt(name));
  }
  // A note shown after each load: the second must not say it again.
  const auto loadsTwice = [&] {
    LoadUbiquitin();
    std::vector<std::string> notes = UnclaimedNotes(claims);
    LoadUbiquitin();
    notes = UnclaimedNotes(claims);
    ASSERT_EQ(notes.size(), 1u) << "said " << notes.size() << " times";
    EXPECT_NE(notes[0].find(c.reason), std::string::npos) << notes[0];
  };
  const auto log = [&](int n) { return InodeOf(user + "/inputlog" + std::to_string(n) + ".txt"); };
  OtherProgram one({loadsTwice}, user);
  EXPECT_TRUE(one.Wrote()) << "the first program";
  const ino_t ones[] = {log(1), log(2)};
  EXPECT_NE(ones[0], 0u);
  EXPECT_NE(ones[1], 0u);
  OtherProgram two({loadsTwice}, user);
  EXPECT_TRUE(two.Wrote()) << "the second program";
  EXPECT_EQ(log(1), ones[0]) << "the first program's log was written over";
  EXPECT_EQ(log(2), ones[1]) << "the first program's log was written over";
  EXPECT_NE(ReadWholeFile(user + "/inputlog3.txt"), "");
  EXPECT_NE(ReadWholeFile(user + "/inputlog4.txt"), "");
  for (int k = 1; k <= 8; k++)
    EXPECT_EQ(KindAt(k == 1 ? claims : claims + std::to_string(k)), planted[size_t(k - 1)]) << k;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnclaimedNumbers, testing::Range(0, int(std::size(kUnserved))),
                         [](const testing::TestParamInfo<int> &info) {
                           std::string n = kUnserved[info.param].what;
                           for (char &ch : n)
                             if (ch == ' ' || ch == '-') ch = '_';
                           return n;
                         });

}  // namespace plantedlinks
