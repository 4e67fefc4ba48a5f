// Align-window editing.  Every edit that changes the model's place against
// the templates drops the edited layer's H-bond table, as its residues'
// neighbours change.
#include "building/alignedit.h"

#include <cstdlib>

#include "OSUtils.h"
#include "building/aligncolumns.h"
#include "building/chains.h"
#include "building/threadmodel.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "model/settings.h"

namespace {

// Edits gaps by changing the column numbers of groups; a gap is simply a column that no group of
// the layer holds. An edit finds the first selected group, takes its column, beeps if the move
// would run into a neighbour, and shifts the columns from there on. Finish then relinks chains,
// updates the window and may thread the model again. The three kinds are the values
// ShiftAlignmentColumns takes to choose its layers. Since only relative placement matters, an edit
// at column 0 often moves the opposite side instead.
constexpr short kAllLayers = 0, kTemplates = 1, kRawSequences = 2;
// The same value FindGroupByColumn returns for no group, so its result can be compared with kNone
// directly.
constexpr uint16_t kNone = 0xFFFF;
const char kSelectFirst[] =
    "Before inserting or deleting a gap, you must select an aa in the align window by clicking on it";

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

uint16_t FirstSelected(short layer) {
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupSelected) return g;
  return kNone;
}

// The pointer is cleared along with the count, so dropping the table twice is harmless.
void DropHBonds(short layer) {
  Layer &L = layerTable[layer];
  free(L.hbonds);
  L.hbonds = nullptr;
  L.hbondCount = 0;
}

// The one-layer counterpart of ShiftAlignmentColumns. With residues at 0, 1, 2, 3, column 2 and
// delta 1 give 0, 1, 3, 4 and leave a gap at 2. Groups at -1 have no column and must stay there.
void ShiftLayerFrom(short layer, short column, short delta) {
  Layer &L = layerTable[layer];
  for (uint16_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (IsAlignAmino(g) && g->alignColumn != -1 && g->alignColumn >= column) g->alignColumn = int16_t(g->alignColumn + delta);
  }
  L.alignLength = uint16_t(L.alignLength + delta);
}

// True when every layer but one shows no residue at column 0.
bool ColumnZeroNearlyEmpty() {
  int blank = 0;
  for (short l = 0; l <= lastLayerIndex; l++) {
    int16_t cursor = 0;
    const char c = AlignmentCharAt(l, 0, &cursor);
    if (c == '-' || c == ' ') blank++;
  }
  // lastLayerIndex is one less than the number of layers, so equality means exactly one layer has
  // something at column 0; a column blank in all layers gives false.
  return blank == lastLayerIndex;
}

void Finish() {
  if (multimerMode) LinkChains();
  SetAlignScrollRange();
  redrawFlags |= 0x4;
  // The model is threaded again only when there is one and the service settings ask for it, as its
  // residues may now face other template residues.
  const short model = ModelLayer();
  if (model >= 0 && modelServiceSettings && modelServiceSettings->updateThreading)
    ThreadModelOnReference(referenceLayer, model);
}

void Refuse() { SysBeep(1); }

}  // namespace

void EditLayerGap(short layer, short delta) {
  if (!Loaded(layer)) return;
  const uint16_t s = FirstSelected(layer);
  if (s == kNone) {
    ShowMessage(kSelectFirst, false);
    return;
  }
  const Layer &L = layerTable[layer];
  const int16_t c = L.groups[s]->alignColumn;
  // Deleting needs a free column on the left: with the previous group at 4 and the selected one at
  // 6 it moves to 5, with the previous one at 5 it is refused. At column 0 a preceding group
  // without a column (-1) also equals c - 1, so no residue is pushed to -1.
  if (delta < 0 && ((s == 0 && c == 0) || (s > 0 && L.groups[s - 1]->alignColumn == c - 1))) return Refuse();
  DropHBonds(layer);
  ShiftLayerFrom(layer, c, delta);
  Finish();
}

