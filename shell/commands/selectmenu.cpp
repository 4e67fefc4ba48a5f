// Select menu (135) and its sub-menus Group Kind (41), Property (144) and
// SS (143).  Shift means every layer, else the current layer; option or
// control adds to the selection (the other groups keep their state).
#include <cstring>
#include "building/alignselect.h"
#include "building/fitrms.h"
#include "model/accessibility.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/neighbours.h"
#include "model/notices.h"
#include "model/rama.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/commands/selectmenu.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "windows/controlpanel.h"
#include "windows/questions.h"

namespace {

// Turns choices in the Select menu and its sub-menus into changes of the groups' kGroupSelected
// flag. Each handler gets its layers and add mode from MenuRange, which reads the modifier keys of
// currentEvent, and hands them to the selecting functions. SelectionChanged then points the
// control panel at the current layer and requests the redraw. Some items ignore the range: the RMS
// item works on controlLayer alone, and the neighbour items take no layers at all.
constexpr char kReferenceIsCurrent[] =
    "Current layer is the reference layer . Nothing will be done. Make an other layer active by clicking on its "
    "name in the Align window.";
// Group Kind items 1 to 26 index this string.
constexpr char kGroupKindCodes[] = "-ADNRCGQEHILKMFPSTWYV-acgtu";
// kSSAny covers the helix bit, the strand bit and a third one, 0x1000.
constexpr uint32_t kSSHelix = 0x400, kSSStrand = 0x800, kSSAny = 0x1c00;

// Both bounds are inclusive, and a last below first stands for no layers.
struct Range {
  short first, last;
  bool shift, add;
};

// The layers an item works on and whether it adds to the selection.
Range MenuRange() {
  Range r;
  r.shift = currentEvent.modifiers & shiftKey;
  // Either key is enough; any bit left by the mask makes the bool true.
  r.add = currentEvent.modifiers & (optionKey | controlKey);
  r.first = r.shift ? 0 : controlLayer;
  r.last = r.shift ? lastLayerIndex : controlLayer;
  // With controlLayer at -1 the range becomes -1 to -2, so loops over it do not run.
  if (r.first < 0 || r.last > lastLayerIndex) r.last = short(r.first - 1);  // nothing loaded
  return r;
}

void SelectionChanged(uint32_t redraw) {
  controlPanelLayer = controlLayer;
  redrawFlags |= redraw;
}

bool InsideSlab(double z) { return z >= slabNear && z <= slabFar; }

// The atom a group is tested by against the slab: the CA of an amino acid,
// atom 10 of a nucleotide; any atom of a hetero group.
bool GroupInSlab(const Group *g) {
  const Point3D *p = GroupAtoms(g);
  if (g->code == kHeteroCode) {
    // One atom inside the slab is enough for a hetero group; missing atoms are passed over.
    for (int a = 0; a < g->atomCount; a++)
      if (!IsMissing(p[a]) && InsideSlab(p[a].z)) return true;
    return false;
  }
  // Amino acid codes are capitals and nucleotide codes small letters, which sort after 'Y': 'A' is
  // 65, 'Y' 89 and 'a' 97.
  const int atom = g->code <= 'Y' ? 1 : 10;
  // A group too short to have its test atom, or with that atom missing, counts as outside.
  return atom < g->atomCount && !IsMissing(p[atom]) && InsideSlab(p[atom].z);
}

void SidechainsLackingHBond(short layer) {
  ComputeLayerHBonds(layer);
  SelectSidechainsWithoutHBond(layer, layer, false);
  // The first result is parked in kGroupScratch2 because the next call uses the selected flag
  // itself. After the inversion the flag marks groups without an SS bond, and combining the two
  // leaves groups that lack both kinds of bond.
  CopyGroupFlag(layer, kGroupSelected, kGroupScratch2);
  SelectSSBonded(layer, layer, false);
  InvertSelection(layer, layer);
  CopyGroupFlagIfBoth(layer, kGroupSelected, kGroupSelected, kGroupScratch2);
}

void SelectClashes(const Range &r, bool backboneOnly) {
  // A nonzero result concerns only the stored list of clashes, so the loop goes on to the next
  // layer.
  for (short l = r.first; l <= r.last; l++)
    if (SelectClashingGroups(l, true, !r.add, backboneOnly) != 0)
      ShowMessage("Not enough memory to store all clashes, but all groups with clashes will still be selected",
                  false);
  SelectionChanged(0x2f);
}

// aa Identical / Similar to ref.
void SelectLikeReference(const Range &r, short kind) {
  // With shift the current layer may be the reference, since the other layers can still be
  // compared with it.
  if (!r.shift && controlLayer == referenceLayer) {
    ShowMessage(kReferenceIsCurrent, false);
    return;
  }
  for (short l = r.first; l <= r.last; l++) SelectByReferenceIdentity(referenceLayer, l, kind);
  SelectionChanged(0x2e);
}

void SelectByRmsToReference(const Range &r) {
  // Shift makes no difference here, because only the current layer is compared.
  if (controlLayer == referenceLayer) {
    ShowMessage(kReferenceIsCurrent, false);
    return;
  }
  // The dialog puts the cutoff in the global rmsCutoff, which is not passed on as an argument; a
  // nonzero answer leaves the selection as it was.
  if (AskReal("Selection of AA matching the reference structure", "   RMS cutoff", &rmsCutoff) != 0) return;
  SelectByReferenceRMS(controlLayer);
  if (r.add) InvertSelection(controlLayer, controlLayer);
  SelectionChanged(0x2e);
}

}  // namespace

