// Launching the browser, POV-Ray and the job commands.  Programs run from an
// argument vector; a program that runs on its own is started through a
// short-lived intermediate child, so no zombie is left behind, and whether its
// exec worked comes back through a close-on-exec pipe.
#include "shell/launch.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

#include "model/settings.h"
#include "model/textutil.h"
#include "shell/startup.h"
#include "windows/messages.h"

bool SplitCommandWords(const char *command, std::vector<std::string> *words) {
  words->clear();
  std::string word;
  bool inWord = false;
  for (const char *p = command; *p; p++) {
    char c = *p;
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words->push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (!p[1]) return false;
      word += *++p;
    } else if (c == '\'') {
      const char *end = strchr(p + 1, '\'');
      if (!end) return false;
      word.append(p + 1, end);
      p = end;
    } else if (c == '"') {
      for (p++; *p != '"'; p++) {
        if (!*p) return false;
        // Inside double quotes a backslash quotes only these, as in the shell.
        if (*p == '\\' && p[1] && strchr("\\\"$`", p[1])) p++;
        word += *p;
      }
    } else {
      word += c;
    }
  }
  if (inWord) words->push_back(word);
  return !words->empty();
}

std::string CommandLineText(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &w : words) {
    if (!line.empty()) line += ' ';
    if (!w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=+,%@") ==
                          std::string::npos) {
      line += w;
      continue;
    }
    line += '\'';
    for (char c : w) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

// In the child: reports errno through the pipe and ends.
static void ChildFailed(int pipeOut) {
  int e = errno;
  ssize_t ignored = write(pipeOut, &e, sizeof e);
  (void)ignored;
  _exit(127);
}

static pid_t WaitForChild(pid_t pid, int *status) {
  pid_t r;
  do r = waitpid(pid, status, 0);
  while (r < 0 && errno == EINTR);
  return r;
}

int RunProgram(const std::vector<std::string> &words, const char *folder, bool wait) {
  if (words.empty()) return kLaunchFailed;
  // Everything the child needs is made before fork: it only calls chdir,
  // fork, execvp, write and _exit.
  std::vector<char *> argv;
  for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return kLaunchFailed;
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return kLaunchFailed;
  }
  if (pid == 0) {
    close(fds[0]);
    if (!wait) {
      pid_t runner = fork();
      if (runner < 0) ChildFailed(fds[1]);
      if (runner > 0) _exit(0);
    }
    if (folder && chdir(folder) != 0) ChildFailed(fds[1]);
    execvp(argv[0], argv.data());
    ChildFailed(fds[1]);
  }
  close(fds[1]);
  int status = 0;
  // Without wait this is the intermediate child, which ends at once.
  if (!wait && WaitForChild(pid, &status) < 0) status = -1;
  int childErrno = 0;
  ssize_t n;
  do n = read(fds[0], &childErrno, sizeof childErrno);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  bool started = n == 0;
  if (!wait) return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : kLaunchFailed;
  if (WaitForChild(pid, &status) < 0 || !started) return kLaunchFailed;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kLaunchFailed;
}

// Runs words and prints the line and its status on standard error.
static int RunAndReport(const std::vector<std::string> &words, bool wait) {
  int status = RunProgram(words, nullptr, wait);
  fprintf(stderr, "%s returned: %d\n", CommandLineText(words).c_str(), status);
  return status;
}

void LaunchBrowser() {
  std::vector<std::string> browser;
  bool usable = SplitCommandWords(browserCommand, &browser);
  const std::string path = pathBuffer;
  if (usable) {
    // A running browser is asked first; it answers when it has taken the page.
    std::vector<std::string> remote = browser;
    remote.push_back("-remote");
    remote.push_back("openUrl(file://" + path + ")");
    if (RunAndReport(remote, true) == 0) return;
    std::vector<std::string> plain = browser;
    plain.push_back("file://" + path);
    if (RunAndReport(plain, false) == 0) return;
  }
  ShowMessage("system command failed: can't launch your web browser ", false);
}

void OpenHelpPage(const char *page) {
  if (!browserCommand[0]) {
    ShowMessage("environment variable 'QORTA_WWW' is not defined.", false);
    return;
  }
  if (strcmp(page, "user.htm") == 0)
    MakeDataPath("usrstuff", nullptr, "user.htm");
  else
    MakeDataPath("_stuff_", nullptr, page);
  LaunchBrowser();
}

// The folder and the file name of path ("." when it has no folder).
static void SplitFolder(const char *path, std::string *folder, std::string *name) {
  const char *slash = strrchr(path, '/');
  if (!slash) {
    *folder = ".";
    *name = path;
  } else {
    *folder = slash == path ? std::string("/") : std::string(path, slash);
    *name = slash + 1;
  }
}

void LaunchPovRay() {
  if (!povCommand[0]) {
    ShowMessage("environment variable 'QORTA_POV' is not defined.", false);
    return;
  }
  std::vector<std::string> words;
  std::string folder, scene;
  SplitFolder(pathBuffer, &folder, &scene);
  if (SplitCommandWords(povCommand, &words)) {
    if (povAntialias) words.push_back("-a");
    if (povStereo) words.push_back("-s");
    words.insert(words.end(), {"-w", std::to_string(povWidth), "-h", std::to_string(povHeight), scene});
    if (RunProgram(words, folder.c_str(), false) == 0) return;
  }
  ShowMessage("system command failed: can't launch POV-Ray ", false);
}

void LaunchJobCommand(const char *command, const char *variable, const char *jobFile) {
  char text[160];
  if (!command || !command[0]) {
    snprintf(text, sizeof text, "Cannot launch job: Command '%s' not defined", variable);
    ShowMessage(text, false);
    return;
  }
  std::vector<std::string> words;
  std::string folder, job;
  SplitFolder(jobFile, &folder, &job);
  if (SplitCommandWords(command, &words)) {
    words.push_back(job);
    if (RunProgram(words, folder.c_str(), false) == 0) return;
  }
  snprintf(text, sizeof text, "system command failed: can't launch the job command of '%s' ", variable);
  ShowMessage(text, false);
}
