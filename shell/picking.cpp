// The pick modes of the 3D view: the hit test, the dispatch of a picked atom
// to the tool of the mode, and the end of a mode.
#include "shell/picking.h"
#include <cstdlib>
#include <cstring>
#include "OSUtils.h"
#include "building/mutation.h"
#include "shell/tools/mutationtool.h"
#include "shell/tools/torsiontool.h"
#include "display/gldraw.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/hbondtools.h"
#include "shell/measure.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"

namespace {

constexpr uint8_t kLastAminoCode = 'Y';  // codes up to 'Y' are amino acids
constexpr int kAminoBackboneAtoms = 4;   // N, CA, C, O
constexpr int kNucleotideBackboneAtoms = 11;
constexpr int kNucleotideSlabAtom = 10;

bool IsAmino(const Group *g) { return g->code <= kLastAminoCode; }
bool IsHetero(const Group *g) { return g->code == kHeteroCode; }

bool NearClick(const Point3D &p, short x, short y) {
  if (IsMissing(p)) return false;
  short at[2];
  ProjectPointGL(at, &p);
  return std::abs(at[0] - x) <= kPickTolerance && std::abs(at[1] - y) <= kPickTolerance;
}

bool InsideSlab(double z) { return z >= slabNear && z <= slabFar; }

// The group's own slab test: its reference atom (CA, or atom 10 of a
// nucleotide).  Hetero groups, and groups whose reference atom is absent,
// are tested atom by atom instead.
bool ReferenceOutsideSlab(const Group *g, bool *perAtom) {
  *perAtom = false;
  if (!slabOn) return false;
  int ref = IsAmino(g) ? 1 : (IsHetero(g) ? -1 : kNucleotideSlabAtom);
  if (ref < 0 || ref >= g->atomCount || IsMissing(GroupAtoms(g)[ref])) {
    *perAtom = true;
    return false;
  }
  return !InsideSlab(GroupAtoms(g)[ref].z);
}

// Group atoms of one layer: the first atom near (x, y) that the display shows.
bool PickGroupAtom(short layer, short x, short y, PickSlot *slot) {
  const Layer &L = layerTable[layer];
  if (!(L.flags & kLayerVisible)) return false;
  // The layer's own side-chain-only flag, as the renderer drew it.
  const bool sideChainOnly = (L.flags & kLayerSideChainOnly) != 0;
  const uint32_t mask = sideChainOnly ? (kGroupShown | kGroupSideChainShown) : kGroupShown;
  for (uint16_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g || !(g->flags & mask)) continue;
    bool perAtom;
    if (ReferenceOutsideSlab(g, &perAtom)) continue;
    int count = g->atomCount;
    bool skipBackbone = false;
    if (g->flags & kGroupSideChainShown) {
      skipBackbone = sideChainOnly && IsAmino(g) && !(g->flags & kGroupShown);
    } else if (IsAmino(g)) {
      count = count < kAminoBackboneAtoms ? count : kAminoBackboneAtoms;
    } else if (!IsHetero(g)) {
      count = count < kNucleotideBackboneAtoms ? count : kNucleotideBackboneAtoms;
    }
    const Point3D *p = GroupAtoms(g);
    for (int a = 0; a < count; a++) {
      if (skipBackbone && (a == 0 || a == 2 || a == 3)) continue;
      if (slabOn && perAtom && !IsMissing(p[a]) && !InsideSlab(p[a].z)) continue;
      if (!NearClick(p[a], x, y)) continue;
      slot->layer = layer;
      slot->position = p[a];
      slot->group = gi;
      slot->atom = int16_t(a);
      return true;
    }
  }
  return false;
}

// Hydrogens of the layer's hydrogen table; no slab test.
bool PickTableHydrogen(short layer, short x, short y, PickSlot *slot) {
  const Layer &L = layerTable[layer];
  if (!(L.flags & kLayerVisible) || !(L.flags & kLayerShowHydrogens) || !L.hydrogenCount || !L.hydrogens)
    return false;
  for (uint16_t h = 0; h < L.hydrogenCount; h++) {
    const HydrogenEntry &e = L.hydrogens[h];
    if (e.group >= L.groupCount || !L.groups[e.group] || !(L.groups[e.group]->flags & kGroupShown)) continue;
    if (!NearClick(e.position, x, y)) continue;
    slot->layer = layer;
    slot->position = e.position;
    slot->group = e.group;
    slot->atom = -1;
    return true;
  }
  return false;
}

