// Which file, and which version of it: what a cache of a file's parsed
// contents compares to know the file is unchanged since it was read.
#pragma once
#include <sys/stat.h>
#include <cstdint>
#include <cstdio>

struct FileIdentity {
  uint64_t device = 0, inode = 0;
  int64_t size = -1;
  int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  int64_t changedSeconds = 0, changedNanoseconds = 0;
};

// The identity a file's status gives.
FileIdentity IdentityOfStatus(const struct stat &st);
// The identity of the open file f; false when it cannot be asked.
bool OpenFileIdentity(FILE *f, FileIdentity *id);
// File times come from a clock that moves in ticks (whole seconds, even two,
// on some file systems): a file written again within the tick of its last
// change keeps its identity.  A version is settled, and its identity can
// stand for its contents, once its last change lies well in the past.
bool SettledVersion(const FileIdentity &id);
// True when both name the same version of the same file.
bool SameFileVersion(const FileIdentity &a, const FileIdentity &b);
