#include "support/pdbhydrogens.h"

#include <cctype>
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

double Distance(const FileAtom &a, const FileAtom &b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A name without its blanks, a leading digit put last ("1HH1" is HH11).
std::string PlainName(const std::string &name) {
  std::string plain;
  for (char c : name)
    if (c != ' ') plain += c;
  if (!plain.empty() && std::isdigit(static_cast<unsigned char>(plain[0]))) plain = plain.substr(1) + plain[0];
  return plain;
}

// The heavy atom of residue the hydrogen's name names: the one whose name
// after its element letter is the hydrogen's after its H, or that less its
// last digit (HD21 on ND2, HB2 on CB); the amide N for H, H1, H2, H3.
const FileAtom *NamedParent(const std::vector<FileAtom> &atoms, const FileAtom &h) {
  const std::string plain = PlainName(h.name);
  if (plain.empty() || plain[0] != 'H') return nullptr;
  const std::string branch = plain.substr(1);
  const bool amide = branch.find_first_not_of("0123456789") == std::string::npos;
  if (amide) {
    for (const FileAtom &a : atoms)
      if (!a.hydrogen && a.residue == h.residue && PlainName(a.name) == "N") return &a;
    return nullptr;
  }
  for (const std::string &wanted : {branch, branch.substr(0, branch.size() - 1)})
    for (const FileAtom &a : atoms) {
      const std::string heavy = PlainName(a.name);
      if (!wanted.empty() && !a.hydrogen && a.residue == h.residue && heavy.size() > 1 && heavy.substr(1) == wanted)
        return &a;
    }
  return nullptr;
}

// A bond to a hydrogen: 1.2 A, 1.4 A from a sulfur (S-H is 1.33 A).
double BondReach(const FileAtom &heavy) {
  const size_t letter = heavy.name.find_first_not_of(" 0123456789");
  return letter != std::string::npos && heavy.name[letter] == 'S' ? 1.4 : 1.2;
}

}  // namespace

std::vector<std::string> HydrogensOffTheirNamedAtoms(const std::string &text) {
  const std::vector<FileAtom> atoms = ReadAtoms(text);
  std::vector<std::string> off;
  for (const FileAtom &h : atoms) {
    if (!h.hydrogen) continue;
    const FileAtom *parent = NamedParent(atoms, h);
    if (!parent) continue;
    const double d = Distance(*parent, h);
    if (!(d <= BondReach(*parent)))
      off.push_back(h.residue + " " + h.name + " " + parent->name + " " + std::to_string(d));
  }
  return off;
}

std::vector<std::string> StrayAddedAtoms(const std::string &text, int *hydrogens) {
  const std::vector<FileAtom> atoms = ReadAtoms(text);
  std::vector<std::string> stray;
  *hydrogens = 0;
  for (const FileAtom &h : atoms) {
    if (!h.hydrogen && h.name != " OXT") continue;
    *hydrogens += h.hydrogen;
    double nearest = 1e9, reach = 1.4;
    for (const FileAtom &a : atoms)
      if (!a.hydrogen && a.residue == h.residue && &a != &h && Distance(a, h) < nearest) {
        nearest = Distance(a, h);
        if (h.hydrogen) reach = BondReach(a);
      }
    if (!(nearest <= reach))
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
