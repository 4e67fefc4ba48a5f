// Launching outside programs: the browser, POV-Ray and the job commands run
// from argument vectors, in the right folder, and a program that cannot be
// started is reported.  The programs here are small scripts that record the
// folder they ran in and their arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "model/textutil.h"
#include "shell/launch.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// A program that records the folder it runs in and each argument on a line
// of its own in record.<pid> of dir (the folder with its links resolved: a
// plain pwd gives back the $PWD it inherited, the path the tests were started
// from, which may reach the build folder through a link); it exits with
// remoteStatus when given "-remote".  A holding one then stays, as a browser with its window open does, until the
// file "release" appears in dir (or half a minute has passed), and leaves the
// file "ended" behind.
std::string WriteRecorder(const std::string &dir, const std::string &name, int remoteStatus, bool hold = false) {
  std::string path = dir + "/" + name;
  std::ofstream out(path);
  out << "#!/bin/sh\n"
      << "rec='" << dir << "/record.'$$\n"
      << "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$rec.tmp\"\n"
      << "mv \"$rec.tmp\" \"$rec\"\n"
      << "for a in \"$@\"; do [ \"$a\" = -remote ] && exit " << remoteStatus << "; done\n";
  if (hold)
    out << "i=0; while [ ! -e '" << dir << "/release' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
        << "touch '" << dir << "/ended'\n";
  out << "exit 0\n";
  out.close();
  chmod(path.c_str(), 0755);
  return path;
}

// The records of the runs so far, in no particular order, each as its lines;
// waits until count of them are there (programs started on their own may not
// have run yet).
void ForgetRecords(const std::string &dir) {
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind("record.", 0) == 0) std::filesystem::remove(entry.path());
}

// A folder as the recorder gives it: every link on the way resolved.
std::string Resolved(const std::string &folder) { return std::filesystem::canonical(folder).string(); }
std::string CurrentFolder() { return Resolved(std::filesystem::current_path().string()); }

std::vector<std::vector<std::string>> Records(const std::string &dir, size_t count) {
  std::vector<std::vector<std::string>> runs;
  for (int tries = 0; tries < 3000; tries++) {
    runs.clear();
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("record.", 0) != 0 || name.find(".tmp") != std::string::npos) continue;
      std::vector<std::string> lines;
      std::istringstream in(ReadWholeFile(entry.path().string()));
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      runs.push_back(lines);
    }
    if (runs.size() >= count) break;
    usleep(10000);
  }
  return runs;
}

class Launch : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    dir = ScratchFolder("launch");
    snprintf(userFolder, sizeof userFolder, "%s/user", dir.c_str());
    snprintf(baseFolder, sizeof baseFolder, "%s/base", dir.c_str());
    browserCommand[0] = povCommand[0] = 0;
  }
  void SetCommand(char *command, size_t size, const std::string &text) { snprintf(command, size, "%s", text.c_str()); }
  std::string dir;
};

TEST(SplitCommandWords, QuotesAndBlanksAsTheShellReadsThem) {
  struct Case {
    const char *command;
    std::vector<std::string> words;
  } cases[] = {
      {"firefox", {"firefox"}},
      {"  /usr/bin/x-www-browser   --new-window\t", {"/usr/bin/x-www-browser", "--new-window"}},
      {"browser -P 'my profile' \"a \\\"b\\\" c\" d\\ e", {"browser", "-P", "my profile", "a \"b\" c", "d e"}},
      {"cmd 'it'\"'\"'s'", {"cmd", "it's"}},
      {"x; touch pwned", {"x;", "touch", "pwned"}},  // no shell: ';' is part of a word
      {"a ''", {"a", ""}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words;
    EXPECT_TRUE(SplitCommandWords(c.command, &words)) << c.command;
    EXPECT_EQ(words, c.words) << c.command;
  }
  std::vector<std::string> words;
  for (const char *bad : {"", "   ", "a 'b", "a \"b", "a\\"}) EXPECT_FALSE(SplitCommandWords(bad, &words)) << bad;
}

TEST(CommandLineText, QuotesWordsThatNeedIt) {
  EXPECT_EQ(CommandLineText({"firefox", "-remote", "openUrl(file:///a b/it's.htm)"}),
            "firefox -remote 'openUrl(file:///a b/it'\\''s.htm)'");
}

TEST_F(Launch, RunProgramGivesTheExitStatusOrTheFailureToStart) {
  EXPECT_EQ(RunProgram({"sh", "-c", "exit 3"}, nullptr, true), 3);
  EXPECT_EQ(RunProgram({"true"}, nullptr, true), 0);
  EXPECT_EQ(RunProgram({"sh", "-c", "kill -TERM $$"}, nullptr, true), 128 + 15);
  EXPECT_EQ(RunProgram({dir + "/no-such-program"}, nullptr, true), kLaunchFailed);
  EXPECT_EQ(RunProgram({dir + "/no-such-program"}, nullptr, false), kLaunchFailed);
  EXPECT_EQ(RunProgram({"no-such-program-on-the-path-at-all"}, nullptr, false), kLaunchFailed);
  EXPECT_EQ(RunProgram({"true"}, (dir + "/no-such-folder").c_str(), false), kLaunchFailed);
  EXPECT_EQ(RunProgram({}, nullptr, true), kLaunchFailed);
  // A program on its own is reported started, and runs in the folder given.
  std::string rec = WriteRecorder(dir, "rec", 0);
  mkdir((dir + "/work").c_str(), 0755);
  EXPECT_EQ(RunProgram({rec, "one arg"}, (dir + "/work").c_str(), false), 0);
  auto runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{Resolved(dir + "/work"), "one arg"}));
}

