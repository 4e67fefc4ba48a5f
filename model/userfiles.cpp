// The program's own files in the user folder.
#include "model/userfiles.h"
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include "model/notices.h"
#include "model/textutil.h"

namespace {

// Files of fixed name, and the matrix folder.
const char *const kFixedNames[] = {
    "Default.prf", "recfiles.ini", "new_qorta",   "newqorta.gz", "tmpunzip.pdb", "tempfile.asc",         "user.htm",
    "temp-000.htm", "bestfit.txt", "bestfit.tmp", "tmpsrf.bin",  "_merge_.pdb",  "qorta_cnct_merge.tmp", "matrix",
};

// Files numbered in the run: stem, a number, suffix.  The run removes them at quit.
const struct {
  const char *stem, *suffix;
} kNumberedNames[] = {
    {"inputlog", ".txt"},
    {"AlignPrv", ".txt"},
    {"error_list", ".txt"},
    {"_loops_", ""},
};

// Files whose name begins so: the gzip files a load unpacks into the user folder,
// the private triangle files of a molecular surface.
const char *const kPrefixes[] = {"celvane-unpacked-", "celvane-tmpsrf."};

bool BeginsWith(const char *name, const char *prefix) { return strncasecmp(name, prefix, strlen(prefix)) == 0; }

// name is at a run of digits (at least one) followed by suffix and the end.
bool DigitsThen(const char *at, const char *suffix) {
  const char *p = at;
  while (isdigit((unsigned char)*p)) p++;
  return p > at && strcasecmp(p, suffix) == 0;
}

}  // namespace

bool IsProgramFileName(const char *name) {
  if (!name[0] || name[0] == '.') return true;
  for (const char *fixed : kFixedNames)
    if (strcasecmp(name, fixed) == 0) return true;
  for (const auto &n : kNumberedNames)
    if (BeginsWith(name, n.stem) && DigitsThen(name + strlen(n.stem), n.suffix)) return true;
  for (const char *prefix : kPrefixes)
    if (BeginsWith(name, prefix)) return true;
  // Energy reports: the layer name, ".E" and a number, all removed at quit when
  // the name ends in ".E".
  const char *e = strrchr(name, '.');
  return e && (e[1] == 'E' || e[1] == 'e') && (e[2] == 0 || DigitsThen(e + 2, ""));
}

FILE *CreateFreshFile(const char *path) {
  // Twice at most: another program may make the name between the two calls.
  for (int attempt = 0; attempt < 2; attempt++) {
    if (unlink(path) != 0 && errno != ENOENT) return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    FILE *f = fdopen(fd, "w+");
    if (!f) {
      close(fd);
      unlink(path);
    }
    return f;
  }
  return nullptr;
}

namespace {

// Names a file of claims may have: "." stem ".claims", then with 2 to this
// after it.
constexpr int kClaimsNames = 8;

// The file of claims at path opened for locking: fd; -1 with *why the
// reason the name does not serve: kPlanted when it holds no regular file (a
// link, pipe, device or folder, never followed nor opened as one); kNoRoom
// when it holds nothing and nothing can be made there (a read-only, full or
// missing folder); else the errno of an opening for reading and writing of
// the file there that failed (one this user may not write).
constexpr int kPlanted = -1, kNoRoom = -2;
int OpenClaims(const std::string &path, int *why) {
  struct stat st;
  const bool holds = lstat(path.c_str(), &st) == 0;
  if (holds && !S_ISREG(st.st_mode)) {
    *why = kPlanted;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = errno == ELOOP || errno == EISDIR ? kPlanted : holds ? errno : kNoRoom;
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *why = kPlanted;
    return -1;
  }
  return fd;
}

// Why no name of the claims served, for the note: what stood at the names,
// the reason the system gave for the others.
std::string WhyUnserved(bool planted, int err) {
  if (!err) return "something else stands at each";
  return planted ? std::string("something else stands at some, ") + strerror(err) + " at the others" : strerror(err);
}

// The file of claims of stem in the current user folder, opened once (its
// locks belong to that one opening); -1 when it cannot be had.  A name that
// does not serve (no regular file there, or one this program may not open
// for reading and writing) is passed for the next: every program walks the
// same names and so meets the others on the first file that serves them,
// and none removes a name that another may just have made its own.  Numbers
// taken without claims, for want of a file at every name, are said once by
// each program.  A folder that takes no new file ends the walk unsaid: the
// numbered files cannot be made there either, and their writers say so.
int ClaimsFile(const char *stem) {
  struct Opened {
    std::string path, name;  // the first name of the claims, the one opened
    int fd = -1;
    bool said = false;
  };
  static std::map<std::string, Opened> opened;
  const std::string path = MakeDataPath("usrstuff", "", ("." + std::string(stem) + ".claims").c_str());
  Opened &o = opened[stem];
  struct stat here, held;
  if (o.fd >= 0 && o.path == path && lstat(o.name.c_str(), &here) == 0 && fstat(o.fd, &held) == 0 &&
      here.st_dev == held.st_dev && here.st_ino == held.st_ino)
    return o.fd;
  // Another user folder (a test's), or the file gone from the name (the
  // folder made anew): claims there mean nothing to the other programs.
  if (o.fd >= 0) close(o.fd);
  if (o.path != path) o.said = false;
  o.path = path;
  o.fd = -1;
  if (path.empty()) return -1;
  bool planted = false;
  int err = 0;  // the last reason the system gave
  int why = 0;
  for (int k = 1; k <= kClaimsNames && o.fd < 0 && why != kNoRoom; k++) {
    o.name = k == 1 ? path : path + std::to_string(k);
    o.fd = OpenClaims(o.name, &why);
    if (why == kPlanted) planted = true;
    else if (o.fd < 0 && why != kNoRoom) err = why;
  }
  if (o.fd < 0 && why != kNoRoom && !o.said) {
    o.said = true;
    // Kept short for the alert; the names and the reason first.
    const std::string text = "No file of claims can be made at " + path + " or its " +
                             std::to_string(kClaimsNames - 1) + " other names (" + WhyUnserved(planted, err) +
                             "): numbered files go unclaimed: another program may write over them.";
    ShowMessageWhenIdle(text.c_str());
  }
  return o.fd;
}

// A lock on byte n of the claims, held by this opening of the file: false
// when another program holds one there (one of this program's is taken
// again).  A system that cannot lock holds nothing against it.
bool LockByte(int fd, uint32_t n) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(n);
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

}  // namespace

bool ClaimNumber(const char *stem, uint32_t n) {
  const int fd = ClaimsFile(stem);
  return fd < 0 || LockByte(fd, n);
}

uint32_t ClaimNextNumber(const char *stem, uint32_t *counter) {
  const int fd = ClaimsFile(stem);
  do {
    ++*counter;
  } while (fd >= 0 && *counter < UINT32_MAX && !LockByte(fd, *counter));
  return *counter;
}
