// Adding and removing a single H-bond between two picked atoms.
#include "shell/hbondtools.h"
#include <cmath>
#include <cstring>
#include <utility>
#include "model/distance.h"
#include "model/hbonds.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "OSUtils.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "windows/messages.h"

namespace {

constexpr uint16_t kAddHBondMode = 11, kRemoveHBondMode = 12;
constexpr uint32_t kRedraw3D = 0x1;

// One end of a hand-made bond: the group and either its atom index or the
// index of its hydrogen-table entry.
struct BondEnd {
  int group;
  int atom;
  bool hydrogen;
};

// Hydrogen-table entry of the group at exactly the picked position, or -1.
int HydrogenAt(const Layer *l, int group, Point3D p) {
  for (int i = 0; i < l->hydrogenCount; i++) {
    const HydrogenEntry &h = l->hydrogens[i];
    if (h.group == group && h.position.x == p.x && h.position.y == p.y && h.position.z == p.z) return i;
  }
  return -1;
}

BondEnd EndOf(const Layer *l, const PickSlot &s) {
  if (s.atom >= 0) return BondEnd{s.group, s.atom, false};
  return BondEnd{s.group, HydrogenAt(l, s.group, s.position), true};
}

// Starts the tool, or advances from the first pick; true when that was all.
bool FirstSteps(uint16_t mode) {
  if (pickStage == kNoPick) {
    BeginPickMode();
    std::strcpy(promptText, "Pick one atom (or hit 'esc')");
    pickMode = mode;
    return true;
  }
  if (pickStage == 0) {
    std::strcpy(promptText, "Pick 2nd atom");
    pickStage = 1;
    redrawFlags |= kRedrawPrompt;
    return true;
  }
  return false;
}

// Both picks in one layer; otherwise beeps and keeps waiting for the second.
bool SameLayer() {
  if (pickSlots[0].layer == pickSlots[1].layer) return true;
  SysBeep(1);
  std::strcpy(messageLine, "Atom does not belong to same layer");
  redrawFlags |= kRedrawPrompt;
  return false;
}

// The hydrogen, when there is one, becomes end A.
void OrderPicks(PickSlot *a, PickSlot *b) {
  *a = pickSlots[0];
  *b = pickSlots[1];
  if (b->atom < 0) std::swap(*a, *b);
}

bool Matches(const HBondEntry &e, const BondEnd &a, const BondEnd &b) {
  return e.groupA == a.group && e.atomA == (uint16_t)a.atom && (e.aIsHydrogen != 0) == a.hydrogen &&
         e.groupB == b.group && e.atomB == (uint16_t)b.atom && (e.bIsHydrogen != 0) == b.hydrogen;
}

}  // namespace

short AddHBondTool() {
  if (FirstSteps(kAddHBondMode)) return 0;
  if (!SameLayer()) return 0;
  PickSlot a, b;
  OrderPicks(&a, &b);
  short layer = a.layer;
  Layer *l = &layerTable[layer];
  short result = 0;
  HBondEntry *cursor;
  if (ReserveHBondEntry(layer, &cursor)) {
    ShowMessage("Out of memory: Too many Hbonds", false);
    result = 1;
  } else {
    BondEnd ea = EndOf(l, a), eb = EndOf(l, b);
    if (ea.atom >= 0 && eb.atom >= 0) {
      double d = std::sqrt(SquaredDistance(a.position, b.position));
      int colour = colourIndexTable[d <= hbondMaxDistH ? kColourStrongHBond : kColourWeakHBond];
      cursor = l->hbonds + l->hbondCount;
      FillHBondEntry(cursor, ea.group, (uint16_t)ea.atom, eb.group, (uint16_t)eb.atom, colour, d, ea.hydrogen);
      cursor->bIsHydrogen = eb.hydrogen;
      l->hbondCount++;
    }
  }
  redrawFlags |= kRedraw3D;
  pickStage = pickMode = kNoPick;
  promptText[0] = messageLine[0] = 0;
  if (savedToolMode) toolMode = (int16_t)savedToolMode;
  return result;
}

short RemoveHBondTool() {
  if (FirstSteps(kRemoveHBondMode)) return 0;
  if (SameLayer()) {
    PickSlot a, b;
    OrderPicks(&a, &b);
    Layer *l = &layerTable[a.layer];
    BondEnd ea = EndOf(l, a), eb = EndOf(l, b);
    for (int i = 0; i < l->hbondCount; i++) {
      const HBondEntry &e = l->hbonds[i];
      if (Matches(e, ea, eb) || Matches(e, eb, ea)) {
        RemoveHBondAt(a.layer, i);
        ResizeHBondTable(a.layer);
        break;
      }
    }
  }
  redrawFlags |= kRedraw3D;
  EndPickMode();
  return 0;
}
