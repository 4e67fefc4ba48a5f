// The rotamer library (then every rotamer it holds placed on a chain of all
// twenty residues, built before it is read) and the substitution matrices (then every pair scored).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "building/matrix.h"
#include "building/rotamers.h"
#include "fuzz/harness.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loading.h"

namespace {

// The chain of all twenty residues the rotamers are placed on.  Built from
// its sequence, the load rebuilds its side chains by scoring rotamers against
// the neighbours, which was most of an input's time and reads nothing of the
// library: it is built once, with the harness's cut library, and its groups
// kept as copies of their own (a group's header and atoms are one block).
// Placing a rotamer reads only the backbone and writes the whole side chain,
// so the copies serve every input as they stand.  Empty when the chain could
// not be built.
struct KeptGroups {
  std::vector<Group *> groups;
  ~KeptGroups() {
    for (Group *g : groups) free(g);
  }
};

const std::vector<Group *> &TwentyResidueChain() {
  static KeptGroups keptGroups;
  std::vector<Group *> &kept = keptGroups.groups;
  static bool built = false;
  if (built) return kept;
  built = true;
  FuzzUseShippedLibrary();
  static const char kChain[] = ">all\nACDEFGHIKLMNPQRSTVWY\n";
  std::string path = FuzzWriteInput("all.seq", reinterpret_cast<const uint8_t *>(kChain), strlen(kChain));
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  sequenceLoadMode = 1;
  LoadStructureFiles(kLoadSequence, false, true);
  sequenceLoadMode = 0;
  drawingBusy = 0;
  if (lastLayerIndex < 0) return kept;
  const Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) {
    const Group *from = L.groups[g];
    size_t bytes = sizeof(Group) + AllAtoms(from) * sizeof(Point3D);
    Group *copy = static_cast<Group *>(malloc(bytes));
    if (!copy) continue;
    memcpy(copy, from, bytes);
    copy->bonds = nullptr;  // the layer's, freed with it
    copy->surfaceVertexList = nullptr;
    kept.push_back(copy);
  }
  return kept;
}

}  // namespace

int FuzzRotamers(const uint8_t *data, size_t size) {
  FuzzBegin();
  const std::vector<Group *> &chain = TwentyResidueChain();
  FuzzReplaceDataFile("Rotolib.aa", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", baseFolder);
  if (LoadRotamerLibrary() == 0) {
    for (Group *g : chain) {
      char letter = char(g->code);
      if (letter < 'A' || letter > 'Z') continue;
      for (int k = 0; k < rotamerIndex[letter - 'A'].count; k++) PlaceRotamer(g, letter, k);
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
