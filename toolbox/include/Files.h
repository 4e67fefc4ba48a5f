// File Manager: the file specification record and its Unix path.  Volume and
// directory ids are derived from device and inode numbers, so they stay the
// same across runs for the same directory.
#pragma once
#include "MacTypes.h"

enum {
  dirNFErr = -120,  // no such directory
  fnfErr = -43,     // no such file
  bdNamErr = -37,   // a name no file can have
  paramErr = -50,
};

struct FSSpec {
  short vRefNum;  // volume: from the device number
  long parID;     // the folder: from its inode number
  Str63 name;     // Mac Roman, no '/'
};
typedef FSSpec *FSSpecPtr;

// The ids a Unix folder has as a volume and directory; the folder is
// remembered so FSSpecToUnixPath finds it again.  dirNFErr when it is no folder.
OSErr UnixFolderToIDs(const char *folder, short *vRefNum, long *dirID);
// Porting kit: the Unix path of spec, at most pathSize bytes with the NUL.
// Directory 0 on volume 0 is the working directory.  dirNFErr for an unknown
// folder, bdNamErr for a name that would leave it ('/', "." or ".."),
// paramErr when the path does not fit.
OSErr FSSpecToUnixPath(const FSSpec *spec, char *path, long pathSize);
