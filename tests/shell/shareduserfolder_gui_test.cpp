// Two runs of the real program on one user folder, on the X display: each
// writes its load log under a number of its own, and quitting removes only
// its own logs, never those of the run still going, whoever runs them and
// however the file of claims changed meanwhile (its mode, or a copy put in
// its place).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Starts the program on file (by the user uid, or as the test runs when -1)
// and waits until its load log is shown, then closes the log window as a
// user does.
ProgramRun StartOn(const std::string &user, const std::string &file, const std::string &work,
                   uid_t uid = uid_t(-1)) {
  ProgramRun run = StartCelvaneAs(uid, user, {file}, work);
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  EXPECT_TRUE(DismissSplash());
  EXPECT_TRUE(CloseLoadLogWindow());
  return run;
}

// Two runs (by the user uid, or as the test runs when -1) on files of the
// same content, on one user folder; once the first run holds the file of
// claims the test changes it as change says (nothing when null).
void TwoRunsKeepEachOthersLoadLogs(uid_t uid, const std::function<void(const std::string &claims)> &change) {
  const std::string user = ScratchFolder("shareduser_gui_user"), work = ScratchFolder("shareduser_gui_files");
  if (uid != uid_t(-1)) ASSERT_EQ(chown(user.c_str(), uid, gid_t(uid)), 0);
  const std::string first = work + "/first.pdb", second = work + "/second.pdb";
  WriteWholeFile(first, ReadWholeFile(FixturePath("1ubq.pdb")));
  WriteWholeFile(second, ReadWholeFile(FixturePath("1ubq.pdb")));
  const std::string log1 = user + "/inputlog1.txt", log2 = user + "/inputlog2.txt";

  ProgramRun a = StartOn(user, first, work, uid);
  ASSERT_NE(ReadWholeFile(log1).find("log file for " + first), std::string::npos) << ReadWholeFile(log1);
  if (change) change(user + "/.inputlog.claims");

  // The second run's log takes the next number: the first run's stays.
  ProgramRun b = StartOn(user, second, work, uid);
  EXPECT_NE(ReadWholeFile(log1).find("log file for " + first), std::string::npos) << "the first run's log was "
                                                                                   "written over";
  EXPECT_NE(ReadWholeFile(log2).find("log file for " + second), std::string::npos) << ReadWholeFile(log2);

  // The second run quits (its menu bar lies over the first's): its own log goes.
  EXPECT_EQ(QuitFromFileMenu(b), 0);
  EXPECT_FALSE(Exists(log2));
  EXPECT_NE(ReadWholeFile(log1).find("log file for " + first), std::string::npos) << "the first run's log was removed";

  EXPECT_EQ(QuitFromFileMenu(a), 0);
  EXPECT_FALSE(Exists(log1));
}

TEST(SharedUserFolderOnX, TwoRunsKeepEachOthersLoadLogs) { TwoRunsKeepEachOthersLoadLogs(uid_t(-1), nullptr); }

constexpr uid_t kNobody = 65534;

// Two runs of an ordinary user, whose user folder it is: the file of claims
// the first holds is made read-only while it runs, so that the second may
// not lock there.
TEST(SharedUserFolderOnX, TwoRunsKeepEachOthersLoadLogsWithClaimsMadeReadOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  TwoRunsKeepEachOthersLoadLogs(kNobody, [](const std::string &claims) {
    ASSERT_EQ(chmod(claims.c_str(), 0444), 0);
  });
}

// The same when a tidy-up or a sync tool puts a copy of the file of claims
// in its place (cp -p, then mv over it) while the first run holds it: the
// second run locks in the copy, where no lock of the first run stands.
TEST(SharedUserFolderOnX, TwoRunsKeepEachOthersLoadLogsWithClaimsReplacedByACopy) {
  if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  TwoRunsKeepEachOthersLoadLogs(kNobody, [](const std::string &claims) {
    ASSERT_EQ(system(("cp -p '" + claims + "' '" + claims + ".copy' && mv '" + claims + ".copy' '" + claims + "'")
                         .c_str()),
              0);
  });
}

}  // namespace