void SelectVisibleGroups(short first, short last) {
  // A negative first is raised to 0 and the loop stops at lastLayerIndex, so an empty or too wide
  // range does no harm.
  if (first < 0) first = 0;
  for (short l = first; l <= last && l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    for (int g = 0; g < L.groupCount; g++) {
      Group *G = L.groups[g];
      // The flag is cleared before the tests, so groups that are hidden or outside the slab end up
      // unselected.
      G->flags &= ~uint32_t(kGroupSelected);
      if (!(G->flags & (kGroupShown | kGroupRibbon))) continue;
      if (!slabOn || GroupInSlab(G)) G->flags |= kGroupSelected;
    }
  }
}

void HandleSelectMenu(short item) {
  const Range r = MenuRange();
  switch (item) {
    case 1: SelectNone(r.first, r.last); SelectionChanged(0x2e); break;
    case 2: SelectAll(r.first, r.last); SelectionChanged(0x2e); break;
    case 3: InvertSelection(r.first, r.last); SelectionChanged(0x2e); break;
    case 4:
      ExtendSelectionToLayers(controlLayer);
      redrawFlags |= 0x20;
      break;
    case 5:
      // A pick tool still running is ended before the new one starts.
      EndPickMode();
      PickSelectTool(r.add);
      break;
    case 11: SelectVisibleGroups(r.first, r.last); SelectionChanged(0x2e); break;
    case 12: SelectReconstructed(r.first, r.last, r.add); SelectionChanged(0x2e); break;
    case 13:
      EndPickMode();
      SameColourTool(r.add, r.shift);
      break;
    case 14:
    // The item number itself, 14 or 15, tells SelectByReferenceIdentity which comparison to make.
    case 15: SelectLikeReference(r, item); break;
    case 17:
      if (MarkNeighborsOfSelection(true) == 0) redrawFlags |= 0x1;
      SelectionChanged(0x2e);
      break;
    case 18:
      if (MarkInterChainNeighbours(true) == 0) redrawFlags |= 0x1;
      SelectionChanged(0x2e);
      break;
    case 19:
      if (MarkInterLayerNeighbours(true) != 0) redrawFlags |= 0x1;
      SelectionChanged(0x2e);
      break;
    case 20:
      // A nonzero answer leaves the selection untouched and asks for no redraw.
      if (AskReal("Selection of AA with % Accessible Surface", ">=", &accessibilityThreshold) != 0) break;
      for (short l = r.first; l <= r.last; l++) ComputeAccessibility(l, false);
      SelectionChanged(0x2e);
      break;
    case 21: SelectByRmsToReference(r); break;
    case 23: SelectClashes(r, false); break;
    case 24: SelectClashes(r, true); break;
    case 25:
      for (short l = r.first; l <= r.last; l++) SidechainsLackingHBond(l);
      SelectionChanged(0x2f);
      break;
    default: break;
  }
}

void HandleGroupKindMenu(short item) {
  const Range r = MenuRange();
  // The item is a direct index: 1 gives 'A', 20 gives 'V' and 22 gives 'a'. Item 21 falls on a
  // '-', matches no later test and returns without a redraw.
  if (item >= 1 && item <= 26 && kGroupKindCodes[item] != '-')
    SelectGroupKind(r.first, r.last, uint8_t(kGroupKindCodes[item]), r.add);
  else if (item == 28)
    SelectGroupKind(r.first, r.last, kHeteroCode, r.add);
  else if (item == 29)
    SelectSolvent(r.first, r.last, r.add);
  else if (item == 30)
    SelectSSBonded(r.first, r.last, r.add);
  else
    return;
  SelectionChanged(0x2e);
}

void HandlePropertyMenu(short item) {
  const Range r = MenuRange();
  switch (item) {
    case 1: SelectBasic(r.first, r.last, r.add); break;
    case 2: SelectAcidic(r.first, r.last, r.add); break;
    case 3: SelectPolar(r.first, r.last, r.add); break;
    case 4: SelectNonPolar(r.first, r.last, r.add); break;
    default: return;
  }
  SelectionChanged(0x2e);
}

void HandleSSMenu(short item) {
  const Range r = MenuRange();
  switch (item) {
    case 1: SelectBySSFlags(r.first, r.last, kSSHelix, r.add, true); break;
    case 2: SelectBySSFlags(r.first, r.last, kSSStrand, r.add, true); break;
    case 3:
      // Starting from a fresh selection, marking groups with any of the three bits and then
      // inverting leaves those with none of them.
      SelectBySSFlags(r.first, r.last, kSSAny, r.add, true);
      InvertSelection(r.first, r.last);
      break;
    case 5:
      // A nonzero answer returns before SelectionChanged, so nothing is redrawn.
      if (AskReal("Selection of AA with non-TRANS conformation", "Torsion Cutoff", &omegaSelectLimit) != 0) return;
      SelectNonTrans(r.first, r.last, r.add);
      break;
    case 6: CheckRamaZones(r.first, r.last, 2, true); break;
    case 7: CheckRamaZones(r.first, r.last, 1, true); break;
    default: return;
  }
  SelectionChanged(0x2e);
}
