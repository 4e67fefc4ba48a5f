// The hydrogens of a PDB text as a program wrote it: those that stand away
// from their residue's heavy atoms, and the text without them.
#pragma once
#include <string>
#include <vector>

// The atoms that the energy set-up adds (the hydrogens, and a chain's OXT)
// farther than a bond (1.2 A, 1.4 A for the OXT and from a sulfur) from
// every heavy atom of their residue, each as "chain number name distance"; *hydrogens counts the
// hydrogens the text holds.
std::vector<std::string> StrayAddedAtoms(const std::string &text, int *hydrogens);
// The hydrogens farther than a bond (1.2 A, 1.4 A from a sulfur) from the heavy atom of their
// residue that their name names, as a reader attaches them by the PDB's
// naming (HH11 and 1HH1 to NH1, HD21 to ND2, HB2 to CB, H and H1 to N),
// each as "chain number name parent distance"; hydrogens whose residue has
// no such atom are not counted.
std::vector<std::string> HydrogensOffTheirNamedAtoms(const std::string &text);
// The text without its hydrogens' records.
std::string WithoutHydrogens(const std::string &text);
