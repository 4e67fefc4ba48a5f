// Potential maps and surfaces through the readers the Open Potential and
// Open Surface menus use: DelPhi/GRASP phimaps and the program's own map and
// surface files, into a loaded one-atom layer.
#include <cstdlib>

#include "fuzz/harness.h"
#include "model/layers.h"
#include "model/records.h"
#include "support/loading.h"
#include "surfaces/potential.h"
#include "surfaces/potentialfiles.h"

namespace {

void FreeSlot(MapSlot &s) {
  free(s.values);
  s = MapSlot{};
}

}  // namespace

int FuzzPhimap(const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = FuzzWriteInput("map.phi", data, size);
  currentMapSlot = 0;
  ReadPhimap(path.c_str());
  FreeSlot(mapSlots[0]);
  FuzzEnd();
  return 0;
}

int FuzzPotentialMapFile(const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = FuzzWriteInput("map.pot", data, size);
  ReadPotentialMapFile(0, path.c_str());
  FreeSlot(mapSlots[0]);
  FuzzEnd();
  return 0;
}

int FuzzSurfaceFile(const uint8_t *data, size_t size) {
  FuzzBegin();
  const char pdb[] = "HETATM    1  C1  LIG A   1       0.000   0.000   0.000  1.00 20.00\n";
  std::string atom = FuzzWriteInput("atom.pdb", reinterpret_cast<const uint8_t *>(pdb), sizeof pdb - 1);
  if (LoadAllModelsQuietly(atom.c_str()) == 1) {
    std::string path = FuzzWriteInput("surface.srf", data, size);
    ReadSurfaceFile(0, path.c_str());
  }
  FuzzEnd();
  return 0;
}
