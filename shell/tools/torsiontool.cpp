// The torsion pick tool: picking the group (or a hetero group's bond) whose
// torsions the edit turns, Accept / Discard of the open edit, and the pick
// tool that shows omega, phi and psi.
#include "shell/tools/torsiontool.h"
#include <cstdio>
#include <cstring>
#include "OSUtils.h"
#include "building/mutation.h"
#include "building/torsiontool.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "shell/pickstate.h"
#include "shell/tools/mutationtool.h"
#include "windows/messages.h"

namespace {

// Runs two pick tools as small state machines: each is entered again after a pick and reads
// pickStage to find out how far it has got. TorsionTool goes from no pick to one atom, and for a
// hetero group on to a second, then leaves the chosen group in torsionLayer and torsionGroup and
// opens the edit. While that edit is open, the next call asks whether to keep it instead of
// picking. ShowPhiPsiOmega needs one atom and only writes a message. Both take their atoms from
// pickSlots, so a slot must be filled before its stage is handled.
constexpr uint32_t kRedrawView = 0x1;
constexpr char kDegreeSign = char(0xA1);  // Mac Roman

// True when the group lists a bond between a and b.
bool Bonded(const Group *g, uint16_t group, uint16_t a, uint16_t b) {
  // A bond may be listed from either end, so an entry 4 to 7 matches both (4, 7) and (7, 4). The
  // partner's group is compared first because a partner atom number means nothing without it.
  for (int i = 0; i < g->bondCount; i++) {
    const BondEntry &e = g->bonds[i];
    if (e.partnerGroup != group) continue;
    if ((e.atom == a && e.partnerAtom == b) || (e.atom == b && e.partnerAtom == a)) return true;
  }
  return false;
}

// A wrong second atom: a beep and the reason; the pick stays where it is.
void RefuseSecondAtom(const char *why) {
  SysBeep(1);
  snprintf(messageLine, sizeof messageLine, "%s", why);
  redrawFlags |= kRedrawPrompt;
}

}  // namespace

void TorsionTool() {
  // An open edit comes before any pick state; answer 2 restores the old torsions and every other
  // answer accepts the new ones.
  if (torsionToolActive) {
    if (ConfirmTorsion() == 2) RestoreTorsionEdit();
    else AcceptTorsionEdit();
    return;
  }
  if (pickStage == kNoPick) {
    BeginPickMode();
    snprintf(promptText, sizeof promptText, "Pick one atom (or hit 'esc')");
    pickMode = 8;
    return;
  }
  if (pickStage == 0) {
    torsionLayer = pickSlots[0].layer;
    torsionGroup = pickSlots[0].group;
    Group *g = GroupAt(torsionLayer, torsionGroup);
    if (!g) {
      EndToolPick();
      return;
    }
    // The stage stays 0 here, so another group can be picked at once.
    if (mutationActive && mutationLayer == torsionLayer && mutationGroup == torsionGroup) {
      ShowMessage("You can't change the torsion of a group currently under mutation", false);
      return;
    }
    // A hetero group has no fixed backbone torsion to turn, so the user names the bond by a second
    // atom; a group without bonds ends the pick.
    if (g->code == kHeteroCode) {
      if (g->bondCount == 0) {
        SysBeep(1);
        EndToolPick();
        snprintf(messageLine, sizeof messageLine, "HET group has no connections");
        return;
      }
      snprintf(promptText, sizeof promptText, "Pick 2nd atom");
      pickStage = 1;
      redrawFlags |= kRedrawPrompt;
      return;
    }
    // Cleared before the edit starts, since an earlier hetero edit may have left it at 1.
    torsionHetEdit = 0;
    StartTorsionEdit();
    redrawFlags |= kRedrawView;
    EndToolPick();
    return;
  }
  if (pickStage == 1) {
    const PickSlot &first = pickSlots[0], &second = pickSlots[1];
    if (second.layer != first.layer) return RefuseSecondAtom("Atom does not belong to same layer");
    if (second.group != first.group) return RefuseSecondAtom("Atom does not belong to same group");
    // Negative atoms must be refused before the casts below: -1 would turn into 65535 as uint16_t.
    if (first.atom < 0 || second.atom < 0) return RefuseSecondAtom("Pick a heavy atom of the group");
    if (second.atom == first.atom) return RefuseSecondAtom("Pick a second, different atom");
    Group *g = GroupAt(first.layer, first.group);
    if (!g || !Bonded(g, first.group, uint16_t(first.atom), uint16_t(second.atom)))
      return RefuseSecondAtom("These two atoms are not bonded");
    torsionLayer = first.layer;
    torsionGroup = first.group;
    // The order of the picks is kept here, although Bonded accepts either order.
    torsionHetFrom = uint16_t(first.atom);
    torsionHetTo = uint16_t(second.atom);
    // A nonzero result ends the pick without opening an edit.
    if (PrepareHetTorsion(torsionLayer, torsionGroup, torsionHetFrom, torsionHetTo)) {
      EndToolPick();
      return;
    }
    torsionHetEdit = 1;
    StartTorsionEdit();
    redrawFlags |= kRedrawView;
    EndToolPick();
  }
}

void ShowPhiPsiOmega() {
  if (pickStage == kNoPick) {
    BeginPickMode();
    snprintf(promptText, sizeof promptText, "Pick one atom (or hit 'esc')");
    pickMode = 2;
    return;
  }
  // The stage is left at 0 after the message, so each further pick shows the angles of its own
  // group.
  if (pickStage != 0) return;
  short layer = pickSlots[0].layer;
  uint16_t group = pickSlots[0].group;
  if (!GroupAt(layer, group)) return;
  double omega, phi, psi;
  GetOmega(layer, group, &omega);
  GetPhiPsi(layer, group, &phi, &psi);
  char line[256] = "w = ";
  size_t len;
  AppendReal(line, omega);
  // The length is measured again after each AppendReal, as the text has grown. If the number took
  // 5 characters after "w = ", len is 9 and 247 bytes remain for the next piece.
  len = strlen(line);
  snprintf(line + len, sizeof line - len, " %c  phi = ", kDegreeSign);
  AppendReal(line, phi);
  len = strlen(line);
  snprintf(line + len, sizeof line - len, " %c  psi = ", kDegreeSign);
  AppendReal(line, psi);
  len = strlen(line);
  snprintf(line + len, sizeof line - len, " %c", kDegreeSign);
  snprintf(messageLine, sizeof messageLine, "%s", line);
  redrawFlags |= kRedrawPrompt;
}
