// The pick tools of the Build menu: adding and removing bonds of hetero
// groups, adding a water or a residue, cutting the backbone, and choosing
// the two anchors of a loop to rebuild.
#include <cstring>
#include <utility>
#include "OSUtils.h"
#include "building/bondedit.h"
#include "building/loopsearch.h"
#include "building/residueadd.h"
#include "building/termini.h"
#include "display/mutationpopup.h"
#include "building/mutation.h"
#include "model/atomchange.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "shell/pickstate.h"
#include "shell/tools/mutationtool.h"
#include "windows/controlpanel.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

constexpr uint32_t kRedraw3D = 0x1;
constexpr char kPickOneAtom[] = "Pick one atom (or hit 'esc')";

void StartPick(uint16_t mode, const char *prompt) {
  BeginPickMode();
  strcpy(promptText, prompt);
  pickMode = mode;
}

// A pick the tool cannot use: a beep and the reason on the message line;
// the tool waits for another pick at the same stage.
short Refuse(const char *why) {
  SysBeep(1);
  strcpy(messageLine, why);
  redrawFlags |= kRedrawPrompt;
  return 0;
}

const Group *PickedGroup(const PickSlot &s) {
  if (s.layer < 0 || s.layer > lastLayerIndex) return nullptr;
  const Layer &L = layerTable[s.layer];
  return s.group < L.groupCount ? L.groups[s.group] : nullptr;
}

// First pick of the bond tools: an atom of a hetero group that has bonds.
bool BondStart(bool refuseHydrogen) {
  const PickSlot &s = pickSlots[0];
  const Group *g = PickedGroup(s);
  redrawFlags |= kRedrawPrompt;
  if (!g || g->code != kHeteroCode) return Refuse("Atom does not belong to HET group"), false;
  if (!g->bonds) return Refuse("HET group has no connections"), false;
  if (refuseHydrogen && s.atom < 0) return Refuse("Adding a bond from an Hydrogen is not yet implemented"), false;
  strcpy(promptText, "Pick 2nd atom");
  messageLine[0] = 0;
  pickStage = 1;
  return true;
}

bool SameLayerAsFirst() {
  if (pickSlots[1].layer == pickSlots[0].layer) return true;
  Refuse("Atom does not belong to same layer");
  return false;
}

// After a tool changed the groups of a layer: the Control Panel follows the
// current layer and the views are drawn again.
void GroupsChanged() {
  controlPanelLayer = controlLayer;
  redrawFlags |= 0xC2F;
}

void AcceptAddedResidue() {
  mutationActive = 0;
  redrawFlags |= kRedraw3D;
}

}  // namespace

short AddBondTool() {
  if (pickStage == kNoPick) return StartPick(kPickAddBond, kPickOneAtom), 0;
  if (pickStage == 0) return BondStart(true), 0;
  if (!SameLayerAsFirst()) return 0;
  if (pickSlots[1].atom < 0) return Refuse("Adding a bond to an Hydrogen is not yet implemented");
  const PickSlot &a = pickSlots[0], &b = pickSlots[1];
  short result = AddBondEntry(a.layer, a.group, uint16_t(a.atom), b.group, uint16_t(b.atom));
  redrawFlags |= 0xC01;
  EndPickMode();
  return result;
}

short RemoveBondTool() {
  if (pickStage == kNoPick) return StartPick(kPickRemoveBond, kPickOneAtom), 0;
  if (pickStage == 0) return BondStart(false), 0;
  if (!SameLayerAsFirst()) return 0;
  const PickSlot &a = pickSlots[0], &b = pickSlots[1];
  // A hydrogen of the hydrogen table carries no bond entries.
  if (a.atom >= 0 && b.atom >= 0)
    RemoveBondEntries(a.layer, a.group, uint16_t(a.atom), b.group, uint16_t(b.atom));
  redrawFlags |= 0xC01;
  EndPickMode();
  return 0;
}

