// Rebuilding incomplete side chains from the rotamer library: each rotamer
// placed, kept when it is nearest the atoms read, scored against its
// neighbours.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include "Quickdraw.h"
#include "building/rotamers.h"
#include "model/celllist.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/progressgate.h"
#include "model/settings.h"

// Score of group gi's side chain as it stands: 2 x bad contacts - H-bonds,
// against every other group, or against the partners near it when a cell
// list is given (groups farther than reach contribute nothing).
static long SideChainScore(short layer, uint16_t gi, const CellList *cells, double reach, std::vector<int> *partners) {
  Layer *l = &layerTable[layer];
  long contacts = 0, hbonds = 0, stored = 0;
  if (!cells) {
    FindBadContacts(layer, gi, 0, l->groupCount, nullptr, &stored, &contacts);
    ComputeGroupHBonds(layer, gi, 0, l->groupCount, nullptr, &stored, &hbonds);
    return 2 * contacts - hbonds;
  }
  const Group *g = l->groups[gi];
  NearbyGroups(*cells, GroupAtoms(g), g->atomCount, reach, partners);
  FindBadContactsAmong(layer, gi, partners->data(), int(partners->size()), nullptr, &stored, &contacts);
  ComputeGroupHBondsAmong(layer, gi, partners->data(), int(partners->size()), nullptr, &stored, &hbonds);
  return 2 * contacts - hbonds;
}

// A side chain as the file gave it, put back when the rebuild is cancelled.
struct GivenSideChain {
  uint16_t group;
  std::vector<Point3D> position;
  std::vector<int32_t> bFactor, occupancy;
};

short RebuildSideChains(short layer, bool useCellList) {
  Layer *l = &layerTable[layer];
  bool raw = (l->flags & 0x100) != 0;
  uint16_t savedSetting = rebuildSideChains;
  if (raw) rebuildSideChains = 1;
  long marked = 0, begun = 0;
  for (int i = 0; i < l->groupCount; i++)
    if ((l->groups[i]->flags & 0x2000) && l->groups[i]->code <= 'Y') marked++;
  // Contacts reach 2.6 A (disulfide) or the shortest H-bond distance, H-bonds
  // the longest H-bond distance; the margin only adds partners that score 0.
  double reach = std::max(std::max(2.6, hbondMinDistNoH), hbondMaxDistNoH + hbondDistToleranceNoH) + 0.01;
  CellList cells;
  if (useCellList) BuildCellList(&cells, layer, reach);
  std::vector<int> partners;
  std::vector<GivenSideChain> given;
  ProgressGate gate = {0, false};
  bool cancelled = false;
  for (uint32_t gi = 0; gi < l->groupCount && !cancelled; gi++) {
    Group *g = l->groups[gi];
    if (!(g->flags & 0x2000) || g->code > 'Y' || g->code == 'X') continue;
    begun++;
    if (!raw) printf("Reconstructing Sidechain of residue %c %s of chain '%c'\n", g->code, g->number, g->chain);
    AtomRecord *rec = l->atomRecords[gi];
    Point3D *p = GroupAtoms(g);
    int n = g->atomCount - 4;
    GivenSideChain kept{(uint16_t)gi, {}, {}, {}};
    for (int i = 0; i < n; i++) {
      kept.position.push_back(p[4 + i]);
      kept.bFactor.push_back(rec[4 + i].bFactor);
      kept.occupancy.push_back(rec[4 + i].occupancy);
      rec[4 + i].bFactor = 9999;
      rec[4 + i].occupancy = 100;
    }
    given.push_back(kept);
    char letter = (char)g->code;
    if (letter < 'A' || letter > 'Z' || n <= 0 || IsMissing(p[0]) || IsMissing(p[1]) || IsMissing(p[2])) continue;
    const RotamerIndexEntry &e = rotamerIndex[letter - 'A'];
    if (e.count == 0 || RotamerPointsPerRotamer(letter) != n) continue;
    Point3D read[10], best[10];
    memcpy(read, p + 4, n * sizeof(Point3D));
    memcpy(best, read, n * sizeof(Point3D));
    double smallest = 9999999.0;
    long bestScore = 9999;
    for (int k = 0; k < e.count; k++) {
      if (PlaceRotamer(g, letter, k)) break;
      double sum = 0;
      for (int i = 0; i < n; i++)
        if (!IsMissing(read[i])) sum += SquaredDistance(p[4 + i], read[i]);
      if (sum <= smallest) {
        smallest = sum;
        long score = SideChainScore(layer, (uint16_t)gi, useCellList ? &cells : nullptr, reach, &partners);
        if (score < bestScore) {
          bestScore = score;
          memcpy(best, p + 4, n * sizeof(Point3D));
        }
      }
      memcpy(p + 4, best, n * sizeof(Point3D));
      if (ProgressCancelled(&gate, 24, (double)marked, (double)begun)) {
        cancelled = true;
        break;
      }
    }
    memcpy(p + 4, best, n * sizeof(Point3D));
    // Later residues meet this side chain where it now stands.
    if (useCellList) {
      RemoveCellAtoms(&cells, (uint16_t)gi, 4, read, n);
      AddCellAtoms(&cells, (uint16_t)gi, 4, p + 4, n);
    }
  }
  if (cancelled) {
    // The layer stays as the file gave it; the residues keep their pink mark.
    for (const GivenSideChain &k : given) {
      Point3D *p = GroupAtoms(l->groups[k.group]);
      AtomRecord *rec = l->atomRecords[k.group];
      for (size_t i = 0; i < k.position.size(); i++) {
        p[4 + i] = k.position[i];
        rec[4 + i].bFactor = k.bFactor[i];
        rec[4 + i].occupancy = k.occupancy[i];
      }
    }
  }
  DisposeProgressWindow();
  InitCursor();
  rebuildSideChains = savedSetting;
  if (cancelled) {
    char text[256];
    snprintf(text, sizeof text,
             "%s : the reconstruction of missing side chains was cancelled; the side chains are left as read.", l->name);
    ShowMessage(text, false);
    return 1;
  }
  return 0;
}
