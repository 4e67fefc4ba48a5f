// Standard File: the open and save choosers (the kit's own dialogs), the
// reply they fill, and the folder and volume where they open next.
#pragma once
#include "MacTypes.h"
#include "Dialogs.h"
#include "Files.h"

typedef OSType SFTypeList[4];
typedef const OSType *ConstSFTypeListPtr;

// vRefNum is a working-directory number: FSMakeFSSpec(vRefNum, 0, fName)
// or FSOpen(fName, vRefNum) finds the file, and SetVol(nil, vRefNum) makes
// its folder the default directory.
struct SFReply {
  Boolean good;    // a file was chosen
  Boolean copy;
  OSType fType;    // as FSpGetFInfo says
  short vRefNum;
  short version;
  Str63 fName;
};

// Accepted for the classic signatures; the choosers call neither.
typedef Boolean (*FileFilterProcPtr)(void *paramBlock);
typedef FileFilterProcPtr FileFilterUPP;
typedef short (*DlgHookProcPtr)(short item, DialogPtr theDialog);
typedef DlgHookProcPtr DlgHookUPP;

// The open chooser: the folder's path, its entries (folders, then the files
// of the given types; numTypes <= 0 shows every file), a field for a name or
// path, Open, Cancel and Up.  A double click or Return opens the selection;
// a typed path is followed to its folder or file.  where: the dialog's
// top-left, or centred when a coordinate is negative.
void SFGetFile(Point where, ConstStr255Param prompt, FileFilterUPP fileFilter, short numTypes,
               ConstSFTypeListPtr typeList, DlgHookUPP dlgHook, SFReply *reply);
// The save chooser: as the open chooser with the name field holding
// origName; replacing an existing file asks first (Cancel the default).
void SFPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, DlgHookUPP dlgHook,
               SFReply *reply);

// Where the choosers open: the folder's directory id and the volume as a
// positive number (the negated volume reference).  Both choosers set them to
// the folder they end in.
long LMGetCurDirStore();
void LMSetCurDirStore(long dirID);
short LMGetSFSaveDisk();
void LMSetSFSaveDisk(short negatedVRefNum);