void EditModelGap(short delta) {
  const short model = ModelLayer();
  if (model < 0) return;
  const uint16_t s = FirstSelected(model);
  if (s == kNone) {
    ShowMessage(kSelectFirst, false);
    return;
  }
  const Layer &M = layerTable[model];
  const int16_t c = M.groups[s]->alignColumn;
  DropHBonds(model);
  if (delta >= 1) {
    // When the model alone reaches column 0, moving the templates left gives the same relative
    // shift without opening an empty first column: templates starting at 3 then start at 2.
    // Otherwise the raw sequences move right.
    if (c > 0 || !ColumnZeroNearlyEmpty()) ShiftAlignmentColumns(delta, c > 0 ? c : 0, kRawSequences);
    else ShiftAlignmentColumns(short(-delta), 0, kTemplates);
  } else if (c == 0) {
    // The model cannot go left of column 0, so the templates move right by the same amount.
    ShiftAlignmentColumns(short(-delta), 0, kTemplates);
  } else {
    if (s > 0 && M.groups[s - 1]->alignColumn == c - 1) return Refuse();
    ShiftAlignmentColumns(delta, c, kRawSequences);
  }
  Finish();
}

void EditTemplateGap(short delta) {
  const short model = ModelLayer();
  if (model < 0 || !Loaded(referenceLayer)) return;
  const uint16_t s = FirstSelected(referenceLayer);
  if (s == kNone) {
    ShowMessage("Before inserting or deleting a gap, you must select an aa in the Align window by clicking on it",
                false);
    return;
  }
  const Layer &R = layerTable[referenceLayer];
  int16_t c = R.groups[s]->alignColumn;
  DropHBonds(model);
  if (delta < 1) {
    if (c > 0 && s > 0) {
      if (R.groups[s - 1]->alignColumn == c - 1) return Refuse();
      ShiftAlignmentColumns(delta, c, kTemplates);
    } else if (c > 0) {
      // The reference's first residue has no neighbour to collide with, but another template may
      // already start at column 0. In that case the raw sequences move right; otherwise the
      // templates move left together.
      bool templateAtZero = false;
      for (short l = 0; l <= lastLayerIndex; l++) {
        const Layer &L = layerTable[l];
        if (!(L.flags & kLayerRawSequence) && L.groupCount && L.groups[0]->alignColumn == 0) templateAtZero = true;
      }
      if (templateAtZero) ShiftAlignmentColumns(short(-delta), 0, kRawSequences);
      else ShiftAlignmentColumns(delta, 0, kTemplates);
    } else {
      ShiftAlignmentColumns(short(-delta), 0, kRawSequences);
    }
  } else {
    // A gap before the reference's first residue goes before the earliest template start, so that
    // the templates stay aligned with each other.
    if (s == 0) c = FirstTemplateColumn();
    if (c > 0) ShiftAlignmentColumns(delta, c, kTemplates);
    else if (ColumnZeroNearlyEmpty()) ShiftAlignmentColumns(short(-delta), 0, kRawSequences);
    else ShiftAlignmentColumns(delta, 0, kTemplates);
  }
  Finish();
}

void ShiftSelectedResidues(short delta, short layer) {
  if (!Loaded(layer)) return;
  const uint16_t first = FirstSelected(layer);
  if (first == kNone) return;
  Layer &L = layerTable[layer];
  // The run is made of consecutive groups, and ends at the first unselected one even if more are
  // selected further on.
  uint16_t last = first;
  while (last + 1 < L.groupCount && (L.groups[last + 1]->flags & kGroupSelected)) last++;
  const int16_t firstColumn = L.groups[first]->alignColumn, lastColumn = L.groups[last]->alignColumn;
  if (delta < 0) {
    // A step left from column 0 would give -1, the mark of a group without a column.
    if (firstColumn == 0) return;
    if (first > 0 && L.groups[first - 1]->alignColumn == firstColumn - 1) return Refuse();
  } else if (last + 1 < L.groupCount && L.groups[last + 1]->alignColumn == lastColumn + 1) {
    return Refuse();
  }
  DropHBonds(layer);
  for (uint16_t i = first; i <= last; i++) {
    Group *g = L.groups[i];
    if (IsAlignAmino(g) && g->alignColumn != -1) g->alignColumn = int16_t(g->alignColumn + delta);
  }
  // The length follows the run only when it includes the layer's last group; otherwise the
  // residues after it still mark the end.
  if (last + 1 == L.groupCount) L.alignLength = uint16_t(L.alignLength + delta);
  Finish();
}

