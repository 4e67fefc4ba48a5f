// The Save sub-menu: layers, projects and selections as PDB files (each
// replacing the chosen file only once it is written whole), sequences,
// alignments, Ramachandran values, the picture of the view and POV-Ray scenes.
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files.h"
#include "StandardFile.h"
#include "TextUtils.h"
#include "display/povscene.h"
#include "display/splash.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/rama.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "windows/ramawindow.h"
#include "windows/windowslots.h"
#include "shell/startup.h"
#include "surfaces/potentialfiles.h"
#include "windows/chooserfolder.h"
#include "windows/choosers.h"
#include "windows/messages.h"

enum { kPDBChooser = 0, kPhiPsiChooser = 4, kSequenceChooser = 5, kSurfaceChooser = 6, kPotentialChooser = 7 };

static bool HasCurrentLayer() { return controlLayer >= 0 && controlLayer <= lastLayerIndex; }

// The file the save chooser gave, kept aside: writers reuse pathBuffer.
static bool AskSavePath(short kind, char *path) {
  if (ChooseFileToSave(kind) != 0) return false;
  snprintf(path, kPathSize, "%s", pathBuffer);
  return true;
}

// The save chooser offers the current layer's name in the folder its file
// came from, not those of whichever model was loaded last.
static void OfferLayerToSave(short layer) {
  const Layer &L = layerTable[layer];
  snprintf(currentFileName, sizeof currentFileName, "%s", L.name);
  char file[kPathSize], name[kPathSize], folder[kPathSize];
  if (!L.path[0] || AbsolutePath(L.path, nullptr, file, sizeof file) != 0) return;
  SplitPath(file, name, folder);
  short volume;
  long directory;
  if (UnixFolderToIDs(folder[0] ? folder : "/", &volume, &directory) != noErr) return;
  SetChooserVolume(volume);
  SetChooserDirectory(directory);
}

// "5 waters", "1 further model": a count and its noun.
static std::string Counted(uint32_t n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Whether path is the very file the layer was read from, whatever its name
// (device and inode).
static bool IsSourceFile(const Layer &L, const char *path) {
  struct stat st;
  return (L.sourceDevice || L.sourceInode) && stat(path, &st) == 0 && uint64_t(st.st_dev) == L.sourceDevice &&
         uint64_t(st.st_ino) == L.sourceInode;
}

// A save over the file the layer was read from loses what the layer left
// out of it.  True when the file may be replaced: nothing left out, or the
// user agrees.
static bool ConfirmReplacingSource(const Layer &L, const char *path) {
  std::vector<std::string> lost;
  if (L.leftOutWaters) lost.push_back(Counted(L.leftOutWaters, "water", "waters"));
  if (L.leftOutModels) lost.push_back(Counted(L.leftOutModels, "further model", "further models"));
  if (L.leftOutAltAtoms)
    lost.push_back(Counted(L.leftOutAltAtoms, "atom of alternate conformers", "atoms of alternate conformers"));
  if (lost.empty()) return true;
  const char *slash = strrchr(path, '/');
  std::string text = std::string(slash ? slash + 1 : path) + " holds ";
  for (size_t i = 0; i < lost.size(); i++) text += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
  text += " that this layer left out: replace it anyway?";
  return AskYesNo(text.c_str());
}

// Saves the layer over the chosen file, asking first when that is the file
// it came from.  Saved whole there, the file holds what the layer holds.
static short SaveLayerAsked(short layer, const char *path, bool allGroups) {
  Layer &L = layerTable[layer];
  const bool source = IsSourceFile(L, path);
  if (source && !ConfirmReplacingSource(L, path)) return 1;
  if (SaveLayerToFile(layer, path, allGroups) != 0) return 1;
  struct stat st;
  if (source && allGroups && stat(path, &st) == 0) {
    L.sourceDevice = uint64_t(st.st_dev);
    L.sourceInode = uint64_t(st.st_ino);
    L.leftOutWaters = L.leftOutModels = L.leftOutAltAtoms = 0;
  }
  return 0;
}

static void SaveLayer(bool allGroups) {
  char path[kPathSize];
  if (!HasCurrentLayer()) return;
  OfferLayerToSave(controlLayer);
  if (!AskSavePath(kPDBChooser, path)) return;
  SaveLayerAsked(controlLayer, path, allGroups);
}

bool ConfirmDiscardLayers(short first, short last) {
  if (first < 0) first = 0;
  for (short l = first; l <= last && l <= lastLayerIndex; l++) {
    if (!layerTable[l].modified) continue;
    switch (AskSaveChanges(layerTable[l].name)) {
      case kSaveChangesSave: {
        char path[kPathSize];
        OfferLayerToSave(l);
        if (!AskSavePath(kPDBChooser, path) || SaveLayerAsked(l, path, true) != 0) return false;
        break;
      }
      case kSaveChangesDiscard: break;
      default: return false;
    }
  }
  return true;
}

static void SaveProject() {
  char path[kPathSize];
  if (lastLayerIndex < 0) return;
  if (HasCurrentLayer()) OfferLayerToSave(controlLayer);
  if (!AskSavePath(kPDBChooser, path)) return;
  SaveProjectToFile(path);
}

static void SaveSequence() {
  char path[kPathSize];
  if (!HasCurrentLayer() || !AskSavePath(kSequenceChooser, path)) return;
  WriteFastaSequence(controlLayer, path);
}

static void SaveSurface() {
  char path[kPathSize];
  if (!HasCurrentLayer()) return;
  if (!layerTable[controlLayer].surfaceVertices) {
    ShowMessage("The current layer has no molecular surface.", false);
    return;
  }
  snprintf(currentFileName, sizeof currentFileName, "%s", layerTable[controlLayer].name);
  if (AskSavePath(kSurfaceChooser, path)) WriteSurfaceFile(controlLayer, path);
}

// The current map slot, when it holds a potential grid.
static void SavePotentialMap() {
  char path[kPathSize];
  const MapSlot &slot = mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0];
  if (mapSlotCount == 0 || !slot.values || slot.kind == 0) {
    ShowMessage("The current map is not an electrostatic potential map.", false);
    return;
  }
  snprintf(currentFileName, sizeof currentFileName, "%s", slot.name);
  ReplaceExtension(currentFileName, "");
  if (AskSavePath(kPotentialChooser, path)) WritePotentialMapFile(currentMapSlot, path);
}

