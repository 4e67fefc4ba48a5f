// The map-slot table, the recent-files list and the energy-record release.
#include <cstdlib>
#include <cstring>
#include "model/records.h"
#include "model/mapslots.h"
#include "model/session.h"
#include "windows/edminfo.h"

MapSlot mapSlots[kMapSlotCount];
uint16_t mapSlotCount = 0;
uint16_t currentMapSlot = 0;

RecentFile recentFiles[kRecentFileCount];
uint8_t addToRecentFiles = 1;

void FreeEnergyRecord(EnergyRecord *energy) {
  if (!energy) return;
  for (int k = 0; k < kEnergyKinds; k++) free(energy->residueEnergies[k]);
  free(energy);
}

void RemoveMapSlot(short slot) {
  if (slot < 0 || slot >= kMapSlotCount || !mapSlots[slot].values) return;
  MapSlot gone = mapSlots[slot];
  free(gone.values);
  gone.values = nullptr;
  gone.cell[3] = gone.cell[4] = gone.cell[5] = 0;
  gone.ownerLayer = 0;
  gone.kind = 0;
  // The cleared record goes to the end, so no grid is ever held by two slots.
  memmove(&mapSlots[slot], &mapSlots[slot + 1], (kMapSlotCount - 1 - slot) * sizeof(MapSlot));
  mapSlots[kMapSlotCount - 1] = gone;
  if (mapSlotCount > 0) mapSlotCount--;
  currentMapSlot = 0;
  ResizeEdmInfo();
  messageLine[0] = 0;
  redrawFlags |= 0x1;
}
