// A test double of the program's one look at the free space (FreeDiskBytes,
// model/replacefile.h): a disk of the size a test gives, on which only the
// file being written grows, whatever other programs write or free on the
// real disk meanwhile.  Included by exactly one source of a test program,
// its definition takes the place of the program's own in that program only.
#pragma once
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cstdint>
#include "model/replacefile.h"

// The bytes free on the disk before the file being written took any; -1:
// the file system's own answer.
int64_t diskFreeBytes = -1;

bool FreeDiskBytes(int fd, uint64_t *bytes) {
  if (diskFreeBytes < 0) {
    struct statvfs fs;
    if (fstatvfs(fd, &fs) != 0) return false;
    *bytes = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    return true;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  const uint64_t written = uint64_t(st.st_size), before = uint64_t(diskFreeBytes);
  *bytes = written < before ? before - written : 0;
  return true;
}
