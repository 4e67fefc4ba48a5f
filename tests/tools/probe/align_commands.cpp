// celvane-probe align FILE1 FILE2: the SIM alignments of the two files'
// sequences, one line per gapless segment, then each layer's columns after
// the layer sequence alignment.  salign FILE1 FILE2: the second file fitted
// onto the first by sequence, its structural alignment columns and the RMS
// of the fit.
#include "align_commands.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "building/aligncolumns.h"
#include "building/fitrms.h"
#include "building/layeralign.h"
#include "building/sequence.h"
#include "building/sim.h"
#include "building/structalign.h"
#include "model/layers.h"
#include "model/settings.h"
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

// One line per layer: its name's tag and every group's column.
void PrintColumns(const char *tag, short layer) {
  printf("%s", tag);
  const Layer &L = layerTable[layer];
  for (uint32_t i = 0; i < L.groupCount; i++) printf("\t%d", L.groups[i]->alignColumn);
  printf("\n");
}

// The selected groups' count and the RMS of their backbone.
void PrintRMS(const char *tag, short a, short b) {
  int n = 0;
  for (uint32_t i = 0; i < layerTable[b].groupCount; i++) n += (layerTable[b].groups[i]->flags & kGroupSelected) != 0;
  printf("%s\t%d\t%.6f\n", tag, n, ComputeSelectionRMS(a, b));
}

int LayerAlign(short layerA, short layerB, bool structural) {
  // As after a load from the menus: plain sequence order to start from.
  ResetLayerAlignment(layerA);
  ResetLayerAlignment(layerB);
  referenceLayer = layerA;
  uint16_t count = 0;
  AlignLayerSequences(layerA, layerB, kAllSegments, &count);
  printf("segments\t%u\n", count);
  fitAtomSet = 1;
  if (structural) {
    PrintRMS("rms_fit", layerA, layerB);
    printf("structural\t%s\n", GenerateStructuralAlignment(layerA, layerB) ? "failed" : "done");
    rmsCutoff = 1e6;  // every aligned pair
    SelectByReferenceRMS(layerB);
    PrintRMS("rms_aligned", layerA, layerB);
  }
  PrintColumns("columns1", layerA);
  PrintColumns("columns2", layerB);
  return 0;
}

}  // namespace

int RunAlignCommand(int argc, char **argv) {
  bool structural = strcmp(argv[1], "salign") == 0;
  if (strcmp(argv[1], "align") != 0 && !structural) return -1;
  if (argc != 4) return 2;
  ResetForLoading();
  short layerA = LoadQuietly(argv[2]);
  short layerB = layerA < 0 ? -1 : LoadQuietly(argv[3]);
  if (layerB < 0) return 2;
  if (!structural && Align(layerA, layerB) != 0) return 1;
  return LayerAlign(layerA, layerB, structural);
}
