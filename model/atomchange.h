// The one end of every command that writes a layer's atom positions, names
// or atom set: what a save of the layer, the hydrogens, the force-field
// topology, the H-bonds, the disulfides, the box and the windows above the
// model make of the atoms follows from here, not from each command.
#pragma once
#include <cstdint>

enum AtomChange : uint32_t {
  kAtomsMoved = 0x1,      // positions written
  kAtomsRenamed = 0x2,    // names exchanged (symmetric atoms)
  kAtomSetChanged = 0x4,  // atoms, hydrogens or groups added or removed
  // Only the range's own atoms changed (a side chain, a residue or water
  // added): the H-bonds of the other groups stand, those of the range go.
  // Otherwise the layer's table goes.
  kOnlyRangeChanged = 0x10,
  // The layer moved as one body: nothing within it changed (its H-bonds,
  // disulfides and hydrogens stay right).
  kWholeLayerRigid = 0x20,
  // The command moved or placed the hydrogens with their atoms within the
  // energy set-up it made (a minimisation, Add Hydrogens): the hydrogens and
  // the topology are kept, not built afresh (a disulfide found or lost
  // still rebuilds both).
  kHydrogensFollowed = 0x40,
  // The atoms went back where they were before an edit that already marked
  // the layer (an edit discarded): the mark stays as it was.
  kPositionsRestored = 0x80,
  // The command keeps the H-bond table right itself (hydrogens removed
  // with their bonds, or placed where none was).
  kHBondsKept = 0x100,
};

// After groups first..last (inclusive) of the layer changed as what says:
// the layer is marked modified (Quit and Close ask), the hydrogens and the
// topology are rebuilt at the next energy set-up, the H-bond table is
// dropped (only the range's entries for kOnlyRangeChanged), the disulfides
// are found again, the box is recomputed, the 3D view redraw is asked and
// the steps above the model (an open Ramachandran plot) follow.
void EndAtomChange(short layer, uint16_t first, uint16_t last, uint32_t what);
// The same for every group of the layer.
void EndLayerAtomChange(short layer, uint32_t what);
