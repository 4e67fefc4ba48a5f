// PDB texts whose twin atoms are named the other way round, as files whose
// names need Tools > Fix Atoms Nomenclature have them.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Atoms of one residue whose names a file gives the other way round.
struct SwappedNames {
  const char *residue;                                     // columns 18-26: name, chain, number
  std::vector<std::pair<std::string, std::string>> names;  // columns 13-16
};

// Ubiquitin's Arg 42 and Phe 45 (1ubq, 1d3z) with NH1 and NH2, CD1 and CD2,
// CE1 and CE2 named the other way round, their hydrogens' with them.  (A
// function: test tables made before main take it.)
std::vector<SwappedNames> UbiquitinTwinsSwapped();
// Ubiquitin's Leu 67 and Leu 69, beside His 68, with CD1 and CD2 named the
// other way round, their hydrogens' with them.
std::vector<SwappedNames> UbiquitinLeucinesSwapped();

// The ATOM records of pdb with the names of each pair exchanged.
std::string WithSwappedNames(const std::string &pdb, const std::vector<SwappedNames> &swapped);
