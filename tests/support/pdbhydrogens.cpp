#include "support/pdbhydrogens.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

struct FileAtom {
  std::string residue;  // chain, number and insertion code
  std::string name;
  bool hydrogen;
  double x, y, z;
};

// The ATOM and HETATM records of text; a hydrogen by its element columns, or
// when they are blank by the first letter of its name after any digits.
std::vector<FileAtom> ReadAtoms(const std::string &text) {
  std::vector<FileAtom> atoms;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 54 || (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "HETATM") != 0)) continue;
    FileAtom a;
    a.residue = line.substr(21, 6);
    a.name = line.substr(12, 4);
    const std::string element = line.size() >= 78 ? line.substr(76, 2) : "";
    const size_t letter = a.name.find_first_not_of(" 0123456789");
    a.hydrogen = element == " H" || (element.find_first_not_of(' ') == std::string::npos &&
                                     letter != std::string::npos && a.name[letter] == 'H');
    a.x = atof(line.substr(30, 8).c_str());
    a.y = atof(line.substr(38, 8).c_str());
    a.z = atof(line.substr(46, 8).c_str());
    atoms.push_back(a);
  }
  return atoms;
}

}  // namespace

std::vector<std::string> StrayAddedAtoms(const std::string &text, int *hydrogens) {
  const std::vector<FileAtom> atoms = ReadAtoms(text);
  std::vector<std::string> stray;
  *hydrogens = 0;
  for (const FileAtom &h : atoms) {
    if (!h.hydrogen && h.name != " OXT") continue;
    *hydrogens += h.hydrogen;
    double nearest = 1e9;
    for (const FileAtom &a : atoms)
      if (!a.hydrogen && a.residue == h.residue && &a != &h)
        nearest = std::fmin(
            nearest, std::sqrt((a.x - h.x) * (a.x - h.x) + (a.y - h.y) * (a.y - h.y) + (a.z - h.z) * (a.z - h.z)));
    if (!(nearest <= (h.hydrogen ? 1.2 : 1.4)))
      stray.push_back(h.residue + " " + h.name + " " + std::to_string(nearest));
  }
  return stray;
}

std::string WithoutHydrogens(const std::string &text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    const std::vector<FileAtom> one = ReadAtoms(line);
    if (one.empty() || !one[0].hydrogen) out += line + "\n";
  }
  return out;
}
