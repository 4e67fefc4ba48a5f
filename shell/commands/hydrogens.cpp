// Build > Add Hydrogens: the force field's hydrogen table of the chosen layers.
#include "shell/commands/hydrogens.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/session.h"

void AddHydrogensCommand(bool allLayers) {
  if (controlLayer < 0) return;
  short first = allLayers ? 0 : controlLayer, last = allLayers ? lastLayerIndex : controlLayer;
  for (short l = first; l <= last; l++)
    if (layerTable[l].groups) BuildHydrogenTable(l);
  redrawFlags |= 0x1;
}
