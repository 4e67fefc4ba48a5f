// Folders by their volume and directory ids.  The ids come from the device
// and inode numbers, so they are the same in every run; to find a folder
// again from its ids in a later run, every folder whose ids were handed out
// is noted in a small table file.  An entry is trusted only when the folder
// still has those ids; a folder renamed since is searched for below the
// nearest folder of its old path that still exists.
#include "toolbox/files/files_internal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tbfiles {

namespace {

typedef std::pair<short, SInt32> FolderKey;

std::map<FolderKey, std::string> knownFolders;  // seen or found in this run
std::set<FolderKey> searchedInVain;              // not searched for twice
bool tableRead = false;

// Working-directory numbers lie below every volume number.
const short kFirstWorkingDirectory = -32001;
const int kWorkingDirectoryCount = 767;
std::vector<std::pair<FolderKey, std::string>> workingDirectories;

// How many folders a search for a moved folder may open, and how deep below
// each root it goes: a moved folder is looked for nearby, and a look-up in a
// large shared folder must answer "not found" in a moment, not seconds.
const int kSearchBudget = 2000;
const int kSearchDepth = 4;
// The table is rewritten without stale lines once it grows past this.
const long kTableCompactSize = 256 * 1024;

// Volumes are negative on the Mac; 0 stays "the default volume".
short VolumeOf(dev_t dev) { return short(-1 - long(dev % 32000)); }

bool IsMountRoot(const char *path, const struct stat &st) {
  if (strcmp(path, "/") == 0) return true;
  struct stat up;
  std::string parent = std::string(path) + "/..";
  return stat(parent.c_str(), &up) == 0 && (up.st_dev != st.st_dev || up.st_ino == st.st_ino);
}

// Directory ids fit 31 bits (files store them as int); 0-2 are reserved.
SInt32 DirIDOf(const char *path, const struct stat &st) {
  if (IsMountRoot(path, st)) return fsRtDirID;
  SInt32 id = SInt32(st.st_ino & 0x7FFFFFFF);
  return id <= fsRtDirID ? id | 0x40000000 : id;
}

bool IDsOf(const std::string &folder, short *vol, SInt32 *dir) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *vol = VolumeOf(st.st_dev);
  *dir = DirIDOf(folder.c_str(), st);
  return true;
}

bool HasIDs(const std::string &folder, FolderKey key) {
  short vol;
  SInt32 dir;
  return IDsOf(folder, &vol, &dir) && vol == key.first && dir == key.second;
}

std::string Canonical(const char *path) {
  char buf[PATH_MAX];
  return realpath(path, buf) ? std::string(buf) : std::string(path);
}

// Every line: volume, directory id, the folder.  Later lines win.
std::map<FolderKey, std::string> ReadTable() {
  std::map<FolderKey, std::string> table;
  FILE *f = fopen(FolderTablePath().c_str(), "r");
  if (!f) return table;
  char line[PATH_MAX + 64];
  while (fgets(line, sizeof line, f)) {
    size_t n = strlen(line);
    if (n == 0 || line[n - 1] != '\n') continue;  // cut short: ignored
    line[n - 1] = 0;
    int vol = 0, used = 0;
    long dir = 0;
    if (sscanf(line, "%d %ld %n", &vol, &dir, &used) != 2 || line[used] != '/') continue;
    table[{short(vol), SInt32(dir)}] = line + used;
  }
  fclose(f);
  return table;
}

void MakeParents(const std::string &file) {
  for (size_t i = 1; i < file.size(); i++) {
    if (file[i] != '/') continue;
    std::string dir = file.substr(0, i);
    mkdir(dir.c_str(), 0755);
  }
}

// Another process may be writing too: lines go out in one append each, and a
// compacted table replaces the old one by rename.
void CompactTable() {
  std::string path = FolderTablePath();
  std::string temp = path + "." + std::to_string(getpid());
  FILE *f = fopen(temp.c_str(), "w");
  if (!f) return;
  for (const auto &kv : ReadTable())
    if (HasIDs(kv.second, kv.first)) fprintf(f, "%d %ld %s\n", kv.first.first, long(kv.first.second), kv.second.c_str());
  if (fclose(f) == 0) rename(temp.c_str(), path.c_str());
  else unlink(temp.c_str());
}

void NoteInTable(FolderKey key, const std::string &folder) {
  if (folder.find('\n') != std::string::npos) return;
  std::string path = FolderTablePath();
  MakeParents(path);
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) return;
  std::string line = std::to_string(key.first) + " " + std::to_string(key.second) + " " + folder + "\n";
  bool whole = write(fd, line.data(), line.size()) == ssize_t(line.size());
  struct stat st;
  bool big = fstat(fd, &st) == 0 && st.st_size > kTableCompactSize;
  close(fd);
  if (whole && big) CompactTable();
}