short AddWaterTool() {
  if (pickStage == kNoPick) return StartPick(kPickAddWater, kPickOneAtom), 0;
  // A hydrogen of the hydrogen table has no record: the water goes around
  // the place where it was picked, as for any atom.
  const int32_t water = AddWaterNear(pickSlots[0].layer, pickSlots[0].position, nullptr);
  if (water < 0) return 1;
  EndAtomChange(pickSlots[0].layer, uint16_t(water), uint16_t(water), kAtomSetChanged | kOnlyRangeChanged);
  GroupsChanged();
  EndPickMode();
  return 0;
}

short AddResidueTool() {
  if (pickStage == kNoPick) return StartPick(kPickAddResidue, kPickOneAtom), 0;
  const PickSlot &s = pickSlots[0];
  int32_t k = AddResidueAt(s.layer, s.group, s.atom);
  if (k == kAddResidueRefused) return Refuse("Please, pick a N or C atom of an amino-acid.");
  if (k >= 0) EndAtomChange(s.layer, uint16_t(k), uint16_t(k), kAtomSetChanged | kOnlyRangeChanged);
  GroupsChanged();
  EndPickMode();
  if (k < 0) return 1;
  // The alanine can become another type from the pop-up, applied to the
  // new residue and accepted at once.
  mutationLetter = mutationOldLetter = 'A';
  mutationPickEnded = AcceptAddedResidue;
  PopupMutationMenu();
  return 0;
}

short BreakBackboneTool() {
  if (pickStage == kNoPick) return StartPick(kPickBreakBackbone, "Pick a backbone atom (N or C)"), 0;
  const PickSlot &s = pickSlots[0];
  if (BreakBackboneAt(s.layer, s.group, s.atom)) {
    SysBeep(1);
    return 0;
  }
  EndToolPick();
  redrawFlags |= kRedraw3D;
  return 0;
}

short LoopAnchorTool(bool useDatabase) {
  if (pickStage == kNoPick) {
    StartPick(kPickLoopAnchor, "Pick 1st anchor (or hit 'esc')");
    pickOption = useDatabase ? 1 : 0;
    return 1;
  }
  if (pickStage == 0) {
    if (pickSlots[0].layer != controlLayer) {
      ShowMessage("You can only rebuild loops in the current Control Layer.", false);
      return 1;
    }
    strcpy(promptText, "Pick 2nd anchor (or hit 'esc')");
    pickStage = 1;
    redrawFlags |= kRedrawPrompt;
    return 1;
  }
  short result = 1;
  if (pickSlots[1].layer != pickSlots[0].layer) {
    SysBeep(1);
  } else {
    short layer = pickSlots[0].layer;
    uint16_t first = pickSlots[0].group, last = pickSlots[1].group;
    if (first > last) std::swap(first, last);
    const Layer &L = layerTable[layer];
    bool hetero = false;
    for (uint32_t g = first; g <= last && g < L.groupCount; g++) hetero |= L.groups[g]->code > 'Y';
    if (last - first < 3) {
      ShowMessage("It is impossible to rebuild a loop containing less than 2 amino-acids", false);
    } else if (hetero) {
      ShowMessage("You can only rebuild amino-acids loops (yours contains HETATM).", false);
    } else {
      // Only a loop search that runs completes the chain ends; the pick
      // slots follow the groups the termini push on.
      AddCTerminalOxygens(layer);
      AddNTerminalHydrogens(layer);
      first = pickSlots[0].group;
      last = pickSlots[1].group;
      if (first > last) std::swap(first, last);
      loopsFoundCount = 0;
      loopLayer = layer;
      uint16_t span = uint16_t(last - first);
      short failed = pickOption ? ScanLoopDatabase(layer, first, span) : BuildLoopByPhiPsi(layer, first, span);
      if (!failed && !pickOption && loopsFoundCount == 0)
        ShowMessage("Sorry, no loop could be found with the list of Phi/Psi angles you have provided.", false);
      result = failed ? 1 : 0;
    }
  }
  redrawFlags |= kRedraw3D;
  EndPickMode();
  return result;
}

short LoopAnchorPick(bool useDatabase) {
  if (LoopAnchorTool(useDatabase) != 0 || loopsFoundCount == 0) return 1;
  // The results go to a new text window; the slot is given back when it cannot open.
  textWindowCount++;
  if (OpenTextWindow(uint16_t(textWindowCount)) == 0) return 0;
  textWindowCount--;
  return 1;
}
