// Pick tools and view commands of the neighbour, centre, selection,
// superposition and building tools that the pick dispatch and the keys call.
#pragma once
#include <cstdint>

short RadiusPickTool();                 // mode 4: groups near the picked atom
short CentreAtomTool();                 // mode 5: the picked atom becomes the view centre
short SuperposeByThreePairsTool();      // mode 6: fit by three atom pairs
short AddBondTool();                    // mode 9
short RemoveBondTool();                 // mode 10
short AddWaterTool();                   // mode 13
short AddResidueTool();                 // mode 14
short SameColourTool(bool addToSelection, bool allLayers);  // mode 18
short PickSelectTool(bool addToSelection);                  // mode 19
short BreakBackboneTool();              // mode 20
// Mode 21: loop anchors; 0 when a loop search ran.
short LoopAnchorTool(bool useDatabase);
// A click of the loop-anchor mode: LoopAnchorTool, then the list of the loops
// found opened in a new text window.  0 when a list opened.
short LoopAnchorPick(bool useDatabase);

// Makes atom `atom` of a group the view centre, deselecting the other groups
// and selecting this one as asked.
void CenterOnAtom(uint16_t group, short layer, uint16_t atom, bool deselectOthers, bool select);
