// PDB entries (plain and gzip) and the program's own project files through
// the load front end, then the H-bond, secondary-structure and accessibility
// passes on every layer that loaded.
#include <cstdio>
#include <vector>

#include "fuzz/harness.h"
#include "model/accessibility.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/textutil.h"

namespace {

void LoadAndAnalyse(const std::string &path) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  LoadStructureFiles(kLoadStructure, false, true);
  drawingBusy = 0;
  for (short l = 0; l <= lastLayerIndex; l++) {
    ComputeLayerHBonds(l);
    DetectSecondaryStructure(l);
    ComputeAccessibility(l, true);
  }
}

}  // namespace

int FuzzPdb(const uint8_t *data, size_t size) {
  FuzzBegin();
  LoadAndAnalyse(FuzzWriteInput("entry.pdb", data, size));
  FuzzEnd();
  return 0;
}

// The input packed with gzip, so the reader behind the unpacking sees it.
int FuzzPdbGzip(const uint8_t *data, size_t size) {
  FuzzBegin();
  const std::vector<uint8_t> packed = FuzzGzipped(data, size);
  LoadAndAnalyse(FuzzWriteInput("entry.pdb.gz", packed.data(), packed.size()));
  FuzzEnd();
  return 0;
}
