// The two-chain building fixture.
#include "support/twochain.h"
#include <cstring>
#include <fstream>
#include <sstream>
#include "model/layers.h"
#include "support/fixtures.h"

std::string TwoChainText() {
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    // The two blanks matter: number and chain are cut from fixed columns, and the fixture's HETATM
    // records stay out.
    if (line.compare(0, 6, "ATOM  ") != 0) continue;
    int number = std::stoi(line.substr(22, 4));
    if (number >= 1 && number <= 3) out << line << "\n";
    // Only column 22 changes, so chain B keeps its residue numbers 19 to 21 and its atom serials.
    if (number >= 19 && number <= 21) out << line.substr(0, 21) << 'B' << line.substr(22) << "\n";
  }
  // The one TER follows chain B; between A and B only the chain letter and the jump from 3 to 19
  // mark the break.
  out << "TER\n"
         "HETATM 2001  C   ACT X   1      40.000  40.000  40.000  1.00 20.00           C\n"
         "HETATM 2002  O   ACT X   1      40.000  41.250  40.000  1.00 20.00           O\n"
         "HETATM 2003  OXT ACT X   1      41.080  39.380  40.000  1.00 20.00           O\n"
         "HETATM 2004  CH3 ACT X   1      38.700  39.250  40.000  1.00 20.00           C\n"
         "HETATM 2005 ZN    ZN W   1      10.000  10.000  10.000  1.00 20.00          ZN\n"
         "CONECT 2001 2002 2003 2004\n"
         "END\n";
  return out.str();
}

std::string GroupNames(short layer) {
  std::string s;
  const Layer &L = layerTable[layer];
  // The blank goes before each name but the first, so a layer without groups gives an empty
  // string.
  for (int i = 0; i < L.groupCount; i++) s += std::string(i ? " " : "") + L.groups[i]->name;
  return s;
}

int FindGroupNamed(short layer, const char *name) {
  const Layer &L = layerTable[layer];
  // Searches in group order, so of several groups with that name the lowest index is returned.
  for (int i = 0; i < L.groupCount; i++)
    if (Named(L.groups[i], name)) return i;
  return -1;
}
