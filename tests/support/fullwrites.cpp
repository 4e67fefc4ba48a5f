// Writes that fail on purpose, and folder listings.
#include "support/fullwrites.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "windows/messages.h"

// The child gets its own copy of the program's state, so the limit, the ignored signal and
// whatever save changes in memory end with it. Only the report comes back, through the pipe: a
// save returning 0 without messages gives "0" and a newline.
std::string SaveWithFileSizeLimit(long bytes, const std::function<short()> &save) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // A write past the limit fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    shownMessages.clear();
    std::string report = std::to_string(save()) + "\n";
    for (const std::string &m : shownMessages) report += m + "\n";
    if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
    // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(0);
  }
  // While the parent held this end open, read would never see the end of the report.
  close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return report;
}

std::string SaveIntoRefusingFolder(const std::string &folder, FolderRefusal how, const std::function<short()> &save) {
  if (how == FolderRefusal::kFullDisk) return SaveWithFileSizeLimit(0, save);
  const std::string away = folder + ".away";
  if (rename(folder.c_str(), away.c_str()) != 0) return "the folder could not be moved away";
  // With a plain file under the folder's name, opening a path below it fails.
  if (FILE *f = fopen(folder.c_str(), "w")) fclose(f);
  std::string report = SaveWithFileSizeLimit(1L << 30, save);
  unlink(folder.c_str());
  if (rename(away.c_str(), folder.c_str()) != 0) report += "the folder could not be put back";
  return report;
}

std::vector<std::string> FolderListing(const std::string &folder) {
  std::vector<std::string> names;
  DIR *d = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list.
  while (struct dirent *e = d ? readdir(d) : nullptr)
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  if (d) closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}
