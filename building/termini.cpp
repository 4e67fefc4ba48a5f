// Terminal pseudo-groups "HHT" and "OXT", inserted into a layer's groups.
#include "building/termini.h"
#include "building/aligncolumns.h"
#include "building/groupedit.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "model/bonds.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/layers.h"
#include "model/labelcolour.h"
#include "model/session.h"
#include "model/settings.h"

namespace {

// Before a group is inserted: the arrays have room for one more, and the
// H-bonds, hydrogens and labels, which the insertion invalidates, go.
short PrepareInsertion(short layer) {
  Layer &L = layerTable[layer];
  if (GrowLayerGroups(&L, L.groupCount)) return 1;
  FreeHBondsAndHydrogens(layer);
  FreeLayerLabels(layer);
  return 0;
}

// Takes back a slot opened for a group that could not be built: an empty
// slot (the constructor failed, the count does not hold it) or a group
// built but not finished.
void CloseRoom(short layer, uint16_t k) {
  Layer &L = layerTable[layer];
  if (L.groups[k]) {
    free(L.groups[k]->bonds);
    free(L.groups[k]);
    free(L.atomRecords[k]);
  } else {
    L.groupCount++;  // the empty slot is counted while it is removed
  }
  memmove(&L.groups[k], &L.groups[k + 1], (L.groupCount - k - 1) * sizeof(Group *));
  memmove(&L.atomRecords[k], &L.atomRecords[k + 1], (L.groupCount - k - 1) * sizeof(AtomRecord *));
  L.groupCount--;
  ShiftGroupIndices(layer, k, -1);
}

}  // namespace

// The force field, the potential and the surface add the terminal groups
// they need for themselves: that is no edit of the user's (the Build menu's
// command marks its own layers).
struct KeepEditMark {
  Layer &layer;
  const bool was;
  explicit KeepEditMark(Layer &L) : layer(L), was(L.modified) {}
  ~KeepEditMark() { layer.modified = was; }
};

short AddCTerminalOxygens(short layer) {
  Layer &L = layerTable[layer];
  KeepEditMark keep(L);
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *G = L.groups[gi];
    if (!G || G->code > 'Y' || (G->flags & kGroupLinkedNext) || Named(G, "OXT") || Named(G, "HHT")) continue;
    if (gi + 1 < L.groupCount && Named(L.groups[gi + 1], "OXT")) continue;
    if (G->atomCount < 4) continue;  // no backbone to end
    if (PrepareInsertion(layer)) return 1;
    uint16_t k = uint16_t(gi + 1);
    // The OXT takes the column after its residue: in the middle of the
    // layer that column is opened in every layer first.
    int16_t opened = k < L.groupCount && G->alignColumn >= 0 ? int16_t(G->alignColumn + 1) : -1;
    if (opened >= 0) ShiftAlignmentColumns(1, opened, 0);
    bool roomMade = MakeGroupRoom(layer, k) == 0;
    if (!roomMade || InsertOXTGroup(layer, k)) {
      if (roomMade) CloseRoom(layer, k);
      if (opened >= 0) ShiftAlignmentColumns(-1, short(opened + 1), 0);
      return 1;
    }
    if (L.groups[k]->alignColumn >= 0) L.alignLength++;
    gi++;
  }
  return 0;
}

namespace {

// What column c holds for an "HHT" of this layer: -1 when this layer has a
// group there or another layer anything but an "HHT"; else how many "HHT"s
// of other layers it holds (0: none, an empty column).  An "HHT" may share
// a column holding only those: the chain starts of several layers take one
// column instead of each widening every row by one.
int OtherHHTsAt(short layer, int column) {
  if (column < 0) return -1;
  int found = 0;
  for (short l = 0; l <= lastLayerIndex; l++) {
    const Layer &O = layerTable[l];
    for (uint32_t i = 0; O.groups && i < O.groupCount; i++) {
      const Group *g = O.groups[i];
      if (!g || g->alignColumn != column) continue;
      if (l == layer || !(g->flags & kGroupNTermPseudo)) return -1;
      found++;
    }
  }
  return found;
}

// The "HHT" of the residue at index k in the empty slot k (the residue now
// at k + 1), with the given column and hydrogens; bonds, number, marks and
// charges as the force field wants them.  0, or 1 with the slot taken back.
short BuildHHTGroup(short layer, uint16_t k, int16_t column, Point3D h1, Point3D h2) {
  Layer &L = layerTable[layer];
  const uint16_t ri = uint16_t(k + 1);
  Group *R = L.groups[ri];
  short made = NewGroup(layer, k, kHHTCode, R->chain, atoi(R->number), (R->flags & 0x8A01Du) | 0x100040u,
                        R->colourBackbone);
  Group *h = made ? nullptr : L.groups[k];
  if (!h || AppendBond(h, 0, 0, ri) || AppendBond(h, 1, 0, ri)) {
    CloseRoom(layer, k);
    return 1;
  }
  TrimBondList(h);
  snprintf(h->number, sizeof h->number, "%s", R->number);
  h->alignColumn = column;
  R->flags |= kGroupHasNTermPseudo;
  GroupAtoms(h)[0] = h1;
  GroupAtoms(h)[1] = h2;
  for (int a = 0; a < 2; a++) {
    L.atomRecords[k][a].charge = 0.248f;
    L.atomRecords[k][a].forceFieldType = 18;
  }
  L.atomRecords[ri][0].charge = -0.744f;
  L.atomRecords[ri][0].forceFieldType = 7;
  L.atomRecords[ri][1].charge = 0.0f;
  L.atomRecords[ri][1].forceFieldType = 12;
  return 0;
}

}  // namespace

