/*
 * Holds tables of twin atom names and exchanges them in PDB text line by line. Residue and atom
 * names are compared as fixed columns, so their blanks count.
 */
#include "support/swappednames.h"

#include <sstream>

std::vector<SwappedNames> UbiquitinTwinsSwapped() {
  return {
      {"ARG A  42", {{" NH1", " NH2"}, {"HH11", "HH21"}, {"HH12", "HH22"}}},
      {"PHE A  45", {{" CD1", " CD2"}, {" CE1", " CE2"}, {" HD1", " HD2"}, {" HE1", " HE2"}}},
  };
}

std::vector<SwappedNames> UbiquitinLeucinesSwapped() {
  const std::vector<std::pair<std::string, std::string>> methyls = {
      {" CD1", " CD2"}, {"HD11", "HD21"}, {"HD12", "HD22"}, {"HD13", "HD23"}};
  return {{"LEU A  67", methyls}, {"LEU A  69", methyls}};
}

std::string WithSwappedNames(const std::string &pdb, const std::vector<SwappedNames> &swapped) {
  std::istringstream in(pdb);
  std::string line, out;
  while (std::getline(in, line)) {
    for (const SwappedNames &t : swapped) {
      // The length is tested first, since compare throws when its start lies past the line's end.
      if (line.size() < 26 || line.compare(0, 4, "ATOM") != 0 || line.compare(17, 9, t.residue) != 0) continue;
      for (const auto &pair : t.names) {
        if (line.compare(12, 4, pair.first) == 0) line.replace(12, 4, pair.second);
        else if (line.compare(12, 4, pair.second) == 0) line.replace(12, 4, pair.first);
        else continue;
        // One exchange per table entry: a further pair with the new name would rename the atom
        // again.
        break;
      }
    }
    out += line + "\n";
  }
  return out;
}
