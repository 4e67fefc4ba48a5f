// The hydrogens of a PDB text as a program wrote it: those that stand away
// from their residue's heavy atoms, and the text without them.
#pragma once
#include <string>
#include <vector>

// The atoms that the energy set-up adds (the hydrogens, and a chain's OXT)
// farther than a bond (1.2 A, 1.4 A for the OXT) from every heavy atom of
// their residue, each as "chain number name distance"; *hydrogens counts the
// hydrogens the text holds.
std::vector<std::string> StrayAddedAtoms(const std::string &text, int *hydrogens);
// The text without its hydrogens' records.
std::string WithoutHydrogens(const std::string &text);
