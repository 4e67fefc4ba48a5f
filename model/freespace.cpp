// The free space of a file system, read in one place.
#include <sys/statvfs.h>
#include "model/replacefile.h"

bool FreeDiskBytes(int fd, uint64_t *bytes) {
  struct statvfs fs;
  if (fstatvfs(fd, &fs) != 0) return false;
  // What is left to an ordinary user, not the blocks kept back for root.
  *bytes = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
  return true;
}
