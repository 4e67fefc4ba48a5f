// The loop database: a five-residue peptide scanned for a one-residue loop
// against the input as "_loopDB_", then the first line found applied as a
// click in its window would.
#include <cstdio>
#include <cstring>
#include <string>

#include "building/loopdatabase.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "support/loading.h"
#include "model/session.h"
#include "model/textutil.h"

int FuzzLoopDatabase(const uint8_t *data, size_t size) {
  FuzzBegin();
  // The loop applied is rated by its energy.
  FuzzUseKeptNonBondedTables();
  FuzzReplaceDataFile("_loopDB_", data, size);
  std::string path =
      FuzzWriteInput("peptide.pdb", reinterpret_cast<const uint8_t *>(kFuzzPeptide), sizeof kFuzzPeptide - 1);
  if (LoadAllModels(path.c_str()) >= 1 && layerTable[0].groupCount >= 4) {
    controlLayer = 0;
    if (ScanLoopDatabase(0, 1, 2) == 0 && loopsFoundCount > 0) {
      if (FILE *f = fopen(pathBuffer, "r+")) {
        uint32_t count = 0;
        char line[1024];
        long start = 0;
        if (OpenLoopResultFile(f, kLoopDatabaseFile, &count) == 0) {
          start = ftell(f);
          if (fgets(line, sizeof line, f)) ApplyDatabaseLoop(f, line, start);
        }
        fclose(f);
      }
    }
  }
  FuzzRestoreDataFile("_loopDB_");
  FuzzEnd();
  return 0;
}
