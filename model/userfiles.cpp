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
#include <set>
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
// the file there that failed (one this user may not write).  A file made
// here may be read by all, so that the programs of other users sharing the
// folder, which may not lock in it, still see its locks.
constexpr int kPlanted = -1, kNoRoom = -2;
int OpenClaims(const std::string &path, int *why) {
  struct stat st;
  const bool holds = lstat(path.c_str(), &st) == 0;
  if (holds && !S_ISREG(st.st_mode)) {
    *why = kPlanted;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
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

// The claims of stem in the current user folder: the file this program
// locks its numbers in, and what it knows of the other names.
struct Claims {
  std::string path, name;  // the first name of the claims, the one opened
  int fd = -1;
  bool said = false;         // the note that numbers go unclaimed was given
  std::set<uint32_t> taken;  // the numbers this program took in this folder
};

// The name of the claims of path with number k (1 to kClaimsNames).
std::string ClaimsName(const std::string &path, int k) { return k == 1 ? path : path + std::to_string(k); }

// Says once for this program's claims of stem that its numbers go
// unclaimed: text first (kept short for the alert), then the warning.
void SayUnclaimed(Claims &o, const std::string &text) {
  if (o.said) return;
  o.said = true;
  ShowMessageWhenIdle((text + ": numbered files go unclaimed: another program may write over them.").c_str());
}

// The file of claims of stem in the current user folder, opened once (its
// locks belong to that one opening); fd -1 when it cannot be had.  A name that
// does not serve (no regular file there, or one this program may not open
// for reading and writing) is passed for the next: every program walks the
// same names and so meets the others on the first file that serves them,
// and none removes a name that another may just have made its own.  Numbers
// taken without claims, for want of a file at every name, are said once by
// each program.  A folder that takes no new file ends the walk unsaid: the
// numbered files cannot be made there either, and their writers say so.
Claims &ClaimsOf(const char *stem) {
  static std::map<std::string, Claims> opened;
  const std::string path = MakeDataPath("usrstuff", "", ("." + std::string(stem) + ".claims").c_str());
  Claims &o = opened[stem];
  struct stat here, held;
  if (o.fd >= 0 && o.path == path && lstat(o.name.c_str(), &here) == 0 && fstat(o.fd, &held) == 0 &&
      here.st_dev == held.st_dev && here.st_ino == held.st_ino)
    return o;
  // Another user folder (a test's), or the file gone from the name (the
  // folder made anew): claims there mean nothing to the other programs, and
  // the numbers taken there are gone with them.
  if (o.path != path || o.fd >= 0) {
    o.said = false;
    o.taken.clear();
  }
  if (o.fd >= 0) close(o.fd);
  o.path = path;
  o.fd = -1;
  if (path.empty()) return o;
  bool planted = false;
  int err = 0;  // the last reason the system gave
  int why = 0;
  for (int k = 1; k <= kClaimsNames && o.fd < 0 && why != kNoRoom; k++) {
    o.name = ClaimsName(path, k);
    o.fd = OpenClaims(o.name, &why);
    if (why == kPlanted) planted = true;
    else if (o.fd < 0 && why != kNoRoom) err = why;
  }
  if (o.fd < 0 && why != kNoRoom)
    SayUnclaimed(o, "No file of claims can be made at " + path + " or its " + std::to_string(kClaimsNames - 1) +
                        " other names (" + WhyUnserved(planted, err) + ")");
  return o;
}

// fcntl's command (F_OFD_SETLK, F_OFD_GETLK) for a lock of type on byte n
// of the claims open at fd; *lock as the system leaves it.
int LockCall(int fd, int command, short type, uint32_t n, struct flock *lock) {
  *lock = {};
  lock->l_type = type;
  lock->l_whence = SEEK_SET;
  lock->l_start = off_t(n);
  lock->l_len = 1;
  return fcntl(fd, command, lock);
}

// A lock on byte n of the claims, held by this opening of the file: false
// when another program holds one there (one of this program's is taken
// again).  A system that cannot lock holds nothing against it.
bool LockByte(int fd, uint32_t n) {
  struct flock lock;
  return LockCall(fd, F_OFD_SETLK, F_WRLCK, n, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

void UnlockByte(int fd, uint32_t n) {
  struct flock lock;
  LockCall(fd, F_OFD_SETLK, F_UNLCK, n, &lock);
}

// Whether a program holds number n in a file of claims other than this
// program's own.  Another program may lock in any of the names (one this
// program may not write, since its mode changed or it is another user's, may
// be open for writing in a program that opened it before), so each that holds
// a regular file is looked at through an opening for reading only.  A file
// this program may not open at all hides its locks: *unknown then says so,
// with its name and the reason.
bool HeldElsewhere(const Claims &o, uint32_t n, std::string *unknown) {
  struct stat own = {};
  const bool owns = o.fd >= 0 && fstat(o.fd, &own) == 0;
  for (int k = 1; k <= kClaimsNames; k++) {
    const std::string name = ClaimsName(o.path, k);
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // no program locks there
    if (owns && st.st_dev == own.st_dev && st.st_ino == own.st_ino) continue;
    int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // One that may be written but not read.
    if (fd < 0 && errno == EACCES) fd = open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT && unknown->empty()) *unknown = name + " cannot be read (" + strerror(errno) + ")";
      continue;
    }
    struct flock lock;
    const bool held = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      LockCall(fd, F_OFD_GETLK, F_WRLCK, n, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    if (held) return true;
  }
  return false;
}

// The numbered file of stem with number n stands in the user folder.
bool NumberedFileStands(const char *stem, uint32_t n) {
  for (const auto &named : kNumberedNames)
    if (strcmp(named.stem, stem) == 0) {
      const std::string name = stem + std::to_string(n) + named.suffix;
      struct stat st;
      return lstat(MakeDataPath("usrstuff", "", name.c_str()), &st) == 0;
    }
  return false;
}

// Takes number n of stem for this program: false when another program holds
// it.  The number is locked in this program's own claims first and the other
// names looked at after, so that of two programs taking it at once in
// different files at least one sees the other's lock and lets it go.  Where
// the locks of another name cannot be seen, or there are no claims, a number
// whose file stands and that this program did not take is left alone: it may
// be another live program's.
bool TakeNumber(Claims &o, const char *stem, uint32_t n) {
  if (o.path.empty()) return true;  // no user folder: nothing to share
  if (o.fd >= 0 && !LockByte(o.fd, n)) return false;
  if (o.taken.count(n)) return true;
  std::string unknown;
  bool takes = !HeldElsewhere(o, n, &unknown);
  if (!unknown.empty()) SayUnclaimed(o, "The file of claims " + unknown);
  if (takes && (o.fd < 0 || !unknown.empty()) && NumberedFileStands(stem, n)) takes = false;
  if (!takes) {
    if (o.fd >= 0) UnlockByte(o.fd, n);
    return false;
  }
  o.taken.insert(n);
  return true;
}

}  // namespace

bool ClaimNumber(const char *stem, uint32_t n) { return TakeNumber(ClaimsOf(stem), stem, n); }

uint32_t ClaimNextNumber(const char *stem, uint32_t *counter) {
  Claims &o = ClaimsOf(stem);
  do {
    ++*counter;
  } while (*counter < UINT32_MAX && !TakeNumber(o, stem, *counter));
  return *counter;
}