void Remember(FolderKey key, const std::string &folder) {
  searchedInVain.erase(key);
  auto it = knownFolders.find(key);
  if (it != knownFolders.end() && it->second == folder) return;
  knownFolders[key] = folder;
  if (!tableRead) {
    tableRead = true;
    for (const auto &kv : ReadTable())
      if (!knownFolders.count(kv.first)) knownFolders[kv.first] = kv.second;
    knownFolders[key] = folder;
  }
  std::map<FolderKey, std::string> table = ReadTable();
  auto row = table.find(key);
  if (row == table.end() || row->second != folder) NoteInTable(key, folder);
}

// Breadth first below the roots, not following links, at most kSearchBudget
// folders opened and kSearchDepth levels down.
bool Search(const std::vector<std::string> &roots, FolderKey key, std::string *found) {
  std::deque<std::pair<std::string, int>> queue;
  for (const std::string &r : roots) queue.push_back({r, 0});
  int budget = kSearchBudget;
  // Names looked at: a folder of many files costs too.
  long looks = 20L * kSearchBudget;
  while (!queue.empty() && budget-- > 0 && looks > 0) {
    const std::string dir = queue.front().first;
    const int depth = queue.front().second;
    queue.pop_front();
    if (HasIDs(dir, key)) {
      *found = dir;
      return true;
    }
    if (depth >= kSearchDepth) continue;
    DIR *d = opendir(dir.c_str());
    if (!d) continue;
    struct dirent *e;
    // Folders the budget could never open are not even looked at.
    while (queue.size() < size_t(budget) && looks-- > 0 && (e = readdir(d))) {
      if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
      std::string sub = dir == "/" ? "/" + std::string(e->d_name) : dir + "/" + e->d_name;
      struct stat st;
      if (lstat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) queue.push_back({sub, depth + 1});
    }
    closedir(d);
  }
  return false;
}

// The mount point of a volume, from the kernel's list of mounts.
bool VolumeRoot(short vol, std::string *root) {
  short v;
  SInt32 d;
  if (IDsOf("/", &v, &d) && v == vol) {
    *root = "/";
    return true;
  }
  FILE *f = fopen("/proc/self/mountinfo", "r");
  if (!f) return false;
  char line[4096];
  bool found = false;
  while (!found && fgets(line, sizeof line, f)) {
    char point[4096];
    if (sscanf(line, "%*s %*s %*s %*s %4095s", point) != 1) continue;
    // Octal escapes (\040 for a blank) as the kernel writes them.
    std::string p;
    for (const char *c = point; *c; c++) {
      if (c[0] == '\\' && c[1] >= '0' && c[1] <= '3' && c[2] && c[3]) {
        p += char((c[1] - '0') * 64 + (c[2] - '0') * 8 + (c[3] - '0'));
        c += 3;
      } else {
        p += *c;
      }
    }
    if (IDsOf(p, &v, &d) && v == vol && d == fsRtDirID) {
      *root = p;
      found = true;
    }
  }
  fclose(f);
  return found;
}

std::string WorkingFolder() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

bool Lookup(FolderKey key, std::string *folder) {
  if (key.second == fsRtDirID) return VolumeRoot(key.first, folder);
  auto it = knownFolders.find(key);
  if (it != knownFolders.end() && HasIDs(it->second, key)) {
    *folder = it->second;
    return true;
  }
  std::map<FolderKey, std::string> table = ReadTable();
  auto row = table.find(key);
  std::vector<std::string> roots;
  if (row != table.end()) {
    if (HasIDs(row->second, key)) {
      knownFolders[key] = row->second;
      *folder = row->second;
      return true;
    }
    // Moved or renamed: look below what is left of its old path.
    std::string up = row->second;
    struct stat st;
    while (up.size() > 1) {
      up.erase(up.find_last_of('/') == 0 ? 1 : up.find_last_of('/'));
      if (stat(up.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) break;
    }
    roots.push_back(up);
  }
  roots.push_back(WorkingFolder());
  if (const char *home = getenv("HOME")) roots.push_back(home);
  std::string found;
  if (searchedInVain.count(key)) return false;
  if (!Search(roots, key, &found)) {
    searchedInVain.insert(key);
    return false;
  }
  found = Canonical(found.c_str());
  Remember(key, found);
  *folder = found;
  return true;
}

}  // namespace

std::string FolderTablePath() {
  if (const char *p = getenv("LATITUDE_FOLDER_IDS")) if (*p) return p;
  if (const char *state = getenv("XDG_STATE_HOME")) if (*state == '/') return std::string(state) + "/latitude/folder-ids";
  const char *home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/latitude/folder-ids";
}

bool IsWorkingDirectory(short vRefNum) {
  int i = kFirstWorkingDirectory - vRefNum;
  return i >= 0 && i < int(workingDirectories.size());
}

