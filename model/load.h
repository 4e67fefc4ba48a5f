// The load front end and the layer life cycle: loading structure files into
// new layers (gzip, the numbered load log, the loading preferences), removing
// one layer or all of them, and the small window routines they use.
#pragma once
#include <cstdint>

enum { kLoadStructure = 0, kLoadSequence = 9, kLoadMerge = 100 };

// Loads the file named by pathBuffer, or the one the user chooses when ask is
// set, one new layer per model.  With complete false only the first model is
// read and the windows, recent files and log window are left alone.  The
// busy flag is held meanwhile and left as it was found.  pathBuffer holds the
// file's path on return.
void LoadStructureFiles(short kind, bool ask, bool complete);

// Unpacks a gzip file into name in the user folder (pathBuffer then holds its
// path), as a new file of mode 0644 at most whatever was there before.  0
// done; 1 failed; 2 it would unpack to more than unpackLimitMB; 3 cancelled;
// 4 it would leave less than diskMarginMB free.  An older file of that name
// is left as it was unless it is done.
short GunzipToFolder(const char *gzPath, const char *name, bool toUserFolder);

// Ends every layer and the windows that show them.
void CloseAllLayers();
// Removes one layer; later layers move down one slot and every stored layer
// index is adjusted or cleared.  The only layer left closes everything.
void RemoveLayer(short layer);

// 0 when the 3D view was redrawn, 1 when nothing is shown.
short RedrawIfLoaded();
// Layer flag 0x400 := whether any group shows its ribbon.
void UpdateLayerRibbonFlag(short layer);
