// celvane-probe scene on 1ubq in CPK colours against the probe's own dump:
// every drawn atom is a sphere, and the bonds drawn (whole or as two halves
// meeting at the midpoint) are exactly the covalent bonds of each residue,
// the peptide links and the bonds the dump lists.
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "support/run_command.h"
#include "support/fixtures.h"

namespace {

// An atom is known by its index in the vector built from the dump; spheres and bonds are compared
// as such indices.
struct Atom {
  int group;
  double x, y, z;
};

std::string Probe() { return std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe"; }

// An empty field between two tabs is kept, so later columns keep their numbers; an empty line
// gives an empty vector.
std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> f;
  std::stringstream s(line);
  std::string x;
  while (std::getline(s, x, '\t')) f.push_back(x);
  return f;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> v;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) v.push_back(line);
  return v;
}

// Index of the atom at p (within tol), or -1.
int Find(const std::vector<Atom> &atoms, double x, double y, double z, double tol) {
  // The tolerance holds for each axis separately, and the first match in dump order wins.
  for (size_t i = 0; i < atoms.size(); i++)
    if (std::fabs(atoms[i].x - x) <= tol && std::fabs(atoms[i].y - y) <= tol && std::fabs(atoms[i].z - z) <= tol)
      return int(i);
  return -1;
}

TEST(ProbeSceneTest, OneUbqInCPKColours) {
  std::string dump, scene;
  std::string file = FixturePath("1ubq.pdb");
  ASSERT_EQ(RunCommand(Probe() + " dump " + file + " 2>/dev/null", &dump), 0);
  ASSERT_EQ(RunCommand(Probe() + " scene " + file + " cpk 2>/dev/null", &scene), 0);
  std::vector<Atom> atoms;
  std::set<std::pair<int, int>> expected;
  std::map<int, std::map<std::string, int>> byName;  // group -> atom name -> index
  for (const std::string &line : Lines(dump)) {
    auto f = Fields(line);
    // A row with "-" as its x has no position and is left out, so indices count placed atoms only.
    if (f.size() >= 10 && isdigit(static_cast<unsigned char>(f[0][0])) && f[7] != "-") {
      // Read before the push, the size is the index the new atom is about to get.
      byName[std::stoi(f[1])][f[5]] = int(atoms.size());
      atoms.push_back({std::stoi(f[1]), std::stod(f[7]), std::stod(f[8]), std::stod(f[9])});
    }
  }
  // Without this check, a dump that parsed to nothing could agree with an empty scene.
  ASSERT_GT(atoms.size(), 500u);
  auto pair = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
  for (size_t i = 0; i < atoms.size(); i++)
    for (size_t j = i + 1; j < atoms.size(); j++) {
      if (atoms[i].group != atoms[j].group) continue;
      double dx = atoms[i].x - atoms[j].x, dy = atoms[i].y - atoms[j].y, dz = atoms[i].z - atoms[j].z;
      // Bonds inside a group come from distance alone: 1.5 apart gives 2.25, below 3.61, and
      // counts; 2.4 gives 5.76 and does not.
      if (dx * dx + dy * dy + dz * dz < 1.9 * 1.9) expected.insert(pair(int(i), int(j)));
    }
  for (const std::string &line : Lines(dump)) {
    auto f = Fields(line);
    if (f[0] == "link") {
      int g = std::stoi(f[2]), h = std::stoi(f[3]);
      // A group without an N is joined through its name that sorts first, since std::map keeps its
      // keys in order.
      int c = byName[g]["C"], n = byName[h].count("N") ? byName[h]["N"] : byName[h].begin()->second;
      expected.insert(pair(c, n));
    } else if (f[0] == "bond") {
      int g = std::stoi(f[2]), a = std::stoi(f[3]), h = std::stoi(f[4]), b = std::stoi(f[5]);
      int ia = -1, ib = -1, k = 0;
      // Bond atoms are numbered within their group, so k counts that group's atoms: for a = 2 the
      // third one is taken.
      for (size_t i = 0; i < atoms.size(); i++) {
        if (atoms[i].group == g && ia < 0 && k++ == a) ia = int(i);
      }
      k = 0;
      for (size_t i = 0; i < atoms.size(); i++)
        if (atoms[i].group == h && ib < 0 && k++ == b) ib = int(i);
      ASSERT_GE(ia, 0);
      ASSERT_GE(ib, 0);
      expected.insert(pair(ia, ib));
    }
  }
  std::set<int> spheres;
  std::set<std::pair<int, int>> drawn;
  for (const std::string &line : Lines(scene)) {
    auto f = Fields(line);
    if (f[0] == "sphere") {
      int i = Find(atoms, std::stod(f[3]), std::stod(f[4]), std::stod(f[5]), 1e-9);
      ASSERT_GE(i, 0) << line;
      spheres.insert(i);
    } else if (f[0] == "line" || f[0] == "cylinder") {
      double x1 = std::stod(f[3]), y1 = std::stod(f[4]), z1 = std::stod(f[5]);
      double x2 = std::stod(f[6]), y2 = std::stod(f[7]), z2 = std::stod(f[8]);
      int a = Find(atoms, x1, y1, z1, 1e-9);
      int b = Find(atoms, x2, y2, z2, 1e-9);
      if (a < 0) {  // a half drawn from the midpoint
        std::swap(x1, x2), std::swap(y1, y2), std::swap(z1, z2);
        a = b;
        b = -1;
      }
      ASSERT_GE(a, 0) << line;
      // Mirroring the atom through the midpoint gives the far atom: 1.0 and 1.75 lead to 2.5. The
      // tolerance is wider here because an error in the midpoint is doubled.
      if (b < 0) b = Find(atoms, 2 * x2 - x1, 2 * y2 - y1, 2 * z2 - z1, 0.0025);
      ASSERT_GE(b, 0) << line;
      // Two halves of one bond give the same ordered pair, so the set holds the bond once.
      drawn.insert(pair(a, b));
    }
  }
  EXPECT_EQ(spheres.size(), atoms.size());
  EXPECT_EQ(drawn, expected);
}

}  // namespace
