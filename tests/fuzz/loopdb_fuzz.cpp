// The loop database: a five-residue peptide scanned for a one-residue loop
// against the input as "_loopDB_", then the first line found applied as a
// click in its window would.  And the database tools, each reading what the
// one before wrote: the input holds a database (the text one, or with the
// first byte odd the intermediate one of doubles), then after its last NUL
// byte the resolutions file; with the first byte's second bit set the
// peptide is added to the text database first.
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "HeadlessTest.h"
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

namespace {

// The files the database tools write into the data folder.
const char *const kToolResults[] = {"_loopDB_.bin", "_loopDB_.flt", "_loopDB_.xxx", "loopDBindex.txt"};

// The text database's conversion asks each entry's resolution: answered
// with OK this many times, more than the entries the longest input the
// fuzzer makes (looptools/max_len) can hold.
constexpr int kAnsweredResolutions = 1024;

}  // namespace

int FuzzLoopTools(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  const bool doubles = data[0] & 1, addPeptide = !doubles && (data[0] & 2);
  const uint8_t *rest = data + 1, *nul = static_cast<const uint8_t *>(memrchr(rest, 0, size - 1));
  const size_t databaseBytes = nul ? size_t(nul - rest) : size - 1;
  FuzzReplaceDataFile(doubles ? "_loopDB_.bin" : "_loopDB_", rest, databaseBytes);
  if (nul) FuzzReplaceDataFile("loopDBindex.resol", nul + 1, size - 1 - databaseBytes - 1);
  if (addPeptide) {
    const std::string path =
        FuzzWriteInput("peptide.pdb", reinterpret_cast<const uint8_t *>(kFuzzPeptide), sizeof kFuzzPeptide - 1);
    if (LoadAllModelsQuietly(path.c_str()) >= 1) AppendToLoopDatabase(0);
  }
  for (int i = 0; i < kAnsweredResolutions; i++) HeadlessAnswerDialog(1);
  short failed = doubles ? 0 : ConvertLoopDatabaseText();
  if (!failed) failed = ConvertLoopDatabaseToFloat();
  if (!failed) failed = WriteLoopDatabaseIndex();
  if (!failed) SetLoopDatabaseResolutions();
  const std::string stuff = FuzzFolder() + "/base/_stuff_/";
  for (const char *name : kToolResults) unlink((stuff + name).c_str());
  unlink((stuff + "loopDBindex.resol").c_str());
  FuzzRestoreDataFile("_loopDB_");
  FuzzEnd();
  return 0;
}
