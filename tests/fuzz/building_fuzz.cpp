// The rotamer library (then every rotamer it holds placed on a chain of all
// twenty residues, built before it is read) and the substitution matrices (then every pair scored).
#include <cstdio>
#include <cstring>

#include "building/matrix.h"
#include "building/rotamers.h"
#include "fuzz/harness.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/textutil.h"

int FuzzRotamers(const uint8_t *data, size_t size) {
  FuzzBegin();
  // The chain is built with the harness's cut library: rebuilding twenty side
  // chains by scoring every rotamer of a full-size library against their
  // neighbours was most of an input's time, and none of it reads the library.
  FuzzUseShippedLibrary();
  static const char kChain[] = ">all\nACDEFGHIKLMNPQRSTVWY\n";
  std::string path = FuzzWriteInput("all.seq", reinterpret_cast<const uint8_t *>(kChain), strlen(kChain));
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
  drawingBusy = 0;
  FreeRotamerLibrary();
  FuzzReplaceDataFile("Rotolib.aa", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", baseFolder);
  if (LoadRotamerLibrary() == 0 && lastLayerIndex >= 0) {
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
