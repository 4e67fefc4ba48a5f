#include "model/fileidentity.h"

#include <sys/stat.h>
#include <ctime>

FileIdentity IdentityOfStatus(const struct stat &st) {
  FileIdentity id;
  id.device = uint64_t(st.st_dev);
  id.inode = uint64_t(st.st_ino);
  id.size = int64_t(st.st_size);
  id.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
  id.modifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
  // The change time too: a rewrite that keeps the size and puts the old
  // modification time back (as a copy that keeps times does) still moves it.
  id.changedSeconds = int64_t(st.st_ctim.tv_sec);
  id.changedNanoseconds = int64_t(st.st_ctim.tv_nsec);
  return id;
}

bool OpenFileIdentity(FILE *f, FileIdentity *id) {
  struct stat st;
  if (!f || fstat(fileno(f), &st) != 0) return false;
  *id = IdentityOfStatus(st);
  return true;
}

bool SameFileVersion(const FileIdentity &a, const FileIdentity &b) {
  return a.size >= 0 && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedSeconds == b.changedSeconds && a.changedNanoseconds == b.changedNanoseconds;
}

bool SettledVersion(const FileIdentity &id) {
  constexpr int64_t kSettledSeconds = 2;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) - id.modifiedSeconds > kSettledSeconds &&
         int64_t(now.tv_sec) - id.changedSeconds > kSettledSeconds;
}
