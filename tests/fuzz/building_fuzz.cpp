// The rotamer library (then every rotamer it holds placed on a chain of all
// twenty residues, built before it is read) and the substitution matrices (then every pair scored).
#include <cstdio>
#include <cstring>

#include "building/matrix.h"
#include "building/rotamers.h"
#include "fuzz/harness.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/pdbwrite.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loading.h"

namespace {

// The chain of all twenty residues the rotamers are placed on.  Built from
// its sequence, the load rebuilds its side chains by scoring rotamers against
// the neighbours, which was most of an input's time and reads nothing of the
// library: it is built once, with the harness's cut library, and saved; later
// inputs load the saved entry, whose side chains are complete.
bool LoadTwentyResidueChain() {
  static std::string saved;
  if (!saved.empty()) return LoadAllModels(saved.c_str()) >= 1;
  FuzzUseShippedLibrary();
  static const char kChain[] = ">all\nACDEFGHIKLMNPQRSTVWY\n";
  std::string path = FuzzWriteInput("all.seq", reinterpret_cast<const uint8_t *>(kChain), strlen(kChain));
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
  drawingBusy = 0;
  if (lastLayerIndex < 0) return false;
  std::string chain = FuzzFolder() + "/all.pdb";
  if (SaveLayerToFile(0, chain.c_str(), true) == 0) saved = chain;
  return true;
}

}  // namespace

int FuzzRotamers(const uint8_t *data, size_t size) {
  FuzzBegin();
  bool chain = LoadTwentyResidueChain();
  FuzzReplaceDataFile("Rotolib.aa", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", baseFolder);
  if (LoadRotamerLibrary() == 0 && chain) {
    Layer &L = layerTable[0];
    for (int g = 0; g < L.groupCount; g++) {
      char letter = char(L.groups[g]->code);
      if (letter < 'A' || letter > 'Z') continue;
      for (int k = 0; k < rotamerIndex[letter - 'A'].count; k++) PlaceRotamer(L.groups[g], letter, k);
    }
  }
  FreeRotamerLibrary();
  FuzzRestoreDataFile("Rotolib.aa");
  FuzzEnd();
  return 0;
}

int FuzzMatrix(const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = std::string(userFolder) + "/matrix/fuzz.txt";
  FILE *f = fopen(path.c_str(), "wb");
  if (f) {
    if (size) fwrite(data, 1, size, f);
    fclose(f);
  }
  if (LoadSubstitutionMatrix("fuzz.txt") == 0) {
    long sum = 0;
    int16_t score;
    for (const char *a = matrixAlphabet; *a; a++)
      for (const char *b = matrixAlphabet; *b; b++)
        if (PairScore(*a, *b, &score)) sum += score + LettersSimilar(*a, *b);
    (void)sum;
  }
  FuzzEnd();
  return 0;
}
