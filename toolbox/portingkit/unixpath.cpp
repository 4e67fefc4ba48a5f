// Volume and directory ids for Unix folders, and FSSpecToUnixPath.  A
// folder's ids come from its device and inode numbers, so they are stable
// across runs; the folders seen in this run are remembered by their ids.
#include "Files.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::map<std::pair<short, long>, std::string> knownFolders;

// Volumes are negative on the Mac; 0 stays "the default volume".
short VolumeOf(dev_t dev) { return short(-1 - long(dev % 32000)); }

// Directory ids fit 31 bits (files store them as int); 0-2 are reserved.
long DirIDOf(ino_t ino) {
  long id = long(ino & 0x7FFFFFFF);
  return id <= 2 ? id + 3 : id;
}

bool BadName(const unsigned char *name) {
  size_t n = name[0];
  if (n == 0) return false;  // the folder itself
  if (memchr(name + 1, '/', n) || memchr(name + 1, 0, n)) return true;
  return (n == 1 && name[1] == '.') || (n == 2 && name[1] == '.' && name[2] == '.');
}

}  // namespace

OSErr UnixFolderToIDs(const char *folder, short *vRefNum, long *dirID) {
  struct stat st;
  if (!folder || stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
  *vRefNum = VolumeOf(st.st_dev);
  *dirID = DirIDOf(st.st_ino);
  // The canonical path, so "a/." and "a" name the folder the same way.
  char canonical[PATH_MAX];
  knownFolders[{*vRefNum, *dirID}] = realpath(folder, canonical) ? canonical : folder;
  return noErr;
}

OSErr FSSpecToUnixPath(const FSSpec *spec, char *path, long pathSize) {
  if (!spec || !path || pathSize <= 0) return paramErr;
  path[0] = 0;
  if (BadName(spec->name)) return bdNamErr;
  std::string folder;
  if (spec->vRefNum == 0 && spec->parID == 0) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return dirNFErr;
    folder = cwd;
  } else {
    auto it = knownFolders.find({spec->vRefNum, spec->parID});
    if (it == knownFolders.end()) return dirNFErr;
    folder = it->second;
  }
  std::string full = folder;
  if (spec->name[0]) {
    if (full.empty() || full.back() != '/') full += '/';
    full.append(reinterpret_cast<const char *>(spec->name + 1), spec->name[0]);
  }
  if (long(full.size()) + 1 > pathSize) return paramErr;
  memcpy(path, full.c_str(), full.size() + 1);
  return noErr;
}
