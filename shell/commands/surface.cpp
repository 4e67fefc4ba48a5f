// Tools > Compute Molecular Surface.
#include "shell/commands/surface.h"
#include <cstring>
#include "model/frames.h"
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/commands/electrostatics.h"
#include "surfaces/surface.h"
#include "windows/messages.h"

void ComputeMolecularSurfaceCommand() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  // The grid takes the first free map slot: with all six in use there is none.
  if (mapSlotCount >= kMapSlotCount) {
    ShowMessage("The molecular surface needs a free map slot. Close a map first", false);
    return;
  }
  const short layer = controlLayer;
  // The colouring by potential says it uses Coulomb: said before the
  // computation holds the view and moves the layer to its file frame, so
  // that the scene, not a progress window's hole, is behind the notice.
  if (surfaceColourMode == 2) SwitchToCoulomb();
  HeldValue<uint8_t> busy(drawingBusy, 1);
  Point3D frame[7];
  memcpy(frame, layerTable[layer].framePoints, sizeof frame);
  ResetOrientation(layer, true);
  currentMapSlot = mapSlotCount;
  if (surfaceColourMode == 2) {
    // The potential needs complete termini and hydrogens.  They are added
    // before the surface is built, so the new OXT atoms get their share of
    // it; the groups they shift are renumbered as they go in.
    const uint16_t groups = layerTable[layer].groupCount;
    AddCTerminalOxygens(layer);
    BuildHydrogenTable(layer);
    if (layerTable[layer].groupCount != groups) {
      SetAlignScrollRange();
      redrawFlags |= 0x27;
    }
  }
  if (ComputeMolecularSurface(layer) == 0) {
    ColourNewSurface(layer, false);
    redrawFlags |= 0x43;
  } else {
    redrawFlags |= 0x42;
  }
  RestoreFrame(frame, layer, 1);
  currentMapSlot = 0;
}
