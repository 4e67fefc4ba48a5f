// celvane-probe align FILE1 FILE2: the SIM alignments of the two files'
// sequences, one line per gapless segment.
#include "align_commands.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "building/sequence.h"
#include "building/sim.h"
#include "model/layers.h"
#include "support/loading.h"

namespace {

// Loads path (every model) after the layers already there, with the
// loader's chatter sent to stderr; the first new layer comes back.
short LoadQuietly(const char *path) {
  short before = lastLayerIndex;
  LoadAllModelsQuietly(path);
  if (lastLayerIndex <= before) {
    fprintf(stderr, "%s: nothing loaded\n", path);
    return -1;
  }
  return short(before + 1);
}

std::vector<char> LayerSequence(short layer, uint16_t *length) {
  std::vector<char> buffer(layerTable[layer].groupCount + 2, 0);
  uint16_t first = 0, last = uint16_t(layerTable[layer].groupCount ? layerTable[layer].groupCount - 1 : 0);
  *length = ExtractSequence(layer, buffer.data(), &first, &last);
  return buffer;
}

int Align(short layerA, short layerB) {
  uint16_t lengthA, lengthB;
  std::vector<char> a = LayerSequence(layerA, &lengthA), b = LayerSequence(layerB, &lengthB);
  AlignmentResult records[kSimAlignments] = {};
  int16_t result = AlignSequences(a.data(), b.data(), lengthA, lengthB, records);
  printf("result\t%d\n", result);
  for (int k = 0; k < kSimAlignments; k++) {
    for (int s = 0; s < records[k].count; s++) {
      const AlignedSegment &g = records[k].segments[s];
      printf("segment\t%d\t%d\t%d\t%d\t%d\t%d\n", k, s, g.startA, g.endA, g.startB, g.endB);
    }
    free(records[k].segments);
  }
  return 0;
}

}  // namespace

int RunAlignCommand(int argc, char **argv) {
  if (strcmp(argv[1], "align") != 0) return -1;
  if (argc != 4) return 2;
  ResetForLoading();
  short layerA = LoadQuietly(argv[2]);
  short layerB = layerA < 0 ? -1 : LoadQuietly(argv[3]);
  if (layerB < 0) return 2;
  return Align(layerA, layerB);
}
