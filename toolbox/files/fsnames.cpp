// FSSpecs and the default directory: making FSSpecs,
// creating, deleting and typing files, and HSetVol and its relatives, which
// change the process's working directory so relative Unix names follow it.
#include "Files.h"
#include "toolbox/files/files_internal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns errno into the nearest File Manager code; anything unlisted becomes ioErr. FSpCreate and
// FSpDelete each override one errno that means something narrower for their call.
OSErr ErrOfErrno(int e) {
  switch (e) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case EACCES: case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOTEMPTY: return fBsyErr;
    case ENAMETOOLONG: return bdNamErr;
    case EMFILE: case ENFILE: return tmfoErr;
    default: return ioErr;
  }
}

// Writes a Pascal string: a length byte, then the characters with no terminator. Names are cut at
// 255 bytes, the most the length byte can express, so out needs room for 256.
void CopyName(StringPtr out, const std::string &name) {
  if (!out) return;
  size_t n = name.size() > 255 ? 255 : name.size();
  out[0] = UInt8(n);
  memcpy(out + 1, name.data(), n);
}

// "/usr/lib" gives "lib"; the size test keeps "/" whole, which would otherwise become an empty
// name.
std::string LastName(const std::string &folder) {
  size_t slash = folder.find_last_of('/');
  return slash == std::string::npos || folder.size() == 1 ? folder : folder.substr(slash + 1);
}

}  // namespace

OSType tbfiles::TypeOfFileName(const char *name, size_t n) {
  bool prefs = n >= 4 && strncasecmp(name + n - 4, ".prf", 4) == 0;
  return prefs ? FOUR_CHAR("PREF") : FOUR_CHAR("TEXT");
}

OSErr FSMakeFSSpec(short vRefNum, long dirID, ConstStr255Param fileName, FSSpec *spec) {
  if (!spec) return paramErr;
  memset(spec, 0, sizeof *spec);
  std::string name;
  if (fileName) name.assign(reinterpret_cast<const char *>(fileName + 1), fileName[0]);
  // An embedded NUL would end the path early at c_str() and so name a different file.
  if (name.find('\0') != std::string::npos) return bdNamErr;
  std::string path;
  // A leading slash marks an absolute Unix path, and vRefNum and dirID are then ignored. An empty
  // name stands for the folder itself.
  if (name.empty() || name[0] != '/') {
    std::string folder;
    if (!tbfiles::FolderOfIDs(vRefNum, SInt32(dirID), &folder)) return dirNFErr;
    path = folder;
    if (!name.empty()) path += (path.back() == '/' ? "" : "/") + name;
  } else {
    path = name;
  }
  return tbfiles::SpecOfUnixPath(path.c_str(), spec);
}

OSErr FSpCreate(const FSSpec *spec, OSType, OSType, ScriptCode) {
  std::string path;
  OSErr err = tbfiles::PathOfSpec(spec, &path);
  if (err != noErr) return err;
  if (spec->name[0] == 0) return bdNamErr;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  // O_EXCL turns an existing file into dupFNErr instead of opening it. With O_CREAT, ENOENT can
  // only concern the folder, hence dirNFErr.
  if (fd < 0) return errno == ENOENT ? OSErr(dirNFErr) : OSErr(ErrOfErrno(errno));
  close(fd);
  return noErr;
}

OSErr FSpDelete(const FSSpec *spec) {
  std::string path;
  OSErr err = tbfiles::PathOfSpec(spec, &path);
  if (err != noErr) return err;
  if (spec->name[0] == 0) return bdNamErr;
  struct stat st;
  // lstat does not follow links, so a symbolic link to a folder goes to unlink and its target
  // stays.
  if (lstat(path.c_str(), &st) != 0) return ErrOfErrno(errno);
  int r = S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
  // rmdir may report a folder that still has entries as EEXIST or ENOTEMPTY; both must come out as
  // fBsyErr, not dupFNErr.
  if (r != 0) return errno == EEXIST ? OSErr(fBsyErr) : OSErr(ErrOfErrno(errno));
  return noErr;
}

OSErr FSpGetFInfo(const FSSpec *spec, FInfo *fndrInfo) {
  if (!fndrInfo) return paramErr;
  std::string path;
  OSErr err = tbfiles::PathOfSpec(spec, &path);
  if (err != noErr) return err;
  struct stat st;
  if (spec->name[0] == 0 || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return fnfErr;
  memset(fndrInfo, 0, sizeof *fndrInfo);
  fndrInfo->fdType = tbfiles::TypeOfFileName(reinterpret_cast<const char *>(spec->name + 1), spec->name[0]);
  fndrInfo->fdCreator = FOUR_CHAR("????");
  return noErr;
}

// Stores nothing, since FSpGetFInfo derives the type from the name; the result only tells whether
// the path exists.
OSErr FSpSetFInfo(const FSSpec *spec, const FInfo *) {
  std::string path;
  OSErr err = tbfiles::PathOfSpec(spec, &path);
  if (err != noErr) return err;
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? OSErr(noErr) : OSErr(fnfErr);
}

OSErr HSetVol(ConstStr255Param, short vRefNum, long dirID) {
  std::string folder;
  if (!tbfiles::FolderOfIDs(vRefNum, SInt32(dirID), &folder)) return vRefNum && !dirID ? OSErr(nsvErr) : OSErr(dirNFErr);
  return chdir(folder.c_str()) == 0 ? OSErr(noErr) : OSErr(ErrOfErrno(errno));
}

OSErr SetVol(ConstStr255Param volName, short vRefNum) { return HSetVol(volName, vRefNum, 0); }

OSErr HGetVol(StringPtr volName, short *vRefNum, long *dirID) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return nsvErr;
  short vol = 0;
  long dir = 0;
  if (UnixFolderToIDs(cwd, &vol, &dir) != noErr) return nsvErr;
  if (vRefNum) *vRefNum = vol;
  if (dirID) *dirID = dir;
  CopyName(volName, LastName(cwd));
  return noErr;
}

OSErr GetVol(StringPtr volName, short *vRefNum) {
  short vol = 0;
  long dir = 0;
  OSErr err = HGetVol(volName, &vol, &dir);
  if (err != noErr) return err;
  // There is no dirID to return here, so volume and folder are folded into one number, which
  // SetVol can take back with a dirID of 0.
  if (vRefNum) *vRefNum = tbfiles::WorkingDirectoryOf(vol, SInt32(dir));
  return noErr;
}
