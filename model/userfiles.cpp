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
#include <vector>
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

// One of this program's numbered files at path, which it holds, opened
// emptied in place so that the hold stays on the file at the name; null for
// any other.
FILE *EmptyHeldFile(const char *path);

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
  if (FILE *f = EmptyHeldFile(path)) return f;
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

// A file of the program's own at path (a file of claims, a numbered file)
// opened for reading and writing, to lock in: fd; -1 with *why the reason
// it does not serve: kPlanted when the name holds no regular file (a link,
// pipe, device or folder, never followed nor opened as one); kNoRoom when
// it holds nothing and nothing is made there (make false, or a read-only,
// full or missing folder); else the errno of an opening of the file there
// that failed (one this user may not write).  A file made here may be read
// by all, so that the programs of other users sharing the folder, which may
// not lock in it, still see its locks.
constexpr int kPlanted = -1, kNoRoom = -2;
int OpenToLock(const std::string &path, bool make, int *why) {
  struct stat st;
  const bool holds = lstat(path.c_str(), &st) == 0;
  if (holds && !S_ISREG(st.st_mode)) {
    *why = kPlanted;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDWR | (make ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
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
  bool saidUnsure = false;   // the note that a numbered file is left alone, unsure whose it is, was given
  std::set<uint32_t> taken;  // the numbers this program took in this folder
  // The numbered files of those numbers, each open and locked for the
  // program's life: the one lock no change to the claims can hide.  A
  // number may hold a file put in place of another a moment ago.
  std::map<uint32_t, std::vector<int>> held;
};

// The name of the claims of path with number k (1 to kClaimsNames).
std::string ClaimsName(const std::string &path, int k) { return k == 1 ? path : path + std::to_string(k); }

// The numbered file of stem with number n beside the claims at path.
std::string NumberedName(const std::string &path, const char *stem, uint32_t n) {
  for (const auto &named : kNumberedNames)
    if (strcmp(named.stem, stem) == 0)
      return path.substr(0, path.rfind('/') + 1) + stem + std::to_string(n) + named.suffix;
  return "";
}

// Says once for this program's claims of stem that its numbers go
// unclaimed: text first (kept short for the alert), then the warning.
void SayUnclaimed(Claims &o, const std::string &text) {
  if (o.said) return;
  o.said = true;
  ShowMessageWhenIdle((text + ": numbered files go unclaimed: another program may write over them.").c_str());
}

// Says once for this program's claims of stem that a numbered file it
// cannot look at is left alone.
void SayUnsure(Claims &o, const std::string &text) {
  if (o.saidUnsure) return;
  o.saidUnsure = true;
  ShowMessageWhenIdle((text + ": another program may hold it, so this one leaves it alone.").c_str());
}

// fd is open on the file that stands at name now.
bool StandsAt(int fd, const std::string &name) {
  struct stat here, opened;
  return fd >= 0 && lstat(name.c_str(), &here) == 0 && fstat(fd, &opened) == 0 && here.st_dev == opened.st_dev &&
         here.st_ino == opened.st_ino;
}

// A file this program holds for number n stands at name.
bool HoldsAt(const Claims &o, uint32_t n, const std::string &name) {
  const auto h = o.held.find(n);
  if (h != o.held.end())
    for (int fd : h->second)
      if (StandsAt(fd, name)) return true;
  return false;
}

// Lets go of the held files whose names are gone (a file put in place of
// one, or removed); all of them when every is true (a folder left).
void LetGoOfHeldFiles(Claims &o, bool every) {
  for (auto h = o.held.begin(); h != o.held.end();) {
    std::vector<int> &fds = h->second;
    for (size_t i = 0; i < fds.size();) {
      struct stat st;
      if (every || fstat(fds[i], &st) != 0 || st.st_nlink == 0) {
        close(fds[i]);
        fds.erase(fds.begin() + long(i));
      } else {
        i++;
      }
    }
    h = fds.empty() ? o.held.erase(h) : std::next(h);
  }
}

// fcntl's command (F_OFD_SETLK, F_OFD_GETLK) for a lock of type on length
// bytes from byte n (0: to the end) of the file open at fd; *lock as the
// system leaves it.
int LockCall(int fd, int command, short type, uint32_t n, struct flock *lock, off_t length = 1) {
  *lock = {};
  lock->l_type = type;
  lock->l_whence = SEEK_SET;
  lock->l_start = off_t(n);
  lock->l_len = length;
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

// The claims of stem in the current user folder, opened once (its locks
// belong to that one opening); fd -1 when it cannot be had.  A name that
// does not serve (no regular file there, or one this program may not open
// for reading and writing) is passed for the next: every program walks the
// same names and so meets the others on the first file that serves them,
// and none removes a name that another may just have made its own.  Numbers
// taken without claims, for want of a file at every name, are said once by
// each program.  A folder that takes no new file ends the walk unsaid: the
// numbered files cannot be made there either, and their writers say so.
std::map<std::string, Claims> claimsOpened;
Claims &ClaimsOf(const char *stem) {
  const std::string path = MakeDataPath("usrstuff", "", ("." + std::string(stem) + ".claims").c_str());
  Claims &o = claimsOpened[stem];
  if (o.fd >= 0 && o.path == path && StandsAt(o.fd, o.name)) return o;
  // The file opened is no longer at its name (removed, or replaced by a
  // copy, a folder, a pipe or a link) while a file this program holds
  // stands: the folder is the same and the numbers taken stay this
  // program's, locked again in the claims opened now.  Another user folder
  // (a test's), or none of the held files left (the folder made anew):
  // claims there mean nothing to the other programs, and the numbers taken
  // there are gone with them.
  bool same = o.path == path;
  if (same && o.fd >= 0) {
    same = false;
    for (uint32_t n : o.taken) same = same || HoldsAt(o, n, NumberedName(path, stem, n));
  }
  if (!same) {
    o.said = o.saidUnsure = false;
    o.taken.clear();
    LetGoOfHeldFiles(o, true);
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
    o.fd = OpenToLock(o.name, true, &why);
    if (why == kPlanted) planted = true;
    else if (o.fd < 0 && why != kNoRoom) err = why;
  }
  if (o.fd < 0 && why != kNoRoom)
    SayUnclaimed(o, "No file of claims can be made at " + path + " or its " + std::to_string(kClaimsNames - 1) +
                        " other names (" + WhyUnserved(planted, err) + ")");
  if (o.fd >= 0)
    for (uint32_t n : o.taken) LockByte(o.fd, n);
  return o;
}

// name opened only to look at the locks on its file, never through a link:
// for reading, or for writing only where this program may write but not
// read it; -1 with errno saying why not.
int OpenToLook(const std::string &name) {
  int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  return fd;
}

// Another opening of the regular file open at fd holds a lock on length
// bytes from byte n of it (0: to the end).
bool LockedElsewhere(int fd, uint32_t n, off_t length) {
  struct stat st;
  struct flock lock;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockCall(fd, F_OFD_GETLK, F_WRLCK, n, &lock, length) == 0 &&
         lock.l_type != F_UNLCK;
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
    const int fd = OpenToLook(name);
    if (fd < 0) {
      if (errno != ENOENT && unknown->empty()) *unknown = name + " cannot be read (" + strerror(errno) + ")";
      continue;
    }
    const bool held = LockedElsewhere(fd, n, 1);
    close(fd);
    if (held) return true;
  }
  return false;
}

// What stands at the name of a numbered file, to this program.
enum FileAtName {
  kNone,     // nothing, or no regular file (what was planted there is replaced)
  kOwn,      // a file this program holds
  kFree,     // a file no live program holds (one a killed program left)
  kHeld,     // a file another live program holds
  kUnknown,  // a file this program may not open to look: it cannot tell
};

// The numbered file of number n at name, looked at; *err the reason the
// system gave when it cannot tell.
FileAtName LookAtNumberedFile(const Claims &o, uint32_t n, const std::string &name, int *err) {
  struct stat st;
  if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNone;
  if (HoldsAt(o, n, name)) return kOwn;
  const int fd = OpenToLook(name);
  if (fd < 0) {
    *err = errno;
    return errno == ENOENT ? kNone : kUnknown;
  }
  const bool held = LockedElsewhere(fd, 0, 0);
  close(fd);
  return held ? kHeld : kFree;
}

// Holds the file open at fd as number n's, for the rest of the program's
// life: false when another program holds it already.
bool HoldFile(Claims &o, uint32_t n, int fd) {
  struct flock lock;
  if (LockCall(fd, F_OFD_SETLK, F_WRLCK, 0, &lock, 0) != 0 && (errno == EAGAIN || errno == EACCES)) return false;
  o.held[n].push_back(fd);
  return true;
}

// Takes number n of stem for this program: false when another program holds
// it.  The number is locked in this program's own claims first and the other
// names looked at after, so that of two programs taking it at once in
// different files at least one sees the other's lock and lets it go.  Where
// the locks of another name cannot be seen, or there are no claims, a number
// whose file stands and that this program did not take is left alone: it may
// be another live program's.  The numbered file itself is then held, made
// empty where nothing stands and make is true: a lock that holds however the
// claims change, and that of two programs taking it at once (in claims
// swapped between them) only one can have.  A file this program cannot look
// at is left alone and said once.
bool TakeNumber(Claims &o, const char *stem, uint32_t n, bool make) {
  if (o.path.empty()) return true;  // no user folder: nothing to share
  if (o.fd >= 0 && !LockByte(o.fd, n)) return false;
  const bool taken = o.taken.count(n) != 0;
  const std::string name = NumberedName(o.path, stem, n);
  int err = 0;
  const FileAtName file = LookAtNumberedFile(o, n, name, &err);
  if (file == kUnknown) SayUnsure(o, name + " cannot be read (" + strerror(err) + ")");
  bool takes = file != kHeld && file != kUnknown;
  if (takes && !taken) {
    std::string unknown;
    takes = !HeldElsewhere(o, n, &unknown);
    if (!unknown.empty()) SayUnclaimed(o, "The file of claims " + unknown);
    if (takes && (o.fd < 0 || !unknown.empty()) && file == kFree) takes = false;
  }
  if (takes && file != kOwn) {
    int why = 0;
    const int fd = OpenToLock(name, make, &why);
    if (fd >= 0 && !HoldFile(o, n, fd)) {
      close(fd);
      takes = false;
    }
  }
  if (!takes) {
    if (o.fd >= 0 && !taken) UnlockByte(o.fd, n);
    return false;
  }
  o.taken.insert(n);
  return true;
}

// The claims and number of a numbered file at path that this program took.
Claims *TakenFileAt(const char *path, uint32_t *n) {
  const char *slash = strrchr(path, '/');
  if (!slash) return nullptr;
  const std::string folder(path, size_t(slash - path + 1));
  for (auto &opened : claimsOpened) {
    const char *stem = opened.first.c_str();
    Claims &o = opened.second;
    if (o.path.compare(0, o.path.rfind('/') + 1, folder) != 0 || strncmp(slash + 1, stem, strlen(stem)) != 0) continue;
    const char *digits = slash + 1 + strlen(stem);
    if (!isdigit((unsigned char)*digits)) continue;
    *n = uint32_t(strtoul(digits, nullptr, 10));
    if (o.taken.count(*n) && NumberedName(o.path, stem, *n) == path) return &o;
  }
  return nullptr;
}

FILE *EmptyHeldFile(const char *path) {
  uint32_t n = 0;
  int err = 0;
  Claims *o = TakenFileAt(path, &n);
  if (!o || LookAtNumberedFile(*o, n, path, &err) != kOwn) return nullptr;
  const int fd = open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The file opened is the one held: nothing was put at the name between.
  FILE *f = nullptr;
  if (StandsAt(fd, path) && LookAtNumberedFile(*o, n, path, &err) == kOwn && ftruncate(fd, 0) == 0)
    f = fdopen(fd, "w+");
  if (!f) close(fd);
  return f;
}

}  // namespace

void HoldNumberedFile(const char *path, const char *file) {
  uint32_t n = 0;
  Claims *o = TakenFileAt(path, &n);
  if (!o) return;
  LetGoOfHeldFiles(*o, false);
  int why = 0;
  const int fd = OpenToLock(file, false, &why);
  if (fd >= 0 && !HoldFile(*o, n, fd)) close(fd);
}

bool ClaimNumber(const char *stem, uint32_t n) { return TakeNumber(ClaimsOf(stem), stem, n, false); }

uint32_t ClaimNextNumber(const char *stem, uint32_t *counter) {
  Claims &o = ClaimsOf(stem);
  do {
    ++*counter;
  } while (*counter < UINT32_MAX && !TakeNumber(o, stem, *counter, true));
  return *counter;
}
