// Launching the browser, POV-Ray and the job commands.  Programs run from an
// argument vector; a program that runs on its own is started through a
// short-lived intermediate child, so no zombie is left behind, and whether its
// exec worked comes back through a close-on-exec pipe.
#include "shell/launch.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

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

// Forks and execs words in folder; detached, a short-lived intermediate child
// starts the program, so nobody needs to reap it.  The pid of the child
// forked (-1 when fork failed); *started tells whether the exec worked.  A
// child that is not detached is the caller's to reap.
static pid_t ForkProgram(const std::vector<std::string> &words, const char *folder, bool detach, bool *started) {
  *started = false;
  // Everything the child needs is made before fork: it only calls chdir,
  // fork, execvp, write and _exit.
  std::vector<char *> argv;
  for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    if (detach) {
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
  // Detached, this is the intermediate child, which ends at once; the pipe
  // stays open until the program's exec (or its failure).
  bool intermediateOk = !detach || (WaitForChild(pid, &status) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int childErrno = 0;
  ssize_t n;
  do n = read(fds[0], &childErrno, sizeof childErrno);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  *started = n == 0 && intermediateOk;
  return pid;
}

int RunProgram(const std::vector<std::string> &words, const char *folder, bool wait) {
  if (words.empty()) return kLaunchFailed;
  bool started;
  pid_t pid = ForkProgram(words, folder, !wait, &started);
  if (pid < 0) return kLaunchFailed;
  if (!wait) return started ? 0 : kLaunchFailed;
  int status = 0;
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

std::string FileURL(const char *path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; p++) {
    if (isalnum(*p) || strchr("/-._~", *p)) {
      url += char(*p);
    } else {
      url += '%';
      url += hex[*p >> 4];
      url += hex[*p & 15];
    }
  }
  return url;
}

void LaunchBrowser() {
  std::vector<std::string> browser;
  // The browser runs on its own: one that opens a window of its own (or
  // hands the page to a running one and ends) never holds the program up.
  if (SplitCommandWords(browserCommand, &browser)) {
    browser.push_back(FileURL(pathBuffer));
    if (RunAndReport(browser, false) == 0) return;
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

namespace {

// A render under way: POV-Ray's process and the picture it is to write.
struct PovRender {
  pid_t pid;
  time_t started;
  std::string scene, picture;
};
std::vector<PovRender> povRenders;

// A POV-Ray switch with a file name: the name in double quotes, so a name
// that begins with '+' or '-' or holds '=' or blanks stays one file name.
std::string PovFileSwitch(const char *option, const std::string &name) { return option + ('"' + name + '"'); }

}  // namespace

void LaunchPovRay() {
  if (!povCommand[0]) {
    ShowMessage("environment variable 'QORTA_POV' is not defined.", false);
    return;
  }
  std::vector<std::string> words;
  std::string folder, scene;
  SplitFolder(pathBuffer, &folder, &scene);
  if (scene.find('"') != std::string::npos) {
    ShowMessage("POV-Ray cannot read a scene whose name holds a double quote: rename the scene.", false);
    return;
  }
  if (SplitCommandWords(povCommand, &words)) {
    // POV-Ray 3.7 reads "-h" as a request for help and "-a" as antialiasing
    // off: every option is given in its "+" form.
    if (povAntialias) words.push_back("+A");
    std::string picture = scene;
    size_t dot = picture.rfind('.');
    picture = (dot == std::string::npos ? picture : picture.substr(0, dot)) + ".png";
    words.insert(words.end(), {"+W" + std::to_string(povWidth), "+H" + std::to_string(povHeight), "+FN",
                               PovFileSwitch("+I", scene), PovFileSwitch("+O", picture)});
    bool started;
    time_t now = time(nullptr);
    pid_t pid = ForkProgram(words, folder.c_str(), false, &started);
    if (pid > 0 && !started) {
      int status;
      WaitForChild(pid, &status);
    } else if (pid > 0) {
      povRenders.push_back({pid, now, scene, folder + "/" + picture});
      if (povStereo)
        ShowMessage("Stereo pairs are not yet implemented for POV-Ray: the picture is rendered for one eye.", false);
      return;
    }
  }
  ShowMessage("system command failed: can't launch POV-Ray ", false);
}

int CheckPovRayRenders() {
  for (size_t i = 0; i < povRenders.size();) {
    int status = 0;
    pid_t r = waitpid(povRenders[i].pid, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) {
      i++;
      continue;
    }
    PovRender done = povRenders[i];
    povRenders.erase(povRenders.begin() + long(i));
    struct stat st;
    bool picture = stat(done.picture.c_str(), &st) == 0 && st.st_size > 0 && st.st_mtime >= done.started;
    if (r > 0 && picture && WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
    std::string text = "POV-Ray made no picture of the scene " + done.scene;
    if (r > 0 && WIFEXITED(status)) text += " (it ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
    text += "; its messages are in the terminal the program was started from.";
    ShowMessage(text.c_str(), false);
  }
  return int(povRenders.size());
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
    // Run in the job's folder and named from there, so that a file name
    // starting with '-' never reads as an option.
    words.push_back("./" + job);
    if (RunProgram(words, folder.c_str(), false) == 0) return;
  }
  snprintf(text, sizeof text, "system command failed: can't launch the job command of '%s' ", variable);
  ShowMessage(text, false);
}