static void SavePicture() {
  Str255 prompt, name;
  CopyCStringToPascal("save picture as", prompt);
  // The current layer's name: currentFileName may still name a file whose
  // load was refused.
  char defaultName[300];
  snprintf(defaultName, sizeof defaultName, "%s.tga",
           HasCurrentLayer() ? layerTable[controlLayer].name : currentFileName);
  CopyCStringToPascal(defaultName, name);
  SFReply reply;
  SFPutFile(Point{-1, -1}, prompt, name, nullptr, &reply);
  if (!reply.good) return;
  FSSpec spec;
  OSErr err = FSMakeFSSpec(reply.vRefNum, 0, reply.fName, &spec);
  char path[kPathSize];
  if ((err != noErr && err != fnfErr) || FSSpecToUnixPath(&spec, path, sizeof path) != noErr) {
    ShowMessage("Cannot make the path of the file to save.", false);
    return;
  }
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  // With the plot in front the picture is the plot's.
  if (ramaWindowSlot.window && FrontWindow() == ramaWindowSlot.window)
    SaveRachaPict(pathBuffer);
  else
    DumpScreenTGA(pathBuffer);
}

static void SavePovScene() {
  if (!povPath[0]) {
    ShowMessage("environment variable 'QORTA_POV_PATH' is not defined.", false);
    return;
  }
  if (lastLayerIndex < 0) return;
  char jobName[sizeof layerTable[0].name + 8];
  snprintf(jobName, sizeof jobName, "%s", layerTable[HasCurrentLayer() ? controlLayer : 0].name);
  ReplaceExtension(jobName, ".pov");
  short answer = AskPovJob(jobName);
  if (answer != 1 && answer != 4) return;
  char scene[kPathSize];
  snprintf(scene, sizeof scene, "%s", pathBuffer);
  if (WritePovScene(scene) != 0) return;
  if (answer == 1) {
    snprintf(pathBuffer, sizeof pathBuffer, "%s", scene);
    LaunchPovRay();
  }
}

void HandleSaveMenu(short item) {
  const uint16_t mods = FileMenuModifiers();
  char path[kPathSize];
  switch (item) {
    case 1:
      if (mods & shiftKey)
        SaveProject();
      else
        SaveLayer(!(mods & optionKey));
      break;
    case 2: SaveProject(); break;
    case 3: SaveLayer(false); break;
    case 4: ShowMessage("In Development", false); break;
    case 6: SaveSurface(); break;
    case 7: SavePotentialMap(); break;
    case 9: SaveSequence(); break;
    case 10:
      if (mods & optionKey)
        SaveSequence();
      else if (AskSavePath(kSequenceChooser, path))
        WriteSequenceAlignment(path, alignLineLength);
      break;
    case 11:
      if (!HasCurrentLayer()) break;
      OfferLayerToSave(controlLayer);
      if (AskSavePath(kPhiPsiChooser, path)) WritePhiPsiTable(controlLayer, path);
      break;
    case 13: SavePicture(); break;
    case 14: SavePovScene(); break;
  }
}
