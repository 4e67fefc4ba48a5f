// The Align-window row table and the operations on alignment columns.
#include "building/aligncolumns.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include "building/chains.h"
#include "model/types.h"
#include "model/notices.h"

int16_t alignRows[kLayerSlots];
int16_t savedAlignLengths[kLayerSlots];
uint8_t alignSecondaryMode = 0;

short ModelLayer() {
  for (short l = 0; l <= lastLayerIndex; l++)
    if (layerTable[l].flags & kLayerRawSequence) return l;
  return -1;
}

void RebuildAlignRows() {
  int counter = 0;
  for (int row = 0; row <= lastLayerIndex; row++) {
    for (int l = 0; l <= lastLayerIndex; l++) {
      const Layer &L = layerTable[l];
      if (!(L.flags & kLayerRawSequence) && L.alignRow == counter) {
        alignRows[row] = int16_t(l);
        counter++;
        break;
      }
    }
  }
  referenceLayer = alignRows[0];
}

uint16_t ResetLayerAlignment(short layer) {
  if (layer < 0 || layer >= kLayerSlots) return 0;
  Layer &L = layerTable[layer];
  int16_t next = 0;
  for (uint32_t i = 0; L.groups && i < L.groupCount; i++) {
    Group *g = L.groups[i];
    g->alignColumn = IsAlignAmino(g) && next < 32767 ? next++ : -1;
  }
  L.alignLength = L.groupCount;
  return L.alignLength;
}

void OpenEditedColumns(short layer) {
  const short ref = referenceLayer;
  if (layer < 0 || layer > lastLayerIndex || ref < 0 || ref > lastLayerIndex || ref == layer) return;
  Layer &L = layerTable[layer];
  const Layer &R = layerTable[ref];
  if (!L.groups || !R.groups) return;
  constexpr uint32_t kPseudo = kGroupNTermPseudo | kGroupCTermPseudo;
  // Columns this layer would not have in sequence order, with the terminal
  // kind that holds each (0 for a residue an edit built).  The other layers
  // do not move, so they are the columns as they end.
  std::map<int16_t, uint32_t> columns;
  auto note = [&](int column, uint32_t kind) {
    if (column >= 0 && column < 32767) columns[int16_t(column)] |= kind;
  };
  std::vector<bool> refHolds;
  int refLast = -1;  // the reference's last column
  for (uint32_t r = 0; r < R.groupCount; r++) refLast = std::max<int>(refLast, R.groups[r]->alignColumn);
  for (uint32_t r = 0; r < R.groupCount; r++) {
    const Group *p = R.groups[r];
    if (p->alignColumn < 0) continue;
    if (size_t(p->alignColumn) >= refHolds.size()) refHolds.resize(size_t(p->alignColumn) + 1);
    refHolds[size_t(p->alignColumn)] = true;
    // Residues and terminal groups an edit built, and an "OXT" between
    // chains, which a project read back cannot tell from one its file had
    // (a layer read with one there keeps its column).  An "HHT" is always
    // built, never read (a project gives its pair as hydrogens of the
    // residue and the group is built again), so it carries the edit's mark.
    // The "OXT" after the last chain opens nothing: after it this layer's
    // residues face no residue of the reference anyway.
    const bool between = (p->flags & kGroupCTermPseudo) && p->alignColumn < refLast;
    if (!between && !(p->flags & kGroupAddedByEdit)) continue;
    note(p->alignColumn, p->flags & kPseudo);
    // Columns between an "HHT" and its residue were opened by the chain
    // starts of other layers.
    if ((p->flags & kGroupNTermPseudo) && r + 1 < R.groupCount)
      for (int c = p->alignColumn + 1; c < R.groups[r + 1]->alignColumn; c++) note(c, kGroupNTermPseudo);
  }
  // Terminal groups added to another layer opened their column in every
  // layer: where the reference shows a gap for one, this layer has one too.
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (l == layer || l == ref) continue;
    const Layer &O = layerTable[l];
    for (uint32_t i = 0; O.groups && i < O.groupCount; i++) {
      const Group *g = O.groups[i];
      const int c = g->alignColumn;
      if (c >= 0 && c < refLast && (g->flags & kPseudo) && !refHolds[size_t(c)]) note(c, g->flags & kPseudo);
    }
  }
  for (const auto &[column, kind] : columns) {
    // A terminal group of this layer of the same end keeps the column; a
    // residue there (or later) moves one column right.
    bool own = false, later = false;
    for (uint32_t i = 0; i < L.groupCount; i++) {
      const Group *g = L.groups[i];
      if (g->alignColumn == column && (g->flags & kPseudo & kind)) own = true;
      if (g->alignColumn >= column) later = true;
    }
    if (own || !later) continue;
    for (uint32_t i = 0; i < L.groupCount; i++)
      if (L.groups[i]->alignColumn >= column && L.groups[i]->alignColumn < 32767) L.groups[i]->alignColumn++;
    L.alignLength++;
  }
}

static bool ColumnEmptyEverywhere(short column) {
  // Residues, not what the Align window shows of them: in its
  // secondary-structure mode a coil residue reads as a blank.
  const uint8_t mode = alignSecondaryMode;
  alignSecondaryMode = 0;
  bool empty = true;
  for (int l = 0; l <= lastLayerIndex && empty; l++) {
    int16_t cursor = 0;
    char c = AlignmentCharAt(short(l), column, &cursor);
    empty = c == '-' || c == ' ';
  }
  alignSecondaryMode = mode;
  return empty;
}

