// The map-slot table, the recent-files list and the energy-record release.
#include <cstdlib>
#include <cstring>
#include "model/records.h"
#include "model/mapslots.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"

// Keeps the map slots packed from the front, so removing one shifts the later indices down.
// Display settings travel between a slot and mapPreferences through CopyMapDisplay, while the
// contour levels also live in separate defaults.
MapSlot mapSlots[kMapSlotCount];
MapSlot mapPreferences;
RGBColor secondMapColours[2];
uint16_t mapSlotCount = 0;
uint16_t currentMapSlot = 0;

RecentFile recentFiles[kRecentFileCount];
uint8_t addToRecentFiles = 1;

void FreeEnergyRecord(EnergyRecord *energy) {
  if (!energy) return;
  // Kinds that were not filled are null, which free accepts.
  for (int k = 0; k < kEnergyKinds; k++) free(energy->residueEnergies[k]);
  free(energy);
}

void RemoveMapSlot(short slot) {
  // An empty slot is refused too, so a repeated call cannot lower mapSlotCount twice for one grid.
  if (slot < 0 || slot >= kMapSlotCount || !mapSlots[slot].values) return;
  MapSlot gone = mapSlots[slot];
  free(gone.values);
  gone.values = nullptr;
  gone.cell[3] = gone.cell[4] = gone.cell[5] = 0;
  gone.ownerLayer = 0;
  gone.kind = 0;
  // The cleared record goes to the end, so no grid is ever held by two slots.
  memmove(&mapSlots[slot], &mapSlots[slot + 1], (kMapSlotCount - 1 - slot) * sizeof(MapSlot));
  // Removing slot 1 of 4 moves 2 and 3 to 1 and 2, and the count becomes 3.
  mapSlots[kMapSlotCount - 1] = gone;
  if (mapSlotCount > 0) mapSlotCount--;
  currentMapSlot = 0;
  ResizeEdmInfo();
  messageLine[0] = 0;
  redrawFlags |= 0x1;
}

namespace {

void CopyMapDisplay(const MapSlot &from, MapSlot *to) {
  to->level1Shown = from.level1Shown;
  to->level2Shown = from.level2Shown;
  to->level1Dotted = from.level1Dotted;
  to->level2Dotted = from.level2Dotted;
  to->level1 = from.level1;
  to->level2 = from.level2;
  to->colour1 = from.colour1;
  to->colour2 = from.colour2;
  for (int a = 0; a < 3; a++) to->displayHalfBox[a] = from.displayHalfBox[a];
  to->displayMode = from.displayMode;
  to->coarseX = from.coarseX;
  to->coarseY = from.coarseY;
  to->coarseZ = from.coarseZ;
  to->drawUnitCell = from.drawUnitCell;
}

}  // namespace

void ApplyMapPreferences(MapSlot *slot) {
  CopyMapDisplay(mapPreferences, slot);
  // The defaults override the levels just copied from mapPreferences.
  slot->level1 = mapLevel1Default;
  slot->level2 = mapLevel2Default;
}

void KeepMapPreferences(const MapSlot &slot) {
  CopyMapDisplay(slot, &mapPreferences);
  // The preferences never own a grid; the slot keeps its own.
  mapPreferences.values = nullptr;
  mapLevel1Default = slot.level1;
  mapLevel2Default = slot.level2;
}
