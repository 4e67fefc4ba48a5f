// The small file of three residues the saves over a layer's file are tested on.
#include "support/lossypeptide.h"
#include <cstdio>
#include <vector>
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"

namespace {

// Residues 1-3 (Met, Gln, Ile) of the first model of 1D3Z, with their
// hydrogens: the atom lines of a small file every variant starts from.
std::vector<std::string> PeptideLines() {
  std::vector<std::string> lines;
  int model = 0;
  for (const std::string &line : TextLines(ReadWholeFile(FixturePath("1d3z.pdb")))) {
    if (line.compare(0, 5, "MODEL") == 0) model++;
    // The counter goes up at each MODEL record, so atoms of later models, which repeat the same
    // residue numbers, are passed over. Columns 23-26 hold the residue number.
    if (model == 1 && line.compare(0, 4, "ATOM") == 0 && std::stoi(line.substr(22, 4)) <= 3) lines.push_back(line);
  }
  return lines;
}
std::string Joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  return text;
}

}  // namespace

std::string LossyPeptide(int kinds) {
  std::vector<std::string> model;
  if (kinds & kCap)
    for (const char *l : {"HETATM    1  C   ACE A   0      53.900 -90.400   9.300  1.00 10.00           C  ",
                          "HETATM    2  O   ACE A   0      54.000 -90.600  10.500  1.00 10.00           O  ",
                          "HETATM    3  CH3 ACE A   0      55.100 -90.700   8.400  1.00 10.00           C  "})
      model.push_back(l);
  const std::vector<std::string> peptide = PeptideLines();
  for (size_t i = 0; i < peptide.size(); i++) {
    std::string line = peptide[i];
    const std::string name = line.substr(12, 4);
    // The heavy atoms of Gln beyond the backbone: CB, CG, CD, OE1 and NE2. Column 78 is the second
    // of the two element columns, where a one-letter symbol such as H stands.
    const bool side = line.substr(17, 3) == "GLN" && line.substr(77, 1) != "H" && name != " N  " &&
                      name != " CA " && name != " C  " && name != " O  ";
    // Column 17 is the alternate location. The atom read becomes location A here, before it is
    // stored, and its copy B follows it directly below.
    if ((kinds & kAlternates) && side) line[16] = 'A';
    model.push_back(line);
    // The first four atoms belong to Met 1, so these records never meet the alternates of Gln 2.
    // Each stands right after its atom and repeats that atom's serial, name and residue columns.
    if ((kinds & kAnisou) && i < 4)
      model.push_back("ANISOU" + line.substr(6, 22) + "     1000   1100   1200     10     20     30       " +
                      line.substr(76, 2) + "  ");
    if ((kinds & kAlternates) && side) {
      line[16] = 'B';
      char x[9];
      // Location B lies 0.6 A along x from A. The eight-column format replaces columns 31-38
      // exactly, so y, z and the later fields stay in place: 50.000 becomes "  50.600".
      snprintf(x, sizeof x, "%8.3f", std::stod(line.substr(30, 8)) + 0.6);
      model.push_back(line.substr(0, 30) + x + line.substr(38));
    }
  }
  if (kinds & kIncomplete)
    model.push_back("ATOM     56  N   ALA A   5      46.200 -84.400   3.300  1.00 10.00           N  ");
  if (kinds & kWaters)
    for (const char *l : {"HETATM   57  O   HOH A 101      44.000 -80.000   1.000  1.00 20.00           O  ",
                          "HETATM   58  O   HOH A 102      42.000 -82.000   0.000  1.00 20.00           O  "})
      model.push_back(l);
  if (!(kinds & kModels)) return Joined(model) + "END\n";
  // The second model is the bare peptide whatever the other bits ask for; cap, alternates,
  // anisotropic factors, lone N and waters go into the first alone.
  return "MODEL        1\n" + Joined(model) + "ENDMDL\nMODEL        2\n" + Joined(peptide) + "ENDMDL\nEND\n";
}