TEST(FileURL, EscapesWhatAURLGivesAMeaning) {
  EXPECT_EQ(FileURL("/a/b-c_d.e~f/Page1.htm"), "file:///a/b-c_d.e~f/Page1.htm");
  EXPECT_EQ(FileURL("/x/a b#2%3?.htm"), "file:///x/a%20b%232%253%3F.htm");
  EXPECT_EQ(FileURL("/x/it's \"q\";&\xC3\xA9.htm"), "file:///x/it%27s%20%22q%22%3B%26%C3%A9.htm");
}

// A browser that opens a window stays until the window is closed: the
// program goes on at once, with the page's escaped URL given to the browser.
TEST_F(Launch, TheBrowserGetsTheEscapedPageAndIsNotWaitedFor) {
  std::string browser = WriteRecorder(dir, "browser", 0, true);
  SetCommand(browserCommand, sizeof browserCommand, browser + " --flag");
  snprintf(pathBuffer, sizeof pathBuffer, "%s", "/x/it's a #\"page\"?%.htm");
  testing::internal::CaptureStderr();
  LaunchBrowser();
  std::string err = testing::internal::GetCapturedStderr();
  bool endedFirst = FileExists((dir + "/ended").c_str());
  std::ofstream(dir + "/release").close();
  EXPECT_FALSE(endedFirst) << "the program waited for the browser";
  auto runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  const std::string url = "file:///x/it%27s%20a%20%23%22page%22%3F%25.htm";
  EXPECT_EQ(runs[0], (std::vector<std::string>{CurrentFolder(), "--flag", url}));
  EXPECT_EQ(err, browser + " --flag " + url + " returned: 0\n");
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(Launch, ThePageNameIsNeverShellText) {
  std::string browser = WriteRecorder(dir, "browser", 1);
  SetCommand(browserCommand, sizeof browserCommand, browser);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", "/x/a b; touch pwned.htm");
  testing::internal::CaptureStderr();
  LaunchBrowser();
  testing::internal::GetCapturedStderr();
  auto runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{CurrentFolder(), "file:///x/a%20b%3B%20touch%20pwned.htm"}));
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_FALSE(FileExists("pwned"));
}

TEST_F(Launch, AMissingBrowserIsReported) {
  SetCommand(browserCommand, sizeof browserCommand, dir + "/no-browser");
  snprintf(pathBuffer, sizeof pathBuffer, "%s", "/x/page.htm");
  testing::internal::CaptureStderr();
  LaunchBrowser();
  std::string err = testing::internal::GetCapturedStderr();
  // (the headless alert adds its own note after the line)
  std::string lines = dir + "/no-browser file:///x/page.htm returned: -1\n";
  EXPECT_EQ(err.substr(0, lines.size()), lines);
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"system command failed: can't launch your web browser "}));
}

TEST_F(Launch, HelpPagesComeFromTheDataFolderExceptTheUserPage) {
  OpenHelpPage("manual.htm");
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"environment variable 'QORTA_WWW' is not defined."}));
  WriteRecorder(dir, "browser", 0);
  SetCommand(browserCommand, sizeof browserCommand, dir + "/browser");
  struct Case {
    const char *page;
    std::string url;
  } cases[] = {
      {"user.htm", FileURL((dir + "/user/user.htm").c_str())},
      {"user.htm.old", FileURL((dir + "/base/_stuff_/user.htm.old").c_str())},
      {"mainpage.htm", FileURL((dir + "/base/_stuff_/mainpage.htm").c_str())},
  };
  for (const Case &c : cases) {
    ForgetRecords(dir);
    testing::internal::CaptureStderr();
    OpenHelpPage(c.page);
    testing::internal::GetCapturedStderr();
    auto runs = Records(dir, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].back(), c.url) << c.page;
  }
}

// Waits until every render LaunchPovRay started has ended and been looked at.
void WaitForRenders() {
  for (int tries = 0; tries < 6000 && CheckPovRayRenders() > 0; tries++) usleep(10000);
  EXPECT_EQ(CheckPovRayRenders(), 0);
}

