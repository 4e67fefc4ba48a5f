// Terminal pseudo-groups "HHT" and "OXT", inserted into a layer's groups.
#include "building/termini.h"
#include "building/aligncolumns.h"
#include "building/groupedit.h"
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
    // column move one place right in every layer.
    int16_t column = R->alignColumn;
    if (column >= 0) ShiftAlignmentColumns(1, column, 0);
    if (MakeGroupRoom(layer, k)) {
      if (column >= 0) ShiftAlignmentColumns(-1, short(column + 1), 0);
      return 1;
    }
    uint16_t ri = uint16_t(gi + 1);
    short made = NewGroup(layer, k, kHHTCode, R->chain, atoi(R->number), (R->flags & 0x8A01Du) | 0x100040u,
                          R->colourBackbone);
    Group *h = made ? nullptr : L.groups[k];
    if (!h || AppendBond(h, 0, 0, ri) || AppendBond(h, 1, 0, ri)) {
      CloseRoom(layer, k);
      if (column >= 0) ShiftAlignmentColumns(-1, short(column + 1), 0);
      return 1;
    }
    TrimBondList(h);
    snprintf(h->number, sizeof h->number, "%s", R->number);
    h->alignColumn = column;
    if (column >= 0) L.alignLength++;
    R->flags |= kGroupHasNTermPseudo;
    const Point3D *r = GroupAtoms(R);
    GroupAtoms(h)[0] = PlaceAtom(r[0], r[1], r[2], 1.0, 115, 120);
    GroupAtoms(h)[1] = PlaceAtom(r[0], r[1], r[2], 1.0, 115, 240);
    for (int a = 0; a < 2; a++) {
      L.atomRecords[k][a].charge = 0.248f;
      L.atomRecords[k][a].forceFieldType = 18;
    }
    L.atomRecords[ri][0].charge = -0.744f;
    L.atomRecords[ri][0].forceFieldType = 7;
    L.atomRecords[ri][1].charge = 0.0f;
    L.atomRecords[ri][1].forceFieldType = 12;
    gi = ri;
  }
  return 0;
}