// The search order: the current layer, then every other layer from 0.
template <class Pass>
bool SearchLayers(Pass pass) {
  if (pass(controlLayer)) return true;
  for (short l = 0; l <= lastLayerIndex; l++)
    if (l != controlLayer && pass(l)) return true;
  return false;
}

}  // namespace

short PickAtomAt(PickSlot *slot, short x, short y) {
  if (controlLayer >= 0 && controlLayer <= lastLayerIndex) {
    if (SearchLayers([&](short l) { return PickGroupAtom(l, x, y, slot); })) return 0;
    if (SearchLayers([&](short l) { return PickTableHydrogen(l, x, y, slot); })) return 0;
  }
  SysBeep(1);
  return 1;
}

void HandlePickClick(short, short x, short y, bool, bool, bool) {
  if (pickStage >= kPickSlotCount) return;
  if (PickAtomAt(&pickSlots[pickStage], x, y)) return;
  switch (pickMode) {
    case kPickDistance: MeasureDistanceTool(); break;
    case kPickAngle: MeasureAngleTool(); break;
    case kPickTorsion:
      if (pickOption == 1)
        MeasureTorsionTool();
      else
        ShowPhiPsiOmega();
      break;
    case kPickLabel: LabelAtomTool(); break;
    case kPickNeighbours: RadiusPickTool(); break;
    case kPickCentre: CentreAtomTool(); break;
    case kPickSuperpose: SuperposeByThreePairsTool(); break;
    case kPickMutate: MutateTool(true, -1); break;
    case kPickTorsionTool: TorsionTool(); break;
    case kPickAddBond: AddBondTool(); break;
    case kPickRemoveBond: RemoveBondTool(); break;
    case kPickAddHBond: AddHBondTool(); break;
    case kPickRemoveHBond: RemoveHBondTool(); break;
    case kPickAddWater: AddWaterTool(); break;
    case kPickAddResidue: AddResidueTool(); break;
    case kPickSameColour: SameColourTool(pickOption != 0, pickAllLayers != 0); break;
    case kPickSelect: PickSelectTool(pickOption != 0); break;
    case kPickBreakBackbone: BreakBackboneTool(); break;
    case kPickLoopAnchor: LoopAnchorPick(pickOption != 0); break;
    default: break;  // modes no tool sets: the slot is filled, nothing else
  }
}

// A layer being freed ends the tools open on it: a pick half made may name
// it, and a mutation open on one of its residues ends (the model drops its
// state; the tool window must stop showing it lit, with its rotamer line).
// A mutation or torsion edit open on another layer keeps its status line.
static void EndToolsOnLayer(short layer) {
  EndPickMode();
  if (mutationActive && mutationLayer == layer) mutationActive = 0;
  if (mutationActive) redrawFlags |= kRedrawRotamerLine;
  if (torsionToolActive && torsionLayer != layer) redrawFlags |= kRedrawTorsionLine;
}
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool pickingRegistered;
const bool pickingRegistered = AddLayerRemovedStep(EndToolsOnLayer);

// The atoms picked so far follow their groups when groups are inserted or
// removed; a pick whose group went ends the pick mode.
static void ShiftPickedGroups(short layer, uint16_t start, int delta) {
  if (pickStage >= kPickSlotCount) return;
  // The slot of the stage is filled too while the tool handles its click.
  for (int i = 0; i <= pickStage && i < kPickSlotCount; i++) {
    PickSlot &s = pickSlots[i];
    if (s.layer != layer || s.group < start) continue;
    if (delta < 0 && s.group < start - delta) {
      EndPickMode();
      return;
    }
    s.group = uint16_t(s.group + delta);
  }
}
static const bool pickedGroupsFollow = AddGroupsShiftedStep(ShiftPickedGroups);

short EndPickMode() {
  // Only a pick that is on gives back the tool mode it saved: with none on,
  // that mode is an old one, and the user may have chosen another since.
  const bool picking = pickStage != kNoPick || pickMode != kNoPick;
  redrawFlags |= kRedrawToolWindow | kRedrawPrompt;
  pickStage = kNoPick;
  pickMode = kNoPick;
  strcpy(promptText, moveSelectionOnly ? "     Move Selection" : "        Move All");
  messageLine[0] = 0;
  if (picking && savedToolMode != 0) toolMode = int16_t(savedToolMode);
  return short(savedToolMode);
}
