// Temporary file beside the target, renamed over it when complete.
#include "model/replacefile.h"
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>
#include "model/notices.h"
#include "model/userfiles.h"

static std::string FolderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ReplacementTarget(const char *path) {
  std::string target = path ? path : "";
  // A bounded walk: a loop of links ends where it stands.
  for (int hop = 0; hop < 40; hop++) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = readlink(target.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) break;
    std::string link(buf.data(), size_t(n));
    target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
  }
  return target;
}

// The process id a temporary file of ours was made by, or 0 for any other name.
static long ReplacementOwner(const char *name) {
  size_t n = strlen(kReplacementPrefix);
  if (strncmp(name, kReplacementPrefix, n) != 0) return 0;
  char *end;
  long pid = strtol(name + n, &end, 10);
  return pid > 0 && *end == '.' ? pid : 0;
}

void RemoveStaleReplacements(const std::string &folder) {
  DIR *d = opendir(folder.c_str());
  if (!d) return;
  time_t now = time(nullptr);
  while (struct dirent *e = readdir(d)) {
    long pid = ReplacementOwner(e->d_name);
    if (!pid) continue;
    std::string path = folder + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool gone = kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    bool idle = now - st.st_mtime > kStaleReplacementSeconds;
    if (gone || idle) unlink(path.c_str());
  }
  closedir(d);
}

// A walk through links that ends on a link went round a loop (or further
// than any sane chain): renaming over it would put a plain file where the
// user's link was.
static bool StillALink(const std::string &target) {
  struct stat st;
  return lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

static void SetProblem(std::string *problem, const char *what, const char *path, int err = 0) {
  if (problem) *problem = WithReason(std::string(what) + path, err);
}

std::string WithReason(const std::string &message, int err) {
  return err ? message + " (" + strerror(err) + ")" : message;
}

// Removes name, keeping errno: it says why the write that left it failed.
static void UnlinkKeepingErrno(const std::string &name) {
  const int err = errno;
  unlink(name.c_str());
  errno = err;
}

// What stands at a name that exists and is no regular file (null for a
// file, or nothing there): renaming a new file over a pipe or device would
// quietly put a plain file in its place.
static const char *NotAFile(const std::string &name, bool followLinks) {
  struct stat st;
  if ((followLinks ? stat(name.c_str(), &st) : lstat(name.c_str(), &st)) != 0) return nullptr;
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return "Not a regular file (a folder): ";
  if (S_ISFIFO(st.st_mode)) return "Not a regular file (a named pipe): ";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "Not a regular file (a device): ";
  return "Not a regular file: ";
}

// Where the finished file goes: a save writes through a link, a received file
// or one of the program's own replaces whatever is at the path itself.
static std::string TargetOf(const char *path, ReplaceKind kind) {
  return kind == kSavedFile ? ReplacementTarget(path) : std::string(path);
}

FILE *OpenReplacement(const char *path, std::string *temp, std::string *problem, ReplaceKind kind) {
  if (!path || !*path) {
    SetProblem(problem, "Cannot create file: ", "");
    return nullptr;
  }
  std::string target = TargetOf(path, kind);
  struct stat st;
  if (kind == kSavedFile && StillALink(target)) {
    if (problem) *problem = std::string("Cannot save ") + path + ": " + strerror(ELOOP);
    return nullptr;
  }
  // Whatever was planted at a name the program chose goes, but for a folder,
  // which no rename replaces.
  const bool anyFileGoes = kind == kProgramFile && !(lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  if (const char *what = anyFileGoes ? nullptr : NotAFile(target, kind == kSavedFile)) {
    SetProblem(problem, what, path);
    return nullptr;
  }
  // Checked first: the rename would replace a file the user has locked.
  if (lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) {
    SetProblem(problem, "File is read-only: ", path);
    return nullptr;
  }
  std::string folder = FolderOf(target);
  RemoveStaleReplacements(folder);
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  if (base.size() > 100) base.resize(100);  // the whole name must stay a legal file name
  std::string name = folder + "/" + kReplacementPrefix + std::to_string(long(getpid())) + "." + base + ".XXXXXX";
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back(0);
  // Private while it is written; PutReplacement gives it the final permissions.
  int fd = mkstemp(buf.data());
  if (fd < 0) {
    SetProblem(problem, "Cannot create file: ", path, errno);
    return nullptr;
  }
  FILE *f = fdopen(fd, "w");
  if (!f) {
    const int err = errno;
    close(fd);
    unlink(buf.data());
    SetProblem(problem, "Cannot create file: ", path, err);
    return nullptr;
  }
  *temp = buf.data();
  return f;
}

short PutReplacement(const std::string &temp, const char *path, ReplaceKind kind) {
  std::string target = TargetOf(path, kind);
  struct stat st;
  if (kind == kSavedFile && StillALink(target)) {
    unlink(temp.c_str());
    errno = ELOOP;
    return 1;
  }
  mode_t mode;
  if (kind == kSavedFile && stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    // What comes from outside is never made executable, nor given an old
    // file's mode: a file of that name the user made executable stays no
    // double-click away from running it.
    mode = (kind == kSavedFile ? 0666 : 0644) & ~mask;
  }
  if (chmod(temp.c_str(), mode) != 0) {
    UnlinkKeepingErrno(temp);
    return 1;
  }
  // Held before it takes the name: no moment without a lock on the file there.
  if (kind == kProgramFile) HoldNumberedFile(target.c_str(), temp.c_str());
  if (rename(temp.c_str(), target.c_str()) == 0) return 0;
  UnlinkKeepingErrno(temp);
  return 1;
}

short FinishReplacement(FILE *f, const std::string &temp, const char *path, ReplaceKind kind) {
  // The first failure's errno is the reason: a later call may set another.
  errno = 0;
  bool ok = fflush(f) == 0 && !ferror(f);
  int err = errno;
  if (fclose(f) != 0) {
    ok = false;
    if (!err) err = errno;
  }
  if (ok) return PutReplacement(temp, path, kind);
  unlink(temp.c_str());
  errno = err;
  return 1;
}

FILE *OpenReplacementOrSay(const char *path, std::string *temp, ReplaceKind kind) {
  std::string problem;
  FILE *f = OpenReplacement(path, temp, &problem, kind);
  if (!f) ShowMessage(problem.c_str(), false);
  return f;
}

short FinishReplacementOrSay(FILE *f, const std::string &temp, const char *path, ReplaceKind kind) {
  if (FinishReplacement(f, temp, path, kind) == 0) return 0;
  const std::string text = WithReason(std::string("Cannot write file: ") + path, errno);
  ShowMessage(text.c_str(), false);
  return 1;
}

uint32_t diskMarginMB = 16;

bool TakeDiskRoom(DiskRoom *r, uint64_t bytes) {
  if (bytes <= r->room) {
    r->room -= bytes;
    return true;
  }
  uint64_t available = 0;
  // A file system that cannot say is left to report a full disk itself.
  if (!FreeDiskBytes(r->fd, &available)) {
    r->room = UINT64_MAX;
    return true;
  }
  const uint64_t margin = uint64_t(diskMarginMB) << 20;
  if (available < margin || available - margin < bytes) return false;
  // Others may write meanwhile: the next look comes once half the room is used.
  r->room = (available - margin - bytes) / 2;
  return true;
}
