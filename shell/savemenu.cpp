// The Save sub-menu: layers, projects and selections as PDB files (each
// replacing the chosen file only once it is written whole), sequences,
// alignments, Ramachandran values, the picture of the view and POV-Ray scenes.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "Files.h"
#include "StandardFile.h"
#include "TextUtils.h"
#include "display/povscene.h"
#include "display/splash.h"
#include "model/extension.h"
#include "model/filelosses.h"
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

// "6,267 ANISOU records": a count, grouped in thousands, and its noun.
static std::string Counted(uint32_t n, const char *one, const char *many) {
  std::string digits = std::to_string(n);
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits + " " + (n == 1 ? one : many);
}

// "1 atom of an incomplete residue", "24 atoms of 4 skipped residues".
static std::string AtomsOf(uint32_t atoms, uint32_t residues, const char *one, const char *many) {
  const std::string of = residues == 1 ? one : std::to_string(residues) + " " + many;
  return Counted(atoms, "atom of ", "atoms of ") + of;
}

// Whether path is the very file the layer was read from, whatever its name
// (device and inode, through any symbolic link).
static bool IsSourceFile(const Layer &L, const char *path) {
  struct stat st;
  return (L.sourceDevice || L.sourceInode) && stat(path, &st) == 0 && uint64_t(st.st_dev) == L.sourceDevice &&
         uint64_t(st.st_ino) == L.sourceInode;
}

// The layers a save writes (every layer for a project, layer -1) that were
// read from path.
static std::vector<short> SourceLayersOf(short layer, const char *path) {
  std::vector<short> read;
  for (short l = layer < 0 ? 0 : layer; l <= (layer < 0 ? lastLayerIndex : layer); l++)
    if (IsSourceFile(layerTable[l], path)) read.push_back(l);
  return read;
}

// What the file holds that the written text does not, as the question names
// it; empty when nothing.
static std::string LossesText(const FileLosses &l) {
  std::vector<std::string> lost;
  if (l.waters) lost.push_back(Counted(l.waters, "water", "waters"));
  if (l.hydrogens) lost.push_back(Counted(l.hydrogens, "hydrogen", "hydrogens"));
  if (l.models) lost.push_back(Counted(l.models, "further model", "further models"));
  if (l.alternateAtoms)
    lost.push_back(Counted(l.alternateAtoms, "atom of alternate conformers", "atoms of alternate conformers"));
  // A file of many record kinds names the first few: the question must fit
  // its alert.
  constexpr size_t kNamedKinds = 5;
  uint32_t others = 0;
  for (size_t i = 0; i < l.records.size(); i++) {
    const auto &r = l.records[i];
    if (i < kNamedKinds || l.records.size() == kNamedKinds + 1)
      lost.push_back(Counted(r.second, (r.first + " record").c_str(), (r.first + " records").c_str()));
    else
      others += r.second;
  }
  if (others)
    lost.push_back(Counted(others, "record", "records") + " of " + std::to_string(l.records.size() - kNamedKinds) +
                   " other kinds");
  if (l.skippedAtoms)
    lost.push_back(AtomsOf(l.skippedAtoms, l.skippedResidues, "a skipped residue", "skipped residues"));
  if (l.unselectedAtoms)
    lost.push_back(
        AtomsOf(l.unselectedAtoms, l.unselectedResidues, "a residue not selected", "residues not selected"));
  if (l.incompleteAtoms)
    lost.push_back(AtomsOf(l.incompleteAtoms, l.incompleteResidues, "an incomplete residue", "incomplete residues"));
  if (l.partAtoms)
    lost.push_back(Counted(l.partAtoms, "atom of residues kept in part", "atoms of residues kept in part"));
  std::string text;
  for (size_t i = 0; i < lost.size(); i++) text += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
  return text;
}

// The residues of layer a save of its selection leaves out.
static std::unordered_set<std::string> UnselectedResidues(short layer) {
  std::unordered_set<std::string> keys;
  const Layer &L = layerTable[layer];
  for (uint32_t g = 0; g < L.groupCount; g++) {
    const Group *group = L.groups[g];
    if (!(group->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) && !IsWrittenGroup(layer, g, false))
      keys.insert(SavedResidueKey(group->chain, group->number));
  }
  return keys;
}

// A save over the file layers were read from loses what the written text
// leaves out of it.  True when the file may be replaced: nothing left out,
// or the user agrees (No is the default: Return keeps the file).  A project
// is every layer: the question names what its layers left out.
static bool ConfirmReplacingSource(const char *path, const std::vector<SavedBlock> &blocks,
                                   const std::unordered_set<std::string> &unselected, const std::string &written,
                                   bool project) {
  const char *slash = strrchr(path, '/');
  const std::string name = slash ? slash + 1 : path;
  const std::string who = project ? "the project's layers" : "this layer";
  FileLosses losses;
  if (CompareSavedText(path, written.c_str(), blocks, unselected, &losses) != 0)
    return AskNoYes((name + " cannot be read to tell what " + who + " left out of it: replace it anyway?").c_str());
  if (!AnythingLost(losses)) return true;
  return AskNoYes((name + " holds " + LossesText(losses) + " that " + who + " left out: replace it anyway?").c_str());
}

// Saves the layer (every layer as a project when layer is -1) over the chosen
// file, asking first when that is the file a layer written came from.  Saved
// whole there, the file holds what the layer holds.
static short SaveAsked(short layer, const char *path, bool allGroups) {
  const std::vector<short> read = SourceLayersOf(layer, path);
  std::string temp;
  if (WriteSaveText(layer, path, allGroups, &temp) != 0) return 1;
  // Models, and a project's layers, are blocks of the text: each layer read
  // from the file is set against the model it was read from.
  std::vector<SavedBlock> blocks;
  for (short l : read) blocks.push_back(SavedBlock{layerTable[l].sourceBlock, layer < 0 ? l : 0});
  const std::unordered_set<std::string> unselected =
      layer >= 0 && !allGroups ? UnselectedResidues(layer) : std::unordered_set<std::string>();
  if (!read.empty() && !ConfirmReplacingSource(path, blocks, unselected, temp, layer < 0)) {
    unlink(temp.c_str());
    return 1;
  }
  if (PutSaveText(layer, temp, path, allGroups) != 0) return 1;
  struct stat st;
  if (allGroups && stat(path, &st) == 0)
    for (short l : read) {
      layerTable[l].sourceDevice = uint64_t(st.st_dev);
      layerTable[l].sourceInode = uint64_t(st.st_ino);
      layerTable[l].sourceBlock = uint16_t(layer < 0 ? l : 0);
    }
  return 0;
}

static void SaveLayer(bool allGroups) {
  char path[kPathSize];
  if (!HasCurrentLayer()) return;
  OfferLayerToSave(controlLayer);
  if (!AskSavePath(kPDBChooser, path)) return;
  SaveAsked(controlLayer, path, allGroups);
}

bool ConfirmDiscardLayers(short first, short last) {
  if (first < 0) first = 0;
  for (short l = first; l <= last && l <= lastLayerIndex; l++) {
    if (!layerTable[l].modified) continue;
    switch (AskSaveChanges(layerTable[l].name)) {
      case kSaveChangesSave: {
        char path[kPathSize];
        OfferLayerToSave(l);
        if (!AskSavePath(kPDBChooser, path) || SaveAsked(l, path, true) != 0) return false;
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
  SaveAsked(-1, path, true);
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
