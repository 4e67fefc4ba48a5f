// Small layers built in memory for the display tests: groups of any residue
// code with distinct coordinates, and the program state the walk needs.
#pragma once
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "display/capture.h"
#include "display/colours.h"
#include "display/scene.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/loading.h"

// Settings to their defaults, no layer, colour indices computed, capture on.
inline void ResetDisplayState() {
  ResetForLoading();
  UpdateColorIndices();
  slabOn = 0;
  render3D = 0;
  mouseDragging = 0;
  StartCapture(kRenderGL);
}

inline short AddLayer(uint32_t flags = kLayerVisible | kLayerMovable) {
  short l = ++lastLayerIndex;
  InitLayerRecord(l);
  AllocLayerGroups(&layerTable[l]);
  layerTable[l].flags = flags;
  return l;
}

inline uint16_t ElementOfLetter(char c) {
  switch (toupper(c)) {
    case 'C': return 6;
    case 'N': return 7;
    case 'O': return 8;
    case 'S': return 16;
    case 'P': return 15;
    case 'H': return 1;
    default: return 0;
  }
}

// A group of atoms at distinct places; element[i] per atom (6 when not given);
// room for hydrogens (not placed) after them, as the reader leaves.
inline Group *AddGroup(short layer, uint8_t code, const char *name, int atoms, std::vector<uint16_t> elements = {},
                       uint32_t flags = kGroupShown | kGroupSideChainShown, int hydrogens = 0) {
  Layer &L = layerTable[layer];
  GrowLayerGroups(&L, L.groupCount);
  Group *g;
  AtomRecord *r;
  NewGroup(uint32_t(atoms + hydrogens), &g, &r);
  g->hydrogenSlots = uint16_t(hydrogens);
  for (int h = 0; h < hydrogens; h++) {
    GroupAtoms(g)[atoms + h] = MissingPoint();
    r[atoms + h].element = 1;
  }
  g->code = code;
  snprintf(g->name, sizeof g->name, "%s", name);
  snprintf(g->number, sizeof g->number, "%d", L.groupCount + 1);
  g->chain = 'A';
  g->atomCount = uint16_t(atoms);
  g->flags = flags;
  int32_t marker = ByElementMarker();
  g->colourBackbone = g->colourSideChain = g->colourRibbon = g->colourSurface = marker;
  g->colourLabel = 0;
  for (int a = 0; a < atoms; a++) {
    GroupAtoms(g)[a] = {L.groupCount * 10.0 + a * 1.1, 1.0 + a * 0.7 + (a % 3) * 0.31, L.groupCount * 0.5 + a * 0.13};
    r[a].element = a < int(elements.size()) ? elements[a] : 6;
    r[a].bFactor = 2000;
    snprintf(r[a].atomName, sizeof r[a].atomName, " X%-2d", a);
  }
  L.groups[L.groupCount] = g;
  L.atomRecords[L.groupCount] = r;
  L.groupCount++;
  return g;
}

// An amino acid with its backbone and every side-chain atom of the residue table.
inline Group *AddAminoAcid(short layer, char code, uint32_t flags = kGroupShown | kGroupSideChainShown) {
  for (const ResidueInfo &info : residueTable) {
    if (info.code != code) continue;
    std::vector<uint16_t> elements = {7, 6, 6, 8};
    for (int k = 0; k < info.sideChainCount; k++) elements.push_back(ElementOfLetter(info.atoms[k][1]));
    return AddGroup(layer, uint8_t(code), info.name, int(elements.size()), elements, flags, info.hydrogenCount);
  }
  return nullptr;
}

// The capture of walking every layer.
inline std::vector<CapturedPrimitive> WalkAll(uint16_t as = kRenderGL) {
  StartCapture(as);
  for (short l = 0; l <= lastLayerIndex; l++) WalkLayerScene(l);
  return capturedPrimitives;
}

inline bool IsBond(const CapturedPrimitive &p) { return p.kind == kCaptureLine || p.kind == kCaptureCylinder; }

inline int CountKind(const std::vector<CapturedPrimitive> &v, bool bonds) {
  int n = 0;
  for (const CapturedPrimitive &p : v) n += bonds ? IsBond(p) : p.kind == kCaptureSphere;
  return n;
}

inline int32_t Slot(int s) { return colourIndexTable[s]; }
