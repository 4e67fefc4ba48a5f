// FastA and sequence-database entries through the load front end, as the
// recent-files list opens a raw sequence, then secondary structure.
#include <cstdio>

#include "fuzz/harness.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/textutil.h"

int FuzzSequence(const uint8_t *data, size_t size) {
  FuzzBegin();
  FuzzUseShippedLibrary();
  std::string path = FuzzWriteInput("entry.seq", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
  drawingBusy = 0;
  for (short l = 0; l <= lastLayerIndex; l++) DetectSecondaryStructure(l);
  FuzzEnd();
  return 0;
}
