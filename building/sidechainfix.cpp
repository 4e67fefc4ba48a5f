// Side-chain fixing (see sidechainfix.h).
#include "building/sidechainfix.h"

#include <cstdlib>
#include <vector>

#include "Events.h"
#include "QuickdrawResources.h"
#include "model/progressgate.h"
#include "building/clashes.h"
#include "building/mutation.h"
#include "building/rotamers.h"
#include "building/sidechainscore.h"
#include "forcefield/energydriver.h"
#include "model/celllist.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/neighbours.h"
#include "model/notices.h"
#include "model/session.h"
#include "model/settings.h"

int16_t sidechainClashScore;

namespace {

constexpr short kProgressFixing = 27;

uint16_t RotamerCountOf(const Group *g) {
  if (g->code < 'A' || g->code > 'Z') return 0;
  return rotamerIndex[g->code - 'A'].count;
}

// Places rotamer k on a residue of mutationLayer, leaving no mutation open.
// The residue keeps its atoms and hydrogens (a mutation would drop them, and
// the force field then misses the amide H of every combination scored).  The
// topology stays that of the search's first set-up.
void PlaceThroughMutation(uint16_t group, int16_t k) {
  mutationActive = 0;
  mutationGroup = group;
  mutationRotamerCount = RotamerCountOf(layerTable[mutationLayer].groups[group]);
  currentRotamer = uint16_t(k);
  ApplyRotamer(true);
}

struct FixRecord {
  float energy;      // last non-bonded energy, kJ/mol
  uint64_t allowed;  // rotamer k allowed as bit k
  int16_t current;   // rotamer placed now
  int16_t best;      // rotamer of the best combination so far
  uint16_t count;    // rotamers of its type (at most 64: the width of allowed)
  uint16_t group;
};

int16_t NextAllowed(const FixRecord &r, int from) {
  for (int k = from; k < r.count; k++)
    if (r.allowed >> k & 1) return int16_t(k);
  return -1;
}

}  // namespace

void QuickFixSidechains(short layer, uint16_t first, uint16_t end, bool progress, bool useCellList) {
  Layer &L = layerTable[layer];
  if (!L.groups || end > L.groupCount || first >= end) return;
  ShowWatchCursor();
  const bool selectionMode = first == 0 && end == L.groupCount;
  double total = 0;
  if (selectionMode)
    for (uint32_t g = 0; g < end; g++) total += (L.groups[g]->flags & kGroupSelected) ? 1 : 0;
  unsigned long nextCheck = TickCount() + (selectionMode ? 120 : 4800);
  FreeHBondsAndHydrogens(layer);
  mutationLayer = layer;
  int16_t sum = 0;
  double done = 0;
  bool progressShown = false;
  // Each rotamer's contacts are looked for among the groups near it, not all
  // of them: the layer's atoms go in a cell list, and each residue's entries
  // are renewed once it is fixed (its own never count as partners).
  CellList cells;
  if (useCellList) {
    BuildCellList(&cells, layer, GroupContactReach());
    BeginHeldContacts(layer, &cells);
  }
  std::vector<Point3D> before;
  auto fixOne = [&](uint16_t g) {
    Group *G = L.groups[g];
    if (selectionMode && !(G->flags & kGroupSelected)) return;
    if (G->code > 'Y') return;
    done++;
    if (G->code == 'G') return;
    uint16_t count = RotamerCountOf(G);
    // A type without a block in the library has nothing to try: it stays.
    if (count == 0) return;
    mutationGroup = g;
    mutationRotamerCount = count;
    before.assign(GroupAtoms(G), GroupAtoms(G) + G->atomCount);
    int16_t best = 9999;
    // Of equal scores the lowest number, the library's most frequent
    // rotamer: the mutation tool's tie-break, the one standing clearest,
    // turns side chains out of a packed core.
    currentRotamer = ChooseBestRotamer(&best, useCellList ? &cells : nullptr, kTiesToFirst);
    ApplyRotamer();
    sum = int16_t(sum + best);
    if (!useCellList) return;
    RemoveCellAtoms(&cells, g, 0, before.data(), int(before.size()));
    AddCellAtoms(&cells, g, 0, GroupAtoms(L.groups[g]), L.groups[g]->atomCount);
  };
  int front = first, back = int(end) - 1;
  while (front <= back) {
    fixOne(uint16_t(front));
    if (back > front) fixOne(uint16_t(back));
    front++;
    back--;
    if (progress && TickCount() > nextCheck) {
      progressShown = true;
      if (ShowProgress(kProgressFixing, total, done) != 0) break;
      nextCheck = TickCount() + 30;
    }
  }
  if (useCellList) EndHeldContacts();
  if (progress && progressShown) DisposeProgressWindow();
  InitCursor();
  if (!selectionMode) sidechainClashScore = sum;
}

