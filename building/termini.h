// The terminal pseudo-groups: "HHT" (the charged N terminus's extra
// hydrogens) before every chain start and "OXT" after every chain end.
#pragma once

// Adds an "HHT" group before every chain start but prolines.  0, or 1 when
// memory runs out (the groups added so far stay).
short AddNTerminalHydrogens(short layer);
// Adds an "OXT" group after every chain end.  0, or 1 when memory runs out.
short AddCTerminalOxygens(short layer);
// A project file gives an "HHT" as the hydrogens "2H" and "3H" of its
// residue: the groups are built again from them, in the column before the
// residue, so the layer and its alignment are as they were saved.  0, or 1
// when memory runs out.
short RestoreSavedHHTGroups(short layer);
