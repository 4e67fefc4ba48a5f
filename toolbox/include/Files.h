// File Manager over POSIX: FSSpecs, the default volume and
// directory (the process's working directory), open files by reference
// number, and the Unix path of an FSSpec.  Volume and directory ids
// come from device and inode numbers, so a folder keeps its ids across runs.
#pragma once
#include "MacTypes.h"

enum {
  dirFulErr = -33,   // no room for another open file
  ioErr = -36,
  bdNamErr = -37,    // a name no file can have
  fnOpnErr = -38,    // the file is not open
  eofErr = -39,      // read past the end of the file
  posErr = -40,      // a position before the start
  tmfoErr = -42,     // too many files open
  fnfErr = -43,      // no such file
  wPrErr = -44,      // the volume is read-only
  fBsyErr = -47,     // the folder is not empty
  dupFNErr = -48,    // a file of that name exists
  paramErr = -50,
  rfNumErr = -51,    // no such reference number
  permErr = -54,     // no permission
  nsvErr = -35,      // no such volume
  dirNFErr = -120,   // no such directory
};
// Directory ids with a meaning of their own.
enum { fsRtParID = 1, fsRtDirID = 2 };
enum { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };
enum { smSystemScript = -1 };

// 72 bytes, so the 72 a caller asks AEGetNthPtr for holds a whole one.
struct FSSpec {
  short vRefNum;  // volume: from the device number
  SInt32 parID;   // the folder: from its inode number
  Str63 name;     // the Unix name's bytes, no '/'
};
typedef FSSpec *FSSpecPtr;
static_assert(sizeof(FSSpec) == 72, "FSSpec is 72 bytes");

// Finder information.  Unix files carry no type: ".prf" files read as
// 'PREF', every other regular file as 'TEXT'; types given when creating are
// recorded nowhere.
struct FInfo {
  OSType fdType;
  OSType fdCreator;
  UInt16 fdFlags;
  Point fdLocation;
  short fdFldr;
};

// PBGetFCBInfoSync's parameter block: what an open file is.
struct FCBPBRec {
  void *qLink;
  short qType;
  short ioTrap;
  Ptr ioCmdAddr;
  void *ioCompletion;
  OSErr ioResult;
  StringPtr ioNamePtr;  // out when not null: the file's name
  short ioVRefNum;      // out: the volume
  short ioRefNum;       // in: the open file
  short filler;
  short ioFCBIndx;      // in: 0 (by reference number); n > 0: the nth open file
  short filler1;
  long ioFCBFlNm;       // out: the file's number (inode)
  short ioFCBFlags;     // out: 0x0100 when open for writing
  unsigned short ioFCBStBlk;
  long ioFCBEOF;        // out: length in bytes
  long ioFCBPLen;       // out: length in bytes
  long ioFCBCrPs;       // out: the mark
  short ioFCBVRefNum;   // out: the volume
  long ioFCBClpSiz;
  SInt32 ioFCBParID;    // out: the folder's directory id
};
typedef FCBPBRec *FCBPBPtr;

// FSSpecs.  fileName may be a plain name, a Unix path relative to the
// folder (vRefNum, dirID), or an absolute Unix path.  noErr when the file or
// folder exists, fnfErr when only its folder does (the FSSpec is still made, for
// creating the file), dirNFErr when the folder does not exist either,
// bdNamErr for a last component longer than 63 bytes.  An empty name makes
// the FSSpec of the folder itself.
OSErr FSMakeFSSpec(short vRefNum, long dirID, ConstStr255Param fileName, FSSpec *spec);
// Makes an empty file; dupFNErr when one exists.  Creator and type are not kept.
OSErr FSpCreate(const FSSpec *spec, OSType creator, OSType fileType, ScriptCode scriptTag);
// Removes a file or an empty folder (fBsyErr when it holds anything).
OSErr FSpDelete(const FSSpec *spec);
OSErr FSpGetFInfo(const FSSpec *spec, FInfo *fndrInfo);
// Accepted and ignored: there is nowhere to keep Finder information.
OSErr FSpSetFInfo(const FSSpec *spec, const FInfo *fndrInfo);
OSErr FSpOpenDF(const FSSpec *spec, SInt8 permission, short *refNum);

// The default volume and directory: the working directory.  vRefNum may be a
// volume (then dirID names the folder; 0 keeps the folder when it is on that
// volume, else the volume's root) or a working-directory number as Standard
// File answers (dirID 0).
OSErr HSetVol(ConstStr255Param volName, short vRefNum, long dirID);
OSErr HGetVol(StringPtr volName, short *vRefNum, long *dirID);
// As HSetVol with directory 0.
OSErr SetVol(ConstStr255Param volName, short vRefNum);
// The working directory as a working-directory number.
OSErr GetVol(StringPtr volName, short *vRefNum);

// Open files.  vRefNum may be a working-directory number, a volume (with the
// default directory) or 0.
OSErr FSOpen(ConstStr255Param fileName, short vRefNum, short *refNum);
// The porting kit's name for FSOpen.
inline OSErr FSOpenFile(ConstStr255Param fileName, short vRefNum, short *refNum) {
  return FSOpen(fileName, vRefNum, refNum);
}
OSErr HOpen(short vRefNum, long dirID, ConstStr255Param fileName, SInt8 permission, short *refNum);
OSErr FSClose(short refNum);
// *count in: bytes wanted; out: bytes moved.  eofErr when fewer were read.
OSErr FSRead(short refNum, long *count, void *buffPtr);
OSErr FSWrite(short refNum, long *count, const void *buffPtr);
OSErr GetEOF(short refNum, long *logEOF);
OSErr SetEOF(short refNum, long logEOF);
OSErr GetFPos(short refNum, long *filePos);
OSErr SetFPos(short refNum, short posMode, long posOff);
// For an open file, or for an open resource file (the folder of the running
// program).  async is ignored.
OSErr PBGetFCBInfoSync(FCBPBPtr paramBlock);

// Porting kit.  The ids a Unix folder has as a volume and directory; dirNFErr
// when it is no folder.
OSErr UnixFolderToIDs(const char *folder, short *vRefNum, long *dirID);
// The Unix path of spec, at most pathSize bytes with the NUL.  vRefNum may
// be a working-directory number; directory 0 is the working directory (of
// vRefNum when it is one).  dirNFErr for a folder that cannot be found,
// bdNamErr for a name that would leave it ('/', "." or ".."), paramErr when
// the path does not fit.
OSErr FSSpecToUnixPath(const FSSpec *spec, char *path, long pathSize);
