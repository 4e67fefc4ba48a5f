// The open and save choosers on Standard File, with the type lists and the
// default names of the program's kinds of file.
#include "windows/choosers.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstring>

#include "QuickdrawResources.h"
#include "TextUtils.h"
#include "model/session.h"
#include "model/textutil.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"
#include "windows/graphicwindow.h"
#include "StandardFile.h"

// Lets the user name a file to open or save, and leaves the result in pathBuffer and
// chosenFileSpec. Both choosers run a Standard File dialog, make an FSSpec from its reply and a
// Unix path from that in a local buffer. pathBuffer is overwritten only once all of this has
// worked, so a cancel or failure keeps the old path, while chosenFileSpec may already have
// changed. The kind number picks the type list for opening, and the prompt, base name and
// extension for saving.
FSSpec chosenFileSpec;

// Writes only as many entries of types as it returns; for the other results types stays untouched.
short ChooserTypeList(short kind, OSType types[4]) {
  switch (kind) {
    case 0:
    case 9:
    case 11:
    case 13:
      types[0] = 'TEXT';
      return 1;
    case 3:
      types[0] = 'PREF';
      types[1] = 'TEXT';
      return 2;
    case 8:
    case 12:
    case 15:
      return kEveryFileType;
    default:
      return 0;
  }
}

struct SaveKind {
  short kind;
  const char *prompt;
  const char *base;  // null: the current file's name
  const char *extension;
};
static const SaveKind saveKinds[] = {
    {0, "Save PDB file as\xC9", nullptr, ".pdb"},
    {3, "Save Current Prefs as\xC9", "YourName", ".prf"},
    {4, "Save Phi/Psi Values as\xC9", nullptr, ".txt"},
    {5, "Save Alignment as\xC9", "Alignment", ".txt"},
    {6, "Save Surface as\xC9", nullptr, ".srf"},
    {7, "Save Potential Map as\xC9", nullptr, ".pot"},
};

static const SaveKind *FindSaveKind(short kind) {
  for (const SaveKind &k : saveKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

const char *SavePrompt(short kind) {
  const SaveKind *k = FindSaveKind(kind);
  return k ? k->prompt : "";
}

void DefaultSaveName(short kind, char *name, size_t size) {
  const SaveKind *k = FindSaveKind(kind);
  char buf[kPathSize];
  // Eight bytes stay free so that the extension still fits behind the longest name.
  snprintf(buf, sizeof buf - 8, "%s", k && k->base ? k->base : currentFileName);
  if (k) ReplaceExtension(buf, k->extension);
  snprintf(name, size, "%s", buf);
}

static void FileSize(const char *path, long *size) {
  struct stat st;
  // When stat fails, *size keeps the caller's value.
  if (size && stat(path, &st) == 0) *size = long(st.st_size);
}

short ChooseFileToOpen(bool ask, short kind, long *size) {
  if (!ask) {
    FileSize(pathBuffer, size);
    return 0;
  }
  OSType types[4];
  short count = ChooserTypeList(kind, types);
  bool stereo = AboveBelowStereo();
  Point where = stereo ? Point{40, 50} : Point{-1, -1};
  if (stereo) ClearGraphicWindow();
  SFReply reply;
  Str255 none = {0};
  SFGetFile(where, none, nullptr, count, count > 0 ? types : nullptr, nullptr, &reply);
  // Comes before the test for cancel, so the cleared window is redrawn on both paths.
  if (stereo) RedrawGraphicWindow();
  if (!reply.good) return 1;
  SetVol(nullptr, reply.vRefNum);
  short ref = 0;
  char name[64];
  CopyPascalStringToC(reply.fName, name);
  char text[160];
  // The file is opened only to ask the File Manager about it: its control block gives the real
  // volume and parent directory, and GetEOF its length. Every path after this must close ref.
  if (FSOpenFile(reply.fName, reply.vRefNum, &ref) != noErr) {
    snprintf(text, sizeof text, "Cannot open the file %s", name);
    ShowMessage(text, false);
    return 1;
  }
  FCBPBRec pb = {};
  pb.ioRefNum = ref;
  char path[kPathSize];
  bool made = PBGetFCBInfoSync(&pb) == noErr;
  if (made) {
    lastChosenVolume = pb.ioFCBVRefNum;
    lastChosenDirectory = pb.ioFCBParID;
    made = FSMakeFSSpec(lastChosenVolume, lastChosenDirectory, reply.fName, &chosenFileSpec) == noErr &&
           FSSpecToUnixPath(&chosenFileSpec, path, sizeof path) == noErr;
  }
  if (!made) {
    FSClose(ref);
    snprintf(text, sizeof text, "Cannot find the path of the file %s", name);
    ShowMessage(text, false);
    return 1;
  }
  long eof = 0;
  if (GetEOF(ref, &eof) == noErr && size) *size = eof;
  FSClose(ref);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  return 0;
}

short ChooseFileToSave(short kind) {
  char name[256];
  DefaultSaveName(kind, name, sizeof name);
  Str255 prompt, orig;
  CopyCStringToPascal(SavePrompt(kind), prompt);
  CopyCStringToPascal(name, orig);
  SFReply reply;
  SFPutFile(Point{-1, -1}, prompt, orig, nullptr, &reply);
  if (!reply.good) {
    InitCursor();
    return 1;
  }
  char path[kPathSize];
  // fnfErr: a new file, whose FSSpec is made all the same.
  OSErr err = FSMakeFSSpec(reply.vRefNum, 0, reply.fName, &chosenFileSpec);
  // Directory 0 leaves reply.vRefNum to name the folder.
  if ((err != noErr && err != fnfErr) || FSSpecToUnixPath(&chosenFileSpec, path, sizeof path) != noErr) {
    ShowMessage("Cannot make the path of the file to save.", false);
    return 1;
  }
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  return 0;
}

void SetChooserDirectory(long dirID) { LMSetCurDirStore(dirID); }
// The low-memory global holds the volume number negated: volume -2 is stored as 2.
void SetChooserVolume(short vRefNum) { LMSetSFSaveDisk(short(-vRefNum)); }


OSErr GetFileVolume(short refNum, short *volume) {
  // The zeroed block leaves the index field 0, which makes the call look the file up by ioRefNum.
  FCBPBRec pb = {};
  pb.ioRefNum = refNum;
  OSErr err = PBGetFCBInfoSync(&pb);
  if (err == noErr) *volume = pb.ioFCBVRefNum;
  return err;
}