short WorkingDirectoryOf(short vRefNum, SInt32 dirID) {
  std::string folder;
  if (!FolderOfIDs(vRefNum, dirID, &folder)) return 0;
  short vol;
  SInt32 dir;
  if (!IDsOf(folder, &vol, &dir)) return 0;
  for (size_t i = 0; i < workingDirectories.size(); i++)
    if (workingDirectories[i].first == FolderKey(vol, dir)) {
      workingDirectories[i].second = folder;
      return short(kFirstWorkingDirectory - int(i));
    }
  // When all are taken the oldest number is given again.
  static size_t reuse = 0;
  size_t i = workingDirectories.size();
  if (i < size_t(kWorkingDirectoryCount)) workingDirectories.push_back({{vol, dir}, folder});
  else workingDirectories[i = reuse++ % kWorkingDirectoryCount] = {{vol, dir}, folder};
  return short(kFirstWorkingDirectory - int(i));
}

bool FolderOfIDs(short vRefNum, SInt32 dirID, std::string *folder) {
  if (IsWorkingDirectory(vRefNum)) {
    const auto &wd = workingDirectories[size_t(kFirstWorkingDirectory - vRefNum)];
    if (dirID == 0) {
      // The folder may have been renamed since the number was given.
      if (HasIDs(wd.second, wd.first)) {
        *folder = wd.second;
        return true;
      }
      return Lookup(wd.first, folder);
    }
    vRefNum = wd.first.first;
  }
  std::string cwd = WorkingFolder();
  short cwdVol = 0;
  SInt32 cwdDir = 0;
  bool haveCwd = IDsOf(cwd, &cwdVol, &cwdDir);
  if (vRefNum == 0) {
    if (dirID == 0) {
      *folder = cwd;
      return haveCwd;
    }
    if (!haveCwd) return false;
    vRefNum = cwdVol;
  }
  if (dirID == 0) {
    if (haveCwd && cwdVol == vRefNum) {
      *folder = cwd;
      return true;
    }
    dirID = fsRtDirID;
  }
  if (haveCwd && cwdVol == vRefNum && cwdDir == dirID) {
    *folder = cwd;
    return true;
  }
  return Lookup({vRefNum, dirID}, folder);
}

OSErr SpecOfUnixPath(const char *path, FSSpec *spec) {
  if (!path || !*path) return bdNamErr;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name == "/" ) name.clear();
  if (name == "." || name == "..") {
    folder = slash == std::string::npos ? name : folder + "/" + name;
    name.clear();
  }
  if (name.size() > 63) return bdNamErr;
  short vol;
  long dir;
  if (UnixFolderToIDs(folder.c_str(), &vol, &dir) != noErr) return dirNFErr;
  spec->vRefNum = vol;
  spec->parID = SInt32(dir);
  spec->name[0] = UInt8(name.size());
  memcpy(spec->name + 1, name.data(), name.size());
  if (name.empty()) return noErr;
  struct stat st;
  return lstat(p.c_str(), &st) == 0 ? OSErr(noErr) : OSErr(fnfErr);
}

OSErr PathOfSpec(const FSSpec *spec, std::string *path) {
  if (!spec) return paramErr;
  size_t n = spec->name[0];
  const unsigned char *name = spec->name + 1;
  if (n > 63 || memchr(name, '/', n) || memchr(name, 0, n) || (n == 1 && name[0] == '.') ||
      (n == 2 && name[0] == '.' && name[1] == '.'))
    return bdNamErr;
  std::string folder;
  if (!FolderOfIDs(spec->vRefNum, spec->parID, &folder)) return dirNFErr;
  if (n) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder.append(reinterpret_cast<const char *>(name), n);
  }
  *path = folder;
  return noErr;
}

}  // namespace tbfiles

OSErr UnixFolderToIDs(const char *folder, short *vRefNum, long *dirID) {
  if (!folder || !vRefNum || !dirID) return paramErr;
  std::string canonical = tbfiles::Canonical(folder);
  short vol;
  SInt32 dir;
  if (!tbfiles::IDsOf(canonical, &vol, &dir)) return dirNFErr;
  *vRefNum = vol;
  *dirID = dir;
  if (dir != fsRtDirID) tbfiles::Remember({vol, dir}, canonical);
  return noErr;
}

OSErr FSSpecToUnixPath(const FSSpec *spec, char *path, long pathSize) {
  if (!spec || !path || pathSize <= 0) return paramErr;
  path[0] = 0;
  std::string full;
  OSErr err = tbfiles::PathOfSpec(spec, &full);
  if (err != noErr) return err;
  if (long(full.size()) + 1 > pathSize) return paramErr;
  memcpy(path, full.c_str(), full.size() + 1);
  return noErr;
}
