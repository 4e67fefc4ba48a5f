// Terminal pseudo-groups "HHT" and "OXT", inserted into a layer's groups.
#include "building/termini.h"
#include "building/aligncolumns.h"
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


// The residue under mutation and the group of an open torsion edit follow
// their groups when slot k of the layer opens (delta 1) or closes (-1).
void ShiftToolGroups(const Layer &L, uint16_t k, int delta) {
  short layer = short(&L - layerTable);
  if (mutationActive && mutationLayer == layer && mutationGroup >= k + (delta < 0))
    mutationGroup = uint16_t(mutationGroup + delta);
  if (torsionToolActive && torsionLayer == layer && torsionGroup >= k + (delta < 0))
    torsionGroup = uint16_t(torsionGroup + delta);
}

// Opens slot k: the groups from k on move one place up and every index that
// names them (bond partners, disulfide partners, the tools' groups) follows.
// 0, or 1 when the arrays cannot grow.
short MakeRoom(Layer &L, uint16_t k) {
  if (GrowLayerGroups(&L, L.groupCount)) return 1;
  memmove(&L.groups[k + 1], &L.groups[k], (L.groupCount - k) * sizeof(Group *));
  memmove(&L.atomRecords[k + 1], &L.atomRecords[k], (L.groupCount - k) * sizeof(AtomRecord *));
  L.groups[k] = nullptr;
  L.atomRecords[k] = nullptr;
  L.groupCount++;
  for (int g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    if (!G) continue;
    for (int b = 0; b < G->bondCount; b++)
      if (G->bonds[b].partnerGroup >= k) G->bonds[b].partnerGroup++;
    if (G->disulfidePartner >= k) G->disulfidePartner++;
  }
  ShiftToolGroups(L, k, 1);
  ShiftSurfaceGroupIndices(short(&L - layerTable), short(k), 1);
  return 0;
}

// A pseudo-group of n atoms at slot k (already opened), copying chain,
// number and colours from residue r.  Null when memory runs out (the slot
// is closed again by the caller).
Group *NewPseudoGroup(Layer &L, uint16_t k, const Group *r, const char *name, uint32_t flag, int atoms,
                      const char *const *names, uint16_t element, char type1) {
  Group *g;
  AtomRecord *rec;
  if (NewGroup(uint32_t(atoms), &g, &rec)) return nullptr;
  snprintf(g->name, sizeof g->name, "%s", name);
  snprintf(g->number, sizeof g->number, "%s", r->number);
  g->chain = r->chain;
  g->code = 'X';
  g->flags = (r->flags & 0x8A01Du) | flag | kGroupPolar;
  g->colourSideChain = g->colourBackbone = g->colourRibbon = g->colourSurface = r->colourBackbone;
  g->colourLabel = labelColourIndex;
  g->atomCount = uint16_t(atoms);
  for (int i = 0; i < atoms; i++) {
    memcpy(rec[i].atomName, names[i], 5);
    rec[i].element = element;
    rec[i].bFactor = kNoBFactor;
    rec[i].occupancy = 100;
    SetDonorAcceptorFlags(&rec[i].hbondClass, type1, ' ');
    GroupAtoms(g)[i] = MissingPoint();
  }
  L.groups[k] = g;
  L.atomRecords[k] = rec;
  return g;
}

void CloseRoom(Layer &L, uint16_t k) {
  memmove(&L.groups[k], &L.groups[k + 1], (L.groupCount - k - 1) * sizeof(Group *));
  memmove(&L.atomRecords[k], &L.atomRecords[k + 1], (L.groupCount - k - 1) * sizeof(AtomRecord *));
  L.groupCount--;
  for (int g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    for (int b = 0; G && b < G->bondCount; b++)
      if (G->bonds[b].partnerGroup > k) G->bonds[b].partnerGroup--;
    if (G && G->disulfidePartner > k) G->disulfidePartner--;
  }
  ShiftToolGroups(L, k, -1);
  ShiftSurfaceGroupIndices(short(&L - layerTable), short(k), -1);
}

