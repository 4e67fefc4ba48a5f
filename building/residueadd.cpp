// Adding an alanine at a picked backbone atom.
#include "building/residueadd.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Quickdraw.h"
#include "building/backbone.h"
#include "building/groupedit.h"
#include "building/densityfit.h"
#include "building/mutation.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"

namespace {

constexpr int kN = 0, kCA = 1, kC = 2, kO = 3;

bool IsResidue(const Group *g) {
  return g && g->code >= 'A' && g->code <= 'Y' && g->code != 'X' && g->atomCount >= 4 &&
         !(g->flags & (kGroupNTermPseudo | kGroupCTermPseudo));
}

void CopyColours(const Group *from, Group *to) {
  to->colourSideChain = from->colourSideChain;
  to->colourBackbone = from->colourBackbone;
  to->colourRibbon = from->colourRibbon;
  to->colourLabel = from->colourLabel;
  to->colourSurface = from->colourSurface;
}

// Every group of the layer from `from` on that has a column moves one right.
void ShiftLayerColumns(Layer &L, uint32_t from) {
  for (uint32_t i = from; i < L.groupCount; i++)
    if (L.groups[i]->alignColumn != -1) L.groups[i]->alignColumn++;
}

}  // namespace

int32_t AddResidueAt(short layer, uint16_t group, int16_t atom) {
  if (layer < 0 || layer > lastLayerIndex) return kAddResidueRefused;
  Layer &L = layerTable[layer];
  if (group >= L.groupCount || !IsResidue(L.groups[group]) || (atom != kN && atom != kC))
    return kAddResidueRefused;
  if (GrowLayerGroups(&L, L.groupCount)) return kAddResidueNoMemory;
  FreeHBondsAndHydrogens(layer);
  FreeLayerLabels(layer);
  SelectNone(layer, layer);
  const bool after = atom == kC;
  const uint16_t k = after ? uint16_t(group + 1) : group;
  if (MakeGroupRoom(layer, k)) return kAddResidueNoMemory;
  RGBColor markerColour = defaultColour;
  const int32_t marker = int32_t(Color2Index(&markerColour));
  short made;
  if (after) {
    Group *P = L.groups[k - 1];
    int pn = atoi(P->number);
    // A cut inside a chain: the new residue ends its part of the chain.
    if ((P->flags & kGroupLinkedNext) && L.groups[k + 1]) L.groups[k + 1]->flags &= ~uint32_t(kGroupLinkedPrev);
    P->flags |= kGroupLinkedNext;
    made = NewGroup(layer, k, 'A', P->chain, pn == -1 ? 1 : pn + 1, 0x93, marker);
  } else {
    Group *Q = L.groups[k + 1];
    int qn = atoi(Q->number);
    if ((Q->flags & kGroupLinkedPrev) && k > 0 && L.groups[k - 1])
      L.groups[k - 1]->flags &= ~uint32_t(kGroupLinkedNext);
    Q->flags |= kGroupLinkedPrev;
    made = NewGroupBefore(layer, k, 'A', Q->chain, qn > 1 ? qn - 1 : qn, 0x113, marker);
  }
  if (made) {
    // Take the empty slot back: the layer is as it was, links apart.
    L.groupCount++;
    RemoveGroups(layer, k, 1);
    return kAddResidueNoMemory;
  }
  // The layer's own later columns open one place for the new residue.
  ShiftLayerColumns(L, uint32_t(k) + 1);
  Group *n = L.groups[k];
  Point3D *np = GroupAtoms(n);
  if (after) {
    Group *P = L.groups[k - 1];
    n->alignColumn = P->alignColumn >= 0 ? int16_t(P->alignColumn + 1) : -1;
    RebuildCarbonylO(layer, uint16_t(k - 1));
    Group *o = k + 1 < L.groupCount ? L.groups[k + 1] : nullptr;
    if (o && (o->flags & kGroupCTermPseudo)) {
      // The chain's OXT now ends the new residue.
      CopyColours(n, o);
      memcpy(o->number, n->number, sizeof o->number);
      n->flags |= kGroupHasCTermPseudo;
      P->flags &= ~uint32_t(kGroupHasCTermPseudo);
      GroupAtoms(o)[0] = PlaceAtom(np[kC], np[kO], np[kCA], 1.229, 120.4, 180);
      for (int b = 0; b < o->bondCount; b++) o->bonds[b].partnerGroup = k;
    }
  } else {
    Group *Q = L.groups[k + 1];
    n->alignColumn = Q->alignColumn >= 0 ? int16_t(Q->alignColumn - 1) : -1;
    Group *h = k > 0 ? L.groups[k - 1] : nullptr;
    if (h && (h->flags & kGroupNTermPseudo)) {
      // The chain's HHT now starts the new residue.
      CopyColours(n, h);
      memcpy(h->number, n->number, sizeof h->number);
      n->flags |= kGroupHasNTermPseudo;
      Q->flags &= ~uint32_t(kGroupHasNTermPseudo);
      for (int a = 0; a < 2 && a < h->atomCount; a++)
        GroupAtoms(h)[a] = PlaceAtom(np[kN], np[kCA], np[kC], 1.0, 115, a ? 240 : 120);
      for (int b = 0; b < h->bondCount; b++) h->bonds[b].partnerGroup = k;
    }
  }
  L.alignLength++;
  SetAlignScrollRange();
  // The side chain from the rotamer library, accepted at once.
  mutationLayer = layer;
  mutationGroup = k;
  MutateGroup('A', -1);
  // With a density map the new residue is turned into the density, and its
  // side chain placed again on the new backbone.
  const MapSlot &m = mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0];
  if (m.values) {
    if (atom == 2) FitAppendedResidue(layer, uint16_t(k));
    else FitPrependedResidue(layer, uint16_t(k));
    MutateGroup(0, -1);
  }
  mutationActive = 0;
  return k;
}