void EditGapColumn(short delta) {
  const short model = ModelLayer();
  if (model < 0) return;
  const uint16_t s = FirstSelected(model);
  if (s == kNone) {
    ShowMessage(kSelectFirst, false);
    return;
  }
  if (s == 0) return Refuse();
  const int16_t c = layerTable[model].groups[s]->alignColumn;
  if (delta < 0) {
    if (c <= 0) return Refuse();
    // A column may go only if it is blank in each layer, since the shift below moves them all over
    // it.
    for (short l = 0; l <= lastLayerIndex; l++) {
      int16_t cursor = 0;
      const char ch = AlignmentCharAt(l, short(c - 1), &cursor);
      if (ch != '-' && ch != ' ') return Refuse();
    }
  }
  // All layers move together, so residues keep their partners; that is why the H-bond table is
  // kept and the model is not threaded again.
  ShiftAlignmentColumns(delta, c, kAllLayers);
  if (multimerMode) LinkChains();
  SetAlignScrollRange();
  redrawFlags |= 0x4;
}

bool HideUnalignedModelResidues() {
  const short model = ModelLayer();
  if (model < 0 || lastLayerIndex < 1 || !Loaded(referenceLayer)) return false;
  bool changed = false;
  Layer &M = layerTable[model];
  for (uint16_t i = 0; i < M.groupCount; i++) {
    Group *g = M.groups[i];
    if (g->alignColumn == -1 || FindGroupByColumn(referenceLayer, g->alignColumn, 0) != kNone) continue;
    // Noted before the flags are cleared, so a repeated call with nothing left to hide returns
    // false.
    if (g->flags & (kGroupShown | kGroupSelected)) changed = true;
    g->flags &= ~uint32_t(kGroupShown | kGroupSelected);
  }
  return changed;
}

void MarkIgnoredResidues(short layer, bool ignore) {
  if (!showIgnoredAsStar || !Loaded(layer) || (layerTable[layer].flags & kLayerRawSequence)) return;
  Layer &L = layerTable[layer];
  for (uint16_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (!(g->flags & kGroupSelected)) continue;
    // ModelAlignmentCharAt later writes a group with this mark as '*'.
    if (ignore) g->flags |= kGroupIgnored;
    else g->flags &= ~uint32_t(kGroupIgnored);
  }
  SetAlignScrollRange();
  redrawFlags |= 0x4;
}

int16_t FirstTemplateColumn() {
  uint16_t best = 0x7FFF;
  for (short l = 0; l <= lastLayerIndex; l++) {
    const Layer &L = layerTable[l];
    if ((L.flags & kLayerRawSequence) || L.groupCount == 0) continue;
    // As unsigned, a column of -1 becomes 65535 and can never beat the starting 32767, so a
    // template whose first group has no column does not count.
    const uint16_t c = uint16_t(L.groups[0]->alignColumn);
    if (c < best) best = c;
  }
  return int16_t(best);
}

bool IsColumnUsedByTemplates(short column) {
  int blank = 0;
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (layerTable[l].flags & kLayerRawSequence) continue;
    int16_t cursor = 0;
    const char c = AlignmentCharAt(l, column, &cursor);
    if (c == '-' || c == ' ') blank++;
  }
  return blank != lastLayerIndex;
}
