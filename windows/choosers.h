// The two file choosers every command asks for a file through, their type
// lists, prompts and default names, and the file last chosen.
#pragma once
#include <cstddef>
#include "Files.h"
#include "windows/chooserfolder.h"

extern FSSpec chosenFileSpec;  // the file last chosen (either chooser, or opened by an Apple event)

constexpr short kEveryFileType = -1;  // ChooserTypeList: show every file
// The file types the open chooser shows for kind, into types (4 entries);
// the count, kEveryFileType, or 0 (the chooser's own default).
short ChooserTypeList(short kind, OSType types[4]);
// The save chooser's prompt ("" for a kind without one) and default name.
const char *SavePrompt(short kind);
void DefaultSaveName(short kind, char *name, size_t size);

// With ask the user chooses a file: its path into pathBuffer and its size into
// *size, result 0; 1 when cancelled, or (with a message) when the file
// cannot be opened or its path made, pathBuffer then unchanged.  Without ask
// *size := the size of the file pathBuffer names; result 0.
short ChooseFileToOpen(bool ask, short kind, long *size);
// The user names a file to save: its path into pathBuffer, result 0; 1
// cancelled.
short ChooseFileToSave(short kind);
OSErr GetFileVolume(short refNum, short *volume);
