// Stand-ins until the neighbour, centre, selection, superposition and
// building tools exist: each says so and ends its pick mode.
#include "shell/picktools.h"
#include "shell/picking.h"
#include "windows/messages.h"

namespace {
short NotYet() {
  EndPickMode();
  ShowMessage("not yet implemented", false);
  return 1;
}
}  // namespace

short RadiusPickTool() { return NotYet(); }
short CentreAtomTool() { return NotYet(); }
short SuperposeByThreePairsTool() { return NotYet(); }
short AddBondTool() { return NotYet(); }
short RemoveBondTool() { return NotYet(); }
short AddWaterTool() { return NotYet(); }
short AddResidueTool() { return NotYet(); }
short SameColourTool(bool, bool) { return NotYet(); }
short PickSelectTool(bool) { return NotYet(); }
short BreakBackboneTool() { return NotYet(); }
short LoopAnchorTool(bool) { return NotYet(); }
void CenterOnAtom(uint16_t, short, uint16_t, bool, bool) { ShowMessage("not yet implemented", false); }