void CompressAlignmentGaps() {
  if (lastLayerIndex < 0) return;
  int longest = 0;
  for (int l = 0; l <= lastLayerIndex; l++) longest = std::max<int>(longest, layerTable[l].alignLength);
  for (int column = 0; column < longest;) {
    if (!ColumnEmptyEverywhere(short(column))) {
      column++;
      continue;
    }
    for (int l = 0; l <= lastLayerIndex; l++) {
      Layer &L = layerTable[l];
      for (uint32_t i = 0; i < L.groupCount; i++) {
        Group *g = L.groups[i];
        if (g->code < 'Z' && g->alignColumn != -1 && g->alignColumn >= column) g->alignColumn--;
      }
      if (L.alignLength > 0) L.alignLength--;
    }
    longest--;
  }
  if (multimerMode) LinkChains();
}

void SaveAlignmentColumns() {
  for (int l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    for (uint32_t i = 0; i < L.groupCount; i++) L.groups[i]->scratch = L.groups[i]->alignColumn;
    savedAlignLengths[l] = int16_t(L.alignLength);
  }
}

void RestoreAlignmentColumns() {
  for (int l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    for (uint32_t i = 0; i < L.groupCount; i++) L.groups[i]->alignColumn = int16_t(L.groups[i]->scratch);
    L.alignLength = uint16_t(savedAlignLengths[l]);
  }
}

bool CheckAlignmentOrder(short layer) {
  const Layer &L = layerTable[layer];
  int last = -1;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (g->alignColumn == -1) continue;
    if (!IsAlignAmino(g) || g->alignColumn > last) {
      last = g->alignColumn;
      continue;
    }
    ShowMessageNumber("Impossible to generate the alignment, please report which files you were trying to align to "
                      "\"support@celvane.org\". DebugInfo: CHECK lastindex = ",
                      last, false);
    ResetLayerAlignment(layer);
    return true;
  }
  return false;
}

uint16_t FindGroupByColumn(short layer, short column, uint16_t start) {
  if (layer < 0 || layer > lastLayerIndex) return 0xFFFF;
  const Layer &L = layerTable[layer];
  for (uint32_t g = start; g < L.groupCount; g++)
    if (L.groups[g]->alignColumn == column) return uint16_t(g);
  return 0xFFFF;
}

double GroupBackboneRMS(short layerA, short layerB, uint16_t groupA, uint16_t groupB) {
  const Group *a = layerTable[layerA].groups[groupA];
  const Group *b = layerTable[layerB].groups[groupB];
  // Hetero groups and short residues have no backbone to compare.
  if (IsTerminalPseudo(a) || IsTerminalPseudo(b) || a->atomCount < 4 || b->atomCount < 4) return 9999.9;
  double sum = 0;
  for (int i = 0; i < 4; i++) {
    Point3D p = GroupAtoms(a)[i], q = GroupAtoms(b)[i];
    if (IsMissing(p) || IsMissing(q)) return 9999.9;
    sum += (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
  }
  return std::sqrt(sum / 4);
}

char AlignmentCharAt(short layer, short column, int16_t *cursor) {
  const Layer &L = layerTable[layer];
  if (column >= L.alignLength || L.groupCount == 0) return ' ';
  if (column < L.groups[0]->alignColumn) return ' ';
  for (int i = std::max<int>(*cursor, 0); i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (g->alignColumn != column) continue;
    if (g->flags & kGroupNTermPseudo) return '<';
    if (g->flags & kGroupCTermPseudo) return '>';
    if (alignSecondaryMode) return (g->flags & kGroupHelix) ? 'h' : (g->flags & kGroupStrand) ? 's' : ' ';
    *cursor = int16_t(i + 1);
    return char(g->code);
  }
  return alignSecondaryMode ? ' ' : '-';
}

void ShiftAlignmentColumns(short delta, short fromColumn, short kind) {
  for (int l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    bool raw = (L.flags & kLayerRawSequence) != 0;
    if ((kind == 1 && raw) || (kind == 2 && !raw)) continue;
    for (uint32_t i = 0; i < L.groupCount; i++) {
      Group *g = L.groups[i];
      if (IsAlignAmino(g) && g->alignColumn != -1 && g->alignColumn >= fromColumn) g->alignColumn = int16_t(g->alignColumn + delta);
    }
    L.alignLength = uint16_t(L.alignLength + delta);
  }
}

void DeselectResidueRange(short layer, uint16_t first, uint16_t last) {
  if (first > last) std::swap(first, last);
  Layer &L = layerTable[layer];
  uint32_t number = 0;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (!IsAlignAmino(g)) continue;
    number++;
    if (number >= first && number <= last) g->flags &= ~uint32_t(kGroupSelected);
  }
}

bool SelectResidueRange(short layer, uint16_t first, uint16_t last, bool toggle, bool exclusive) {
  if (first > last) std::swap(first, last);
  Layer &L = layerTable[layer];
  uint32_t number = 0;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    bool inside = false;
    if (IsAlignAmino(g)) {
      number++;
      inside = number >= first && number <= last;
    }
    if (inside) {
      if (toggle && (g->flags & kGroupSelected)) {
        DeselectResidueRange(layer, first, last);
        return false;
      }
      g->flags |= kGroupSelected;
    } else if (exclusive) {
      g->flags &= ~uint32_t(kGroupSelected);
    }
  }
  return true;
}
