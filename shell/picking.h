// Pick tools of the 3D view: the hit test that turns a click into an atom,
// the dispatch of a picked atom to the tool of the pick mode, and the end of
// a pick mode.  (pickMode, pickStage and the prompt texts are in
// model/session.h; the pick slots and BeginPickMode in shell/pickstate.h.)
#pragma once
#include <cstdint>

struct PickSlot;

// The pick modes: the tool each one belongs to.
enum : uint16_t {
  kPickDistance = 0, kPickAngle = 1, kPickTorsion = 2, kPickLabel = 3, kPickNeighbours = 4,
  kPickCentre = 5, kPickSuperpose = 6, kPickMutate = 7, kPickTorsionTool = 8, kPickAddBond = 9,
  kPickRemoveBond = 10, kPickAddHBond = 11, kPickRemoveHBond = 12, kPickAddWater = 13,
  kPickAddResidue = 14, kPickSameColour = 18, kPickSelect = 19, kPickBreakBackbone = 20,
  kPickLoopAnchor = 21
};

// Half the side of the square around a click in which an atom is hit (pixels).
constexpr int kPickTolerance = 3;

// A click at window position (x, y) while pickStage is not 999; source 1 is
// the 3D view.  A hit goes to the tool of pickMode; a miss beeps.
void HandlePickClick(short source, short x, short y, bool shift, bool control, bool alt);
// The hit test: the first atom projected within kPickTolerance pixels of
// (x, y), current layer first.  0 and the slot filled on a hit; 1 (with a
// beep) on a miss.
short PickAtomAt(PickSlot *slot, short x, short y);
// Draws the prompt and message lines of the tool window.
void DrawPromptArea();
// Ends a pending pick and restores the prompt and the tool mode; returns the
// tool mode saved when the pick mode started.
short EndPickMode();