TEST_F(Launch, PovRayRendersTheSceneInItsFolder) {
  std::string pov = WriteRecorder(dir, "povray", 0);
  std::string scenes = dir + "/scenes";
  mkdir(scenes.c_str(), 0755);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", (scenes + "/x; touch pwned.pov").c_str());
  LaunchPovRay();
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"environment variable 'QORTA_POV' is not defined."}));
  ResetHeadlessDialogs();
  SetCommand(povCommand, sizeof povCommand, pov);
  povAntialias = 0;
  povStereo = 0;
  povWidth = 640;
  povHeight = 480;
  LaunchPovRay();
  auto runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{Resolved(scenes), "+W640", "+H480", "+FN", "+I\"x; touch pwned.pov\"",
                                               "+O\"x; touch pwned.png\""}));
  // The stand-in ray tracer makes no picture: that is reported once it has ended.
  WaitForRenders();
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("POV-Ray made no picture of the scene x; touch pwned.pov"), std::string::npos);
  ResetHeadlessDialogs();
  ForgetRecords(dir);
  povAntialias = 1;
  LaunchPovRay();
  runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{Resolved(scenes), "+A", "+W640", "+H480", "+FN", "+I\"x; touch pwned.pov\"",
                                               "+O\"x; touch pwned.png\""}));
  WaitForRenders();
  EXPECT_FALSE(FileExists((scenes + "/pwned").c_str()));
  EXPECT_FALSE(FileExists("pwned"));
  ResetHeadlessDialogs();

  SetCommand(povCommand, sizeof povCommand, dir + "/no-povray");
  LaunchPovRay();
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"system command failed: can't launch POV-Ray "}));
  EXPECT_EQ(CheckPovRayRenders(), 0);
}

// A ray tracer that ends with a picture is not reported; one that fails or
// leaves only an old picture is, with its status.
TEST_F(Launch, ARenderWithoutAPictureIsReported) {
  std::string scenes = dir + "/scenes";
  mkdir(scenes.c_str(), 0755);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", (scenes + "/model.pov").c_str());
  povAntialias = povStereo = 0;
  struct Case {
    const char *script;  // what the ray tracer does in the scene's folder
    bool reported;
    const char *status;
  } cases[] = {
      {"echo picture > model.png", false, ""},
      {"echo picture > model.png; exit 2", true, "(it ended with status 2)"},
      {"exit 0", true, "(it ended with status 0)"},
      {"touch -d 2001-01-01 model.png", true, "(it ended with status 0)"},
  };
  for (const Case &c : cases) {
    unlink((scenes + "/model.png").c_str());
    std::ofstream(scenes + "/model.png").close();
    std::string pov = dir + "/povray";
    std::ofstream(pov) << "#!/bin/sh\nrm -f model.png\n" << c.script << "\n";
    chmod(pov.c_str(), 0755);
    SetCommand(povCommand, sizeof povCommand, pov);
    ResetHeadlessDialogs();
    LaunchPovRay();
    WaitForRenders();
    ASSERT_EQ(shownMessages.size(), c.reported ? 1u : 0u) << c.script;
    if (c.reported) {
      EXPECT_NE(shownMessages[0].find(c.status), std::string::npos) << c.script << shownMessages[0];
    }
  }
  // Stereo pairs are not made: the render says so.
  povStereo = 1;
  ResetHeadlessDialogs();
  std::ofstream(dir + "/povray") << "#!/bin/sh\necho picture > model.png\n";
  LaunchPovRay();
  WaitForRenders();
  EXPECT_EQ(shownMessages, (std::vector<std::string>{
                               "Stereo pairs are not yet implemented for POV-Ray: the picture is rendered for one eye."}));
  povStereo = 0;
}

TEST_F(Launch, JobCommandsRunOnTheJobFileInItsFolder) {
  LaunchJobCommand("", "QORTA_MINIMIZE_AMBER", "/x/job.inp");
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"Cannot launch job: Command 'QORTA_MINIMIZE_AMBER' not defined"}));
  ResetHeadlessDialogs();
  std::string job = WriteRecorder(dir, "charmm", 0);
  LaunchJobCommand((job + " -i").c_str(), "QORTA_MINIMIZE_CHARMM", (dir + "/a 'b'.inp").c_str());
  auto runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{Resolved(dir), "-i", "./a 'b'.inp"}));
  EXPECT_TRUE(shownMessages.empty());
  LaunchJobCommand((dir + "/no-charmm").c_str(), "QORTA_MINIMIZE_CHARMM", (dir + "/a.inp").c_str());
  ASSERT_EQ(shownMessages.size(), 1u);
}

// A job file whose name starts with '-' reaches the command as a path, never
// as an option.
TEST_F(Launch, JobFileNamedLikeAnOptionStaysAFile) {
  std::string job = WriteRecorder(dir, "gromos", 0);
  LaunchJobCommand(job.c_str(), "QORTA_MINIMIZE_GROMOS", (dir + "/-rf.job").c_str());
  auto runs = Records(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{Resolved(dir), "./-rf.job"}));
}

}  // namespace