short AddNTerminalHydrogens(short layer) {
  Layer &L = layerTable[layer];
  KeepEditMark keep(L);
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *R = L.groups[gi];
    if (!R || R->code > 'Y' || R->code == 'P' || (R->flags & kGroupLinkedPrev) ||
        Named(R, "HHT") || Named(R, "OXT") || R->atomCount < 4)
      continue;
    if (gi > 0 && Named(L.groups[gi - 1], "HHT")) continue;
    if (PrepareInsertion(layer)) return 1;
    uint16_t k = uint16_t(gi);
    // The HHT takes its residue's column; that residue and every later
    // column move one place right in every layer.  Where another layer's
    // chain start has opened the column before it already, it shares that.
    int16_t column = R->alignColumn;
    const bool shares = column > 0 && OtherHHTsAt(layer, column - 1) > 0;
    const bool opens = column >= 0 && !shares;
    if (opens) ShiftAlignmentColumns(1, column, 0);
    if (MakeGroupRoom(layer, k)) {
      if (opens) ShiftAlignmentColumns(-1, short(column + 1), 0);
      return 1;
    }
    const Point3D *r = GroupAtoms(L.groups[k + 1]);
    if (BuildHHTGroup(layer, k, shares ? int16_t(column - 1) : column, PlaceAtom(r[0], r[1], r[2], 1.0, 115, 120),
                      PlaceAtom(r[0], r[1], r[2], 1.0, 115, 240))) {
      if (opens) ShiftAlignmentColumns(-1, short(column + 1), 0);
      return 1;
    }
    if (opens) L.alignLength++;
    gi = k + 1;
  }
  return 0;
}

short RestoreSavedHHTGroups(short layer) {
  Layer &L = layerTable[layer];
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *R = L.groups[gi];
    if (!R || R->code > 'Y' || R->code == 'X' || IsTerminalPseudo(R) || R->atomCount < 4) continue;
    if (gi > 0 && (L.groups[gi - 1]->flags & kGroupNTermPseudo)) continue;
    // A project gives the pair as the hydrogens "2H" and "3H" of the
    // residue, after its own, marked as the pair (columns 68-70).  A file's own ammonium
    // hydrogens may have those names too: unmarked ones are the pair only
    // as projects of earlier versions wrote it, as placed hydrogens
    // (occupancy 1, no B-factor).
    int pair[2] = {-1, -1};
    for (uint32_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) {
      const HydrogenEntry &e = L.hydrogens[h];
      if (e.group != gi || !e.fromFile) continue;
      if (!e.hhtMark && (e.bFactor != kNoBFactor || e.occupancy != 100)) continue;
      if (memcmp(e.name, "2H  ", 4) == 0) pair[0] = int(h);
      if (memcmp(e.name, "3H  ", 4) == 0) pair[1] = int(h);
    }
    if (pair[0] < 0 || pair[1] < 0) continue;
    const Point3D h1 = L.hydrogens[pair[0]].position, h2 = L.hydrogens[pair[1]].position;
    // The column before the residue, where it stood when it was saved.
    // Files of older versions gave the chain starts of several layers a
    // column each before the first residues: there the first column.
    int16_t column = -1;
    if (R->alignColumn > 0 && OtherHHTsAt(layer, R->alignColumn - 1) >= 0) {
      column = int16_t(R->alignColumn - 1);
      int16_t first = column;
      while (first > 0 && OtherHHTsAt(layer, first - 1) >= 0) first--;
      if (first == 0) column = 0;
    }
    const uint16_t k = uint16_t(gi);
    if (MakeGroupRoom(layer, k)) return 1;
    if (BuildHHTGroup(layer, k, column, h1, h2)) return 1;
    // The pair is the group's now, not hydrogens of the residue.  A load
    // has computed no H-bonds that could name them.
    for (int p : {std::max(pair[0], pair[1]), std::min(pair[0], pair[1])}) {
      memmove(&L.hydrogens[p], &L.hydrogens[p + 1], (L.hydrogenCount - p - 1) * sizeof(HydrogenEntry));
      L.hydrogenCount--;
    }
    if (L.hydrogenCount == 0) {
      free(L.hydrogens);
      L.hydrogens = nullptr;
    }
    gi = k + 1;
  }
  return 0;
}
