// The terminal pseudo-groups: "HHT" (the charged N terminus's extra
// hydrogens) before every chain start and "OXT" after every chain end.
#pragma once

// Adds an "HHT" group before every chain start but prolines.  0, or 1 when
// memory runs out (the groups added so far stay).
short AddNTerminalHydrogens(short layer);
// Adds an "OXT" group after every chain end.  0, or 1 when memory runs out.
short AddCTerminalOxygens(short layer);