void Changed(Layer &L) {
  FreeHBondsAndHydrogens(short(&L - layerTable));
  L.flags |= kLayerHydrogensStale | kLayerTopologyStale;
}

}  // namespace

short AddCTerminalOxygens(short layer) {
  Layer &L = layerTable[layer];
  static const char *const kNames[1] = {" OXT"};
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *G = L.groups[gi];
    if (!G || G->code > 'Y' || (G->flags & kGroupLinkedNext) || Named(G, "OXT") || Named(G, "HHT")) continue;
    if (gi + 1 < L.groupCount && Named(L.groups[gi + 1], "OXT")) continue;
    if (G->atomCount < 4) continue;  // no backbone to end
    Changed(L);
    uint16_t k = uint16_t(gi + 1);
    if (GrowLayerGroups(&L, L.groupCount)) return 1;
    // The OXT takes the column after its residue: in the middle of the
    // layer that column is opened in every layer first.
    int16_t opened = k < L.groupCount && G->alignColumn >= 0 ? int16_t(G->alignColumn + 1) : -1;
    if (opened >= 0) ShiftAlignmentColumns(1, opened, 0);
    if (MakeRoom(L, k)) return 1;
    Group *o = NewPseudoGroup(L, k, G, "OXT", kGroupCTermPseudo, 1, kNames, 8, 'O');
    if (!o || AppendBond(o, 0, 2, uint16_t(gi))) {
      if (o) {
        free(o);
        free(L.atomRecords[k]);
      }
      CloseRoom(L, k);
      if (opened >= 0) ShiftAlignmentColumns(-1, short(opened + 1), 0);
      return 1;
    }
    TrimBondList(o);
    o->alignColumn = G->alignColumn >= 0 ? int16_t(G->alignColumn + 1) : -1;
    if (o->alignColumn >= 0) L.alignLength++;
    G->flags |= kGroupHasCTermPseudo;
    const Point3D *r = GroupAtoms(G);
    GroupAtoms(o)[0] = PlaceAtom(r[2], r[3], r[1], 1.229, 120.4, 180);
    L.atomRecords[k][0].charge = -0.36f;
    L.atomRecords[k][0].forceFieldType = 2;
    L.atomRecords[gi][2].charge = 0.72f;
    L.atomRecords[gi][2].forceFieldType = 11;
    L.atomRecords[gi][3].charge = -0.36f;
    L.atomRecords[gi][3].forceFieldType = 2;
    gi++;
  }
  return 0;
}

short AddNTerminalHydrogens(short layer) {
  Layer &L = layerTable[layer];
  static const char *const kNames[2] = {" H1 ", " H2 "};
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *R = L.groups[gi];
    if (!R || R->code > 'Y' || R->code == 'P' || (R->flags & kGroupLinkedPrev) ||
        Named(R, "HHT") || Named(R, "OXT") || R->atomCount < 4)
      continue;
    if (gi > 0 && Named(L.groups[gi - 1], "HHT")) continue;
    Changed(L);
    uint16_t k = uint16_t(gi);
    if (GrowLayerGroups(&L, L.groupCount)) return 1;
    // The HHT takes its residue's column; that residue and every later
    // column move one place right in every layer.
    int16_t column = R->alignColumn;
    if (column >= 0) ShiftAlignmentColumns(1, column, 0);
    if (MakeRoom(L, k)) return 1;
    uint16_t ri = uint16_t(gi + 1);
    Group *h = NewPseudoGroup(L, k, R, "HHT", kGroupNTermPseudo, 2, kNames, 1, 'H');
    if (!h || AppendBond(h, 0, 0, ri) || AppendBond(h, 1, 0, ri)) {
      if (h) {
        free(h->bonds);
        free(h);
        free(L.atomRecords[k]);
      }
      CloseRoom(L, k);
      if (column >= 0) ShiftAlignmentColumns(-1, short(column + 1), 0);
      return 1;
    }
    TrimBondList(h);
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
