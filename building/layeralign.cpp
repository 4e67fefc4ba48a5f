// Layer sequence alignment.  Selection numbers count amino acids over the
// whole layer, so a chain's offset counts the amino acids before it: a
// ligand or a water ahead of a chain does not shift its selection.
#include "building/layeralign.h"
#include <algorithm>
#include <cstdlib>
#include <vector>
#include "building/aligncolumns.h"
#include "building/chains.h"
#include "building/sim.h"
#include "building/structalign.h"
#include "building/superpose.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"

namespace {

// The amino acids of groups [first, end) into buffer[1..]; the number of
// amino acids before first into *offset.  Returns the length.
int ChainSequence(const Layer &L, int first, int end, char *buffer, int *offset) {
  *offset = 0;
  for (int i = 0; i < first; i++) *offset += IsAlignAmino(L.groups[i]);
  int n = 0;
  for (int i = first; i < end; i++)
    if (IsAlignAmino(L.groups[i])) buffer[++n] = char(L.groups[i]->code);
  return n;
}

// Group range of chain k with the chain-end pseudo-groups trimmed.
void ChainRange(const Layer &L, int k, int *first, int *end) {
  *first = L.chains[k].firstGroup;
  *end = L.chains[k + 1].firstGroup;
  // The range is tested again before the end is trimmed, so a chain made of one pseudo-group
  // becomes empty and its end never drops below its start.
  if (*first < *end && (L.groups[*first]->flags & kGroupNTermPseudo)) ++*first;
  if (*first < *end && (L.groups[*end - 1]->flags & kGroupCTermPseudo)) --*end;
}

// Leaves each record empty, so it can run before every chain and once more at the end without
// freeing a segment list twice.
void FreeRecords(AlignmentResult *records) {
  for (int k = 0; k < kSimAlignments; k++) {
    free(records[k].segments);
    records[k] = {0, nullptr};
  }
}

}  // namespace

void AlignLayerSequences(short ref, short layer, uint16_t segment, uint16_t *count) {
  Layer &R = layerTable[ref];
  Layer &L = layerTable[layer];
  const bool raw = (L.flags & kLayerRawSequence) != 0;
  // 1 until some pair of sequences aligns, 0 once one has, 2 when a sequence is too short. The
  // last two messages depend on it.
  int status = 1;
  bool complete = false;
  // One byte more than the groups, because the sequences are stored from index 1.
  char *seqR = static_cast<char *>(malloc(size_t(R.groupCount) + 1));
  char *seqL = static_cast<char *>(malloc(size_t(L.groupCount) + 1));
  auto *records = static_cast<AlignmentResult *>(calloc(kSimAlignments, sizeof(AlignmentResult)));
  if (seqR && seqL && records) {
    int chains = 1;
    if (raw) {
      DetectChains(ref);
      DetectChains(layer);
      // The chains add their segments to one selection, and only segment 0 of chain 0 replaces
      // what was selected, so old selections must go first.
      SelectNone(ref, ref);
      SelectNone(layer, layer);
      // Chains are paired by position and surplus ones are ignored: 3 against 2 gives two pairs.
      chains = (R.chains && L.chains) ? std::min(R.chainCount, L.chainCount) : 0;
    }
    complete = chains > 0;
    for (int k = 0; k < chains; k++) {
      int lengthR, lengthL, offsetR = 0, offsetL = 0;
      if (raw) {
        int f, e;
        ChainRange(R, k, &f, &e);
        lengthR = ChainSequence(R, f, e, seqR, &offsetR);
        ChainRange(L, k, &f, &e);
        lengthL = ChainSequence(L, f, e, seqL, &offsetL);
      } else {
        lengthR = ChainSequence(R, 0, R.groupCount, seqR, &offsetR);
        lengthL = ChainSequence(L, 0, L.groupCount, seqL, &offsetL);
      }
      if (lengthR <= 3 || lengthL <= 3) {
        status = 2;
        complete = false;
        break;
      }
      FreeRecords(records);
      // Fewer than five alignments still gives a best one to use.
      int16_t result = AlignSequences(seqR, seqL, lengthR, lengthL, records);
      // A raw pair without an alignment is skipped and the later pairs still run, but complete
      // stays false and no columns are assigned.
      if (result == 1 || records[0].count == 0) {
        complete = false;
        continue;
      }
      if (count) *count = records[0].count;
      for (uint16_t s = 0; s < records[0].count; s++) {
        if (segment != kAllSegments && segment != s) continue;
        const AlignedSegment &g = records[0].segments[s];
        bool exclusive = k == 0 && s == 0;
        // Segment positions count from the chain's first amino acid. With 120 amino acids before
        // the chain, a segment 5 to 30 selects residues 125 to 150.
        SelectResidueRange(ref, uint16_t(offsetR + g.startA), uint16_t(offsetR + g.endA), false, exclusive);
        SelectResidueRange(layer, uint16_t(offsetL + g.startB), uint16_t(offsetL + g.endB), false, exclusive);
      }
      if (R.flags & kLayerRawSequence) ShowMessage("Warning: Your're about to match a structure onto the model.", false);
      if (!raw) {
        // The fit runs with atom set 1 whatever the user has chosen, and the user's choice is put
        // back straight after.
        uint16_t saved = fitAtomSet;
        fitAtomSet = 1;
        FitFromSelection(ref, layer);
        fitAtomSet = saved;
      }
      status = 0;
    }
    if (complete && raw) ColumnsFromSelection(0);
  }
  free(seqR);
  free(seqL);
  if (records) FreeRecords(records);
  free(records);
  if (status == 1) ShowMessage("Not enough mem to align with SIM200", false);
  if (status == 2) ShowMessage("Cannot align non peptidic sequences (or peptides with less than 4 residues)", false);
}

void ColumnsFromSelection(uint16_t start) {
  short raw = -1;
  for (int l = 0; l <= lastLayerIndex && raw < 0; l++)
    if (layerTable[l].flags & kLayerRawSequence) raw = short(l);
  if (raw < 0 || referenceLayer < 0) return;
  Layer &M = layerTable[raw];
  const Layer &R = layerTable[referenceLayer];
  // Groups that find no partner below keep -1 and are left to FillAlignmentGaps.
  for (uint32_t i = start; i < M.groupCount; i++) M.groups[i]->alignColumn = -1;
  uint32_t r = 0;
  // Pairs by rank, not by index: selected groups 4, 5 and 9 take the columns of selected reference
  // groups 10, 11 and 20. The reference is walked from its first group whatever start is, and r
  // only moves forward, so no reference group is used twice.
  for (uint32_t i = start; i < M.groupCount; i++) {
    if (!(M.groups[i]->flags & kGroupSelected)) continue;
    while (r < R.groupCount && !(R.groups[r]->flags & kGroupSelected)) r++;
    if (r >= R.groupCount) break;
    M.groups[i]->alignColumn = R.groups[r++]->alignColumn;
  }
  FillAlignmentGaps(raw);
  redrawFlags |= 0x4;
}
