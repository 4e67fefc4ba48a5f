// What the File Manager's parts share: folders by their ids (a table kept
// across runs, checked against the disk), working-directory numbers, and
// making an FSSpec from a Unix path.
#pragma once
#include "Files.h"

#include <string>

namespace tbfiles {

// The folder (vRefNum, dirID) names, as a canonical Unix path.  vRefNum may
// be a working-directory number; dirID 0 is the working directory, or the
// folder of the working-directory number; fsRtDirID the volume's root.
bool FolderOfIDs(short vRefNum, SInt32 dirID, std::string *folder);
// A working-directory number for the folder, the same one for the same folder.
short WorkingDirectoryOf(short vRefNum, SInt32 dirID);
bool IsWorkingDirectory(short vRefNum);
// Splits a Unix path into its folder's ids and last name; the results of
// FSMakeFSSpec (noErr, fnfErr, dirNFErr, bdNamErr).
OSErr SpecOfUnixPath(const char *path, FSSpec *spec);
// The full path of spec (as FSSpecToUnixPath, without a size limit).
OSErr PathOfSpec(const FSSpec *spec, std::string *path);
// The type a regular file of that name reads as: 'PREF' for ".prf" (any
// case), 'TEXT' for every other.
OSType TypeOfFileName(const char *name, size_t length);
// Where the ids of folders are kept between runs (tests point it elsewhere
// with LATITUDE_FOLDER_IDS).
std::string FolderTablePath();

}  // namespace tbfiles