short ExhaustiveFixSidechains(short layer) {
  Layer &L = layerTable[layer];
  if (!L.groups) return 1;
  std::vector<FixRecord> recs;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (!(G->flags & kGroupSelected) || G->code == 'G' || G->code > 'Y') continue;
    if (recs.size() == kMaxExhaustiveResidues) {
      ShowMessageNumber("Too many simultaneously selected sidechains. Max = ", kMaxExhaustiveResidues, false);
      return 1;
    }
    // The allowed set is one 64-bit word: a larger library block is cut there.
    uint16_t count = RotamerCountOf(G);
    if (count > 64) count = 64;
    recs.push_back({0, 0, 0, 0, count, g});
  }
  if (recs.empty()) return 0;
  // The user's neighbour settings and every layer's selection and scratch
  // marks come back as they were.
  const double savedRadius = neighbourRadius;
  const uint16_t savedAction = neighbourAction;
  const uint8_t savedAll = neighbourAllLayers;
  constexpr uint32_t kTouched = kGroupSelected | kGroupScratch | kGroupSavedFlag;
  std::vector<std::vector<uint32_t>> savedFlags(kLayerSlots);
  for (short l = 0; l < kLayerSlots; l++) {
    const Layer &M = layerTable[l];
    if (!M.groups) continue;
    savedFlags[l].resize(M.groupCount);
    for (uint16_t g = 0; g < M.groupCount; g++) savedFlags[l][g] = M.groups[g]->flags & kTouched;
  }
  const double savedSS = ssBondMaxDist2;
  ssBondMaxDist2 = 6.76;
  ShowWatchCursor();
  mutationLayer = layer;
  double combinations = 1;
  for (FixRecord &r : recs) {
    for (uint16_t j = 0; j < r.count; j++) {
      PlaceThroughMutation(r.group, int16_t(j));
      if (CountSidechainClashes(layer, r.group, 0, L.groupCount) < 2) r.allowed |= uint64_t(1) << j;
    }
    // Nothing passes: every rotamer takes part.
    if (r.allowed == 0) r.allowed = r.count == 64 ? ~uint64_t(0) : (uint64_t(1) << r.count) - 1;
    int n = 0;
    for (uint16_t j = 0; j < r.count; j++) n += int(r.allowed >> j & 1);
    combinations *= n;
  }
  // The neighbourhood of the residues, selected for the energy passes.
  if (layer == controlLayer) {
    neighbourRadius = neighbourCutoff;
    neighbourAllLayers = 0;
    neighbourAction = 2;
    MarkNeighborsOfSelection(false);
  }
  for (FixRecord &r : recs) {
    r.current = r.best = NextAllowed(r, 0);
    if (r.current >= 0) PlaceThroughMutation(r.group, r.current);
  }
  const uint16_t kFlags = kEnergyLennardJones | kEnergyCoulomb | kEnergyPrepare | kEnergyRestore | kEnergyCutoff;
  // The force field is set up by the first combination (topology and pair
  // lists stay while the residue types do); each combination after it only
  // moves coordinates: its hydrogens are placed again (they answer to their
  // surroundings) and the layer goes into nm once for all its residues, not
  // once per residue, and each residue's energy walks only the groups within
  // its cut-off.  The energies are those ComputeEnergy gives.
  std::vector<CutoffSphere> spheres;
  auto score = [&]() {
    if (PrepareEnergy(layer) != 0) {
      for (FixRecord &r : recs) r.energy = 0;
      return 0.0;
    }
    MeasureCutoffSpheres(layer, &spheres);
    double s = 0;
    for (FixRecord &r : recs) {
      r.energy = PreparedResidueEnergy(layer, r.group, spheres);
      s += r.energy;
    }
    RestoreAfterEnergy(layer);
    return s;
  };
  double bestSum = score();
  double scored = 1;
  unsigned long nextCheck = TickCount() + 120;
  bool progressShown = false;
  for (;;) {
    size_t i = 0;
    for (; i < recs.size(); i++) {
      int16_t next = NextAllowed(recs[i], recs[i].current + 1);
      if (next >= 0) {
        recs[i].current = next;
        break;
      }
      recs[i].current = NextAllowed(recs[i], 0);
    }
    if (i == recs.size()) break;
    for (size_t k = 0; k <= i; k++)
      if (recs[k].current >= 0) PlaceThroughMutation(recs[k].group, recs[k].current);
    double s = score();
    scored++;
    if (s < bestSum) {
      bestSum = s;
      for (FixRecord &r : recs) r.best = r.current;
    }
    if (TickCount() > nextCheck) {
      progressShown = true;
      if (ShowProgress(kProgressFixing, combinations, scored) != 0) break;
      nextCheck = TickCount() + 30;
    }
  }
  for (FixRecord &r : recs)
    if (r.best >= 0) PlaceThroughMutation(r.group, r.best);
  // The side chains chosen, the topology is built again for them (each
  // histidine's tautomer), as after any placed rotamer.
  L.flags |= kLayerTopologyStale;
  for (FixRecord &r : recs) r.energy = ComputeEnergy(layer, r.group, uint16_t(r.group + 1), kFlags);
  if (progressShown) DisposeProgressWindow();
  mutationActive = 0;
  ssBondMaxDist2 = savedSS;
  neighbourRadius = savedRadius;
  neighbourAction = savedAction;
  neighbourAllLayers = savedAll;
  for (short l = 0; l < kLayerSlots; l++) {
    const Layer &M = layerTable[l];
    if (!M.groups || savedFlags[l].size() != M.groupCount) continue;
    for (uint16_t g = 0; g < M.groupCount; g++)
      M.groups[g]->flags = (M.groups[g]->flags & ~kTouched) | savedFlags[l][g];
  }
  InitCursor();
  return 0;
}
