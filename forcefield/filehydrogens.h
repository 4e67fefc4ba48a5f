// The hydrogens a structure file held, kept aside while the force field puts
// its own (polar) set in the hydrogen table for an energy evaluation, and put
// back after it, so that a save still writes the file's hydrogens.
#pragma once
#include <string>
#include <vector>
#include "model/layers.h"

struct KeptFileHydrogens {
  std::vector<HydrogenEntry> entries;
  std::vector<std::string> groupKeys;  // chain, number and name of each entry's group
};

// Copies the table when it holds hydrogens read from the file; empty otherwise.
void KeepFileHydrogens(short layer, KeptFileHydrogens *kept);
// Puts a kept table back (groups found again by chain, number and name, since
// terminal groups may have been inserted meanwhile); the force field places
// its own set again the next time it needs one.
void PutBackFileHydrogens(short layer, const KeptFileHydrogens &kept);
