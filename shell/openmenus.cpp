// The Open Surface, Open Potential and Open EDM sub-menus: a file chosen,
// read into the current layer or the next map slot, and what follows a read.
#include <cstdio>
#include <cstdlib>

#include "display/colouring.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "shell/commands/electrostatics.h"
#include "shell/commands/surface.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "surfaces/cavities.h"
#include "surfaces/mapread.h"
#include "surfaces/potential.h"
#include "surfaces/potentialfiles.h"
#include "surfaces/surfaceimport.h"
#include "windows/choosers.h"
#include "windows/edminfo.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

static bool HasCurrentLayer() { return controlLayer >= 0 && controlLayer <= lastLayerIndex; }

// The file the open chooser gave, kept aside: readers reuse pathBuffer.
static bool AskOpenPath(short kind, char *path, long *size) {
  if (ChooseFileToOpen(true, kind, size) != 0) return false;
  snprintf(path, kPathSize, "%s", pathBuffer);
  return true;
}

// Every slot in use: a read would fill a slot past the table.
static bool MapSlotsFull() {
  if (mapSlotCount < kMapSlotCount) return false;
  ShowMessage("You can't open more EDM. Close one first", false);
  return true;
}

// The surface's patches found, coloured and listed in the Cavities window.
static void ColourByCavities(short layer) {
  Layer &L = layerTable[layer];
  DisposeWindowRef(&cavitiesSlot);
  LabelSurfacePatches(layer);
  free(L.cavities);
  L.cavities = static_cast<CavityRecord *>(calloc(size_t(L.cavityCount) + 1, sizeof(CavityRecord)));
  if (!L.cavities) ShowMessageNumber("Not enough memory for Cavity window. Cavities detected: ", L.cavityCount, false);
  ColorSurfaceByCavity(layer);
  if (L.cavities) ComputeCavityAreaVolume(layer);
  OpenCavitiesWindow(layer);
}

// Colours a new surface of layer as surfaceColourMode asks; imported marks a
// surface read from a file, whose vertices still need their atoms.
void ColourNewSurface(short layer, bool imported) {
  switch (surfaceColourMode) {
    case 1:
      // A cancelled assignment leaves no atoms to colour by.
      if (imported && AssignSurfaceToAtoms(layer) != 0) break;
      ColorSurfaceByElement(layer);
      break;
    case 0:
      ColourByCavities(layer);
      break;
    case 2: {
      // With Poisson-Boltzmann asked for, the potential command says it
      // uses Coulomb instead and colours the surface: refusing here left it
      // black.
      const uint8_t keep = keepPotentialMap, toSurface = mapPotentialToSurface;
      keepPotentialMap = 0;
      mapPotentialToSurface = 1;
      if (imported) {
        AssignSurfaceToAtoms(layer);  // the potential does not need the atoms: a cancel changes nothing here
        currentMapSlot = 0;
      }
      ComputeElectrostaticPotential(layer, 0);
      keepPotentialMap = keep;
      mapPotentialToSurface = toSurface;
      break;
    }
  }
}

void HandleOpenSurfaceMenu(short item) {
  char path[kPathSize];
  long size = 0;
  bool patches = false;
  switch (item) {
    case 1:
      // The file keeps the potentials, or the patches of a surface saved
      // coloured by cavity: the surface is coloured by them.
      if (HasCurrentLayer() && AskOpenPath(12, path, &size) && ReadSurfaceFile(controlLayer, path, &patches) == 0) {
        AssignSurfaceToAtoms(controlLayer);
        if (patches)
          ColourByCavities(controlLayer);
        else
          ColorSurfaceByPotential(controlLayer);
        ShowSurfaceOnAllGroups(controlLayer);
        redrawFlags |= 0x1;
      }
      break;
    case 2:
      if (HasCurrentLayer() && AskOpenPath(13, path, &size) && ReadMsmsSurface(controlLayer, path) == 0) {
        ShowSurfaceOnAllGroups(controlLayer);
        ColourNewSurface(controlLayer, true);
      }
      redrawFlags |= 0x43;
      break;
    case 3:
      if (HasCurrentLayer() && AskOpenPath(12, path, &size) && ReadGraspSurface(controlLayer, path) == 0) {
        AssignSurfaceToAtoms(controlLayer);  // the colours come from the file's potentials either way
        ColorSurfaceByPotential(controlLayer);
        ShowSurfaceOnAllGroups(controlLayer);
        redrawFlags |= 0x1;
      }
      break;
  }
}

void HandleOpenPotentialMenu(short item) {
  char path[kPathSize];
  long size = 0;
  if ((item != 1 && item != 2) || !AskOpenPath(15, path, &size) || MapSlotsFull()) return;
  currentMapSlot = mapSlotCount;
  if ((item == 1 ? ReadPotentialMapFile(currentMapSlot, path) : ReadPhimap(path)) != 0) {
    MapSlot &slot = mapSlots[currentMapSlot];
    free(slot.values);
    slot.values = nullptr;
    return;
  }
  mapSlotCount++;
  if (HasCurrentLayer() && layerTable[controlLayer].surfaceVertices && mapPotentialToSurface) {
    if (MapPotentialToSurface(short(currentMapSlot), controlLayer) == 0) ColorSurfaceByPotential(controlLayer);
  }
  redrawFlags |= 0x41;
  ResizeEdmInfo();
}

static short ReadCCP4(const char *path, long) { return ReadCCP4Map(path); }
static short ReadXplor(const char *path, long) { return ReadXplorMap(path); }

MapReaderEntry mapReaderEntries[3] = {{8, 'd', ReadDN6Map}, {8, '4', ReadCCP4}, {11, 'M', ReadXplor}};

void HandleOpenMapMenu(short item) {
  messageLine[0] = 0;
  if (item < 1 || item > 3) return;
  const MapReaderEntry &reader = mapReaderEntries[item - 1];
  char path[kPathSize];
  long size = 0;
  if (!AskOpenPath(reader.chooserKind, path, &size) || MapSlotsFull()) return;
  currentMapSlot = mapSlotCount;
  if (reader.read(path, size) != 0) {
    currentMapSlot = 0;
    redrawFlags |= 0x40;
    return;
  }
  mapSlotCount++;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  AddRecentFile(reader.recentKind);
  ResizeEdmInfo();
  redrawFlags |= 0x41;
}
