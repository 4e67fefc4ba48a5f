// A small two-chain structure for the building tests, made from 1ubq:
// chain A Met 1 - Gln 2 - Ile 3, chain B Pro 19 - Ser 20 - Asp 21, then an
// acetate with CONECT records and a zinc ion.
#pragma once
#include <string>

// The PDB text of the structure.
std::string TwoChainText();
// The residue names of a layer's groups, blank-separated.
std::string GroupNames(short layer);
// First group of that name; -1 none.
int FindGroupNamed(short layer, const char *name);
