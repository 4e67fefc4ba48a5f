// Potential experiments: file naming and merging, random numbers, and the
// search for low-energy sequence variants.
#include "building/potentialexperiments.h"

#include <sys/stat.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Events.h"
#include "building/coordtools.h"
#include "building/threading.h"
#include "model/replacefile.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/textutil.h"
#include "model/torsions.h"

// Merges record files, draws random numbers and alters a layer's residue letters in search of low
// threading energies. Shuffling and the search both draw through RandomBelow from the combined
// generator, which has starting seeds; the lagged generator keeps its own table and must be seeded
// before use. The search edits the letters in place, has the energy computed anew for each trial,
// and puts the letters back at the end.
int32_t combinedSeed1 = 12415, combinedSeed2 = 22217;

namespace {

uint16_t laggedValues[55];
int laggedIndex;

bool SameFile(const char *a, const char *b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

short MergeRecords(const char *path, const char *mergeName, size_t size) {
  // Appending a file to itself would let the reader keep meeting the records just written. A merge
  // file that does not exist yet fails stat, so the first merge goes ahead.
  if (SameFile(path, mergeName)) return 0;
  FILE *in = fopen(path, "rb");
  if (!in) {
    ShowMessage("Can't open input file", false);
    return 1;
  }
  FILE *out = fopen(mergeName, "ab");
  if (!out) {
    fclose(in);
    ShowMessage("Can't open merging file", false);
    return 1;
  }
  unsigned char record[8];
  const size_t lead = size < 4 ? size : 4;
  static const unsigned char zero[4] = {0, 0, 0, 0};
  if (fread(record, 1, size, in) == size)  // the first record is the file's head
    while (fread(record, 1, size, in) == size && memcmp(record, zero, lead) != 0) fwrite(record, 1, size, out);
  fclose(out);
  fclose(in);
  return 0;
}

const char kLetters[] = "ACDEFGHIKLMNPQRSTVWY";

std::string SequenceOf(const Layer &L) {
  std::string s;
  for (int i = 0; i < L.groupCount; i++)
    if (IsAminoAcidResidue(L.groups[i])) s += char(L.groups[i]->code);
  return s;
}

int RandomBelow(int n) { return int(NextCombinedRandom() * n) % n; }

}  // namespace

void MakePotentialFileName(char *out, size_t size) {
  snprintf(out, size, "%03u_%03u_%02d_%d.%s", unsigned(potentialClassFrom), unsigned(potentialClassTo),
           int(10 * potentialInterval), int(potentialPoolAbove), pathBuffer);
}

short MergePotentialFile(const char *path) { return MergeRecords(path, "merge.PP", 7); }
short MergeConePotentialFile(const char *path) { return MergeRecords(path, "mergeCone.PP", 3); }

void SeedLaggedGenerator(int32_t seed) {
  laggedValues[0] = uint16_t(seed);
  for (int i = 1; i < 55; i++) laggedValues[i] = uint16_t(laggedValues[i - 1] * 25173u + 13849u);
  laggedIndex = 0;
}

uint16_t NextLaggedRandom(uint16_t n) {
  laggedIndex = (laggedIndex + 1) % 55;
  // The slot at laggedIndex was written 55 calls ago, the one 23 further on 32 calls ago; the sum
  // replaces the older value, so 55 slots hold enough history.
  const uint16_t v = uint16_t((laggedValues[(laggedIndex + 23) % 55] + laggedValues[laggedIndex]) & 0x1FF);
  laggedValues[laggedIndex] = v;
  return uint16_t((uint32_t(n) * (v >> 6)) >> 6);
}

double NextCombinedRandom() { return CombinedRandomStep(&combinedSeed1, &combinedSeed2) * 4.656613e-10; }

void ShuffleSequence(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &L = layerTable[layer];
  const int n = L.groupCount;
  if (n < 2) return;
  // Letters are exchanged, not redrawn, so the composition stays the same. A skipped pair still
  // uses up its step, so fewer than 2n exchanges may happen.
  for (int step = 0; step < 2 * n; step++) {
    Group *a = L.groups[RandomBelow(n)], *b = L.groups[RandomBelow(n)];
    if (!IsAminoAcidResidue(a) || !IsAminoAcidResidue(b)) continue;
    if (a->code == 'x' || b->code == 'x' || a->code == 'G' || b->code == 'G') continue;
    std::swap(a->code, b->code);
  }
}

long SearchLowEnergySequences(short layer, uint16_t wanted, double percent, long maxTests) {
  if (layer < 0 || layer > lastLayerIndex) return -1;
  Layer &L = layerTable[layer];
  const std::string path = pathBuffer;
  std::string temp;
  FILE *f = OpenReplacementOrSay(path.c_str(), &temp);
  if (!f) return -1;
  std::vector<uint8_t> original(L.groupCount);
  std::vector<int> amino;
  for (int i = 0; i < L.groupCount; i++) {
    original[i] = L.groups[i]->code;
    if (IsAminoAcidResidue(L.groups[i])) amino.push_back(i);
  }
  if (ComputeThreadingEnergy(layer, layer, 0, 0) != 0) {
    fclose(f);
    unlink(temp.c_str());
    return -1;
  }
  const double start = L.energy->energyTotals[kEnergyThreading];
  // With start -200 and percent 5 the threshold is -190; fabs keeps it from falling below start,
  // whatever the sign of either.
  const double threshold = start + std::fabs(percent * 0.01 * start);
  fprintf(f, ">%s %+7.1f (%+7.1f)\n%s\n", L.name, start, threshold, SequenceOf(L).c_str());
  long tested = 0, found = 0;
  uint32_t nextCheck = TickCount() + 30;
  while (found < wanted && !amino.empty() && (maxTests <= 0 || tested < maxTests)) {
    // Each variant starts from the original letters, so changes do not pile up over the trials.
    for (int i = 0; i < L.groupCount; i++) L.groups[i]->code = original[i];
    // Positions can repeat and a letter can redraw itself: 101 amino acids get 50 draws, so at
    // most 50 change.
    for (size_t k = 0; k < amino.size() / 2; k++) L.groups[amino[RandomBelow(int(amino.size()))]]->code = uint8_t(kLetters[RandomBelow(20)]);
    // A failure here keeps the variants found so far: the file is still finished and their count
    // returned.
    if (ComputeThreadingEnergy(layer, layer, 0, 0) != 0) break;
    tested++;
    const double total = L.energy->energyTotals[kEnergyThreading];
    if (total <= threshold) {
      fprintf(f, ">%s %+7.1f (%+7.1f)\n%s\n", L.name, total, threshold, SequenceOf(L).c_str());
      found++;
    }
    if (TickCount() >= nextCheck) {
      nextCheck = TickCount() + 30;
      printf("tested = %5.4e found = %ld\n", double(tested), found);
      if (ShowProgress(0, wanted, double(found))) break;  // the button held: stop
    }
  }
  fprintf(f, "tested = %5.4e found = %ld\n", double(tested), found);
  const short failed = FinishReplacementOrSay(f, temp, path.c_str());
  for (int i = 0; i < L.groupCount; i++) L.groups[i]->code = original[i];
  // The energies still belong to the last variant tried; computing them again matches them to the
  // restored letters.
  ComputeThreadingEnergy(layer, layer, 0, 0);
  DisposeProgressWindow();
  return failed ? -1 : found;
}
