// The shell's side of the recent-files list: recording a file the model
// loaded or saved, and reopening an entry with the loader of its kind.
#include "shell/recentfile.h"
#include <cstdio>
#include "model/layers.h"
#include "model/load.h"
#include "model/mapslots.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/session.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "surfaces/mapread.h"
#include "windows/windowslots.h"

void NoteRecentFile(char kind) { AddRecentFile(kind); }

void OpenRecentFile(short index, bool complete) {
  if (index < 0 || index >= kRecentFilesShown) return;
  const char kind = recentFiles[index].kind;
  const bool isMap = kind == 'd' || kind == '4' || kind == 'M';
  // A map is refused until the 3D window is open and at least one layer is loaded; structures and
  // sequences skip this test.
  if (isMap && (!graphicWindowSlot.window || lastLayerIndex < 0)) {
    ShowMessage("please load a pdb file before loading an edm", false);
    return;
  }
  char path[kPathSize];
  if (RecentFilePath(index, path, sizeof path) != 0 || !FileExists(path)) {
    ShowMessage("file not found", false);
    return;
  }
  // Held at 0 during the load so that reopening an entry leaves the list as it is. Nothing below
  // returns early, so the last line always sets it back to 1; a new return in between would leave
  // it off.
  addToRecentFiles = 0;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  if (kind == 'P') {
    LoadStructureFiles(kLoadStructure, false, complete);
  } else if (kind == 'r') {
    sequenceLoadMode = 1;
    LoadStructureFiles(kLoadSequence, false, complete);
    sequenceLoadMode = 0;
  } else if (isMap) {
    long size = 0;
    if (mapSlotCount >= kMapSlotCount) {
      ShowMessage("You can't open more EDM. Close one first", false);
    } else if (ChooseFileToOpen(false, kind == 'M' ? 11 : 8, &size) == 0) {
      // The count doubles as the index of the next free slot: with two maps in slots 0 and 1, the
      // new one goes to 2. The readers take no slot argument, so it is set before they run.
      currentMapSlot = mapSlotCount;
      short failed = kind == '4' ? ReadCCP4Map(path)
                     : kind == 'd' ? ReadDN6Map(path, size)
                                   : ReadXplorMap(path);
      // The count grows only after a successful read, so a failed one leaves its slot free for the
      // next map and slot 0 becomes current.
      if (!failed) {
        mapSlotCount++;
        ResizeEdmInfo();
        redrawFlags |= 0x1 | 0x40;
      } else {
        currentMapSlot = 0;
        redrawFlags |= 0x40;
      }
    }
  }
  addToRecentFiles = 1;
}
