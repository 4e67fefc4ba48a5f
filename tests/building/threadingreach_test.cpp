// The threading energy of every residue of a real structure against the sum
// taken the plain way: every other residue's out-of-cone value, and for each
// residue the walk over all groups selects in the 50 A cone its class value
// instead.  The potentials differ in how far out a class changes anything,
// so the cone's search must reach exactly as far as each one needs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "building/cone.h"
#include "building/threading.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

const char kResidueLetters[] = "ACDEFGHIKLMNPQRSTVWY";

// A potential file of the given head whose value for pair a-b in class c is
// value(a, b, c).
std::string Potential(const char *head, int classes, double (*value)(int, int, int)) {
  std::string t = std::string("test potential\n") + head;
  for (int a = 0; kResidueLetters[a]; a++)
    for (int b = 0; kResidueLetters[b]; b++) {
      t += std::string{kResidueLetters[a], kResidueLetters[b]} + " pair\n";
      for (int c = 0; c < classes; c++) t += std::to_string(value(a, b, c)) + "\n";
    }
  return t;
}

// Distinct values per pair, so a neighbour counted in the wrong class or not
// at all shows.
double PairValue(int a, int b, int c) { return 0.1 * ((a * 7 + b * 3 + c) % 11) - 0.45; }

// The shipped potential's head: 12 classes of 1 A, pooled below 2 and from 12 A.
constexpr char kMJHead[] = "0\n11\n1.0\n2.0\n12.0\n";
// Values from class 2 to 8 (up to 9 A), as in the shipped potential.
double UpToNine(int a, int b, int c) { return c >= 2 && c <= 8 ? PairValue(a, b, c) : 0; }
// A value in the last class, which every cone member out to 50 A takes.
double LastClassToo(int a, int b, int c) { return c == 11 || c == 3 ? PairValue(a, b, c) : 0; }
// One middle class only (5 to 6 A), for the pairs of one letter.
double OneClass(int a, int b, int c) { return c == 5 && a == 9 ? 1.0 + b : 0; }
// Every class the out-of-cone value: the cone changes nothing.
double Flat(int a, int b, int) { return PairValue(a, b, 0); }
// Fifty 1 A classes; the out-of-cone value (class 0) differs from all others.
constexpr char kFineHead[] = "0\n49\n1.0\n0.0\n50.0\n";
double Fine(int a, int b, int c) { return c < 20 ? PairValue(a, b, c) : PairValue(a, b, 0); }

constexpr int kSlotCA = 1, kSlotCB = 4;

Point3D AtomOrMissing(const Group *g, int a) { return a < g->atomCount ? GroupAtoms(g)[a] : MissingPoint(); }

// The energy of each group, summed over every pair of residues; moved counts
// the residues whose cone changed their sum.
std::vector<double> PlainEnergies(short layer, const MeanForceTable &t, int *moved) {
  *moved = 0;
  const Layer &L = layerTable[layer];
  auto takes = [&](int k) { return IsAminoAcidResidue(L.groups[k]) && L.groups[k]->code >= 'A'; };
  const uint16_t outside = PotentialDistanceClass(0);
  std::vector<double> energies(L.groupCount, 0.0);
  for (uint16_t i = 0; i < L.groupCount; i++) {
    if (!takes(i)) continue;
    const Group *g = L.groups[i];
    const auto &row = t.energy[g->code - 'A'];
    SelectInCone(layer, i, 50.0, neighbourConeAngle);
    double sum = 0;
    bool changed = false;
    for (uint16_t k = 0; k < L.groupCount; k++) {
      if (k == i || !takes(k)) continue;
      const Group *h = L.groups[k];
      uint16_t cls = outside;
      if (h->flags & kGroupSelected) {
        const Point3D p = AtomOrMissing(h, h->code == 'G' ? kSlotCA : kSlotCB);
        cls = PotentialDistanceClass(std::sqrt(SquaredDistance(AtomOrMissing(g, kSlotCA), p)));
      }
      sum += row[h->code - 'A'][cls];
      changed = changed || row[h->code - 'A'][cls] != row[h->code - 'A'][outside];
    }
    energies[i] = sum;
    *moved += changed;
  }
  return energies;
}

TEST(ThreadingReach, EveryResidueOf1tiiTakesThePlainSumUnderEachPotential) {
  const std::string folder = ResetLayerState("threadingreach");
  snprintf(baseFolder, sizeof baseFolder, "%s", folder.c_str());
  mkdir((folder + "/_stuff_").c_str(), 0755);
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  const Layer &L = layerTable[0];
  const struct {
    const char *what, *head;
    int classes;
    double (*value)(int, int, int);
    double angle;
  } cases[] = {
      {"classes up to 9 A", kMJHead, 12, UpToNine, 200},
      {"a value in the last class", kMJHead, 12, LastClassToo, 200},
      {"one middle class of one letter", kMJHead, 12, OneClass, 200},
      {"one middle class, a wide cone", kMJHead, 12, OneClass, 300},
      {"nothing beyond the out-of-cone values", kMJHead, 12, Flat, 200},
      {"fifty classes, values to 20 A", kFineHead, 50, Fine, 120},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    FreeMeanForceTables();
    WriteWholeFile(folder + "/_stuff_/default.PP", Potential(c.head, c.classes, c.value));
    neighbourConeAngle = c.angle;
    ASSERT_EQ(ComputeThreadingEnergy(0, 0, 0, 1), 0);
    int moved;
    const std::vector<double> plain = PlainEnergies(0, *meanForceTables[0], &moved);
    const ResidueEnergy *e = L.energy->residueEnergies[kEnergyThreading];
    double total = 0;
    for (uint16_t i = 0; i < L.groupCount; i++) {
      EXPECT_NEAR(e[i].energy, plain[i], 1e-3) << "group " << i;
      total += plain[i];
    }
    EXPECT_NEAR(L.energy->energyTotals[kEnergyThreading], total, 1e-2 + 1e-6 * std::fabs(total));
    // The cone changed many residues' sums, but where nothing in it can.
    if (c.value == Flat)
      EXPECT_EQ(moved, 0);
    else
      EXPECT_GT(moved, c.value == OneClass ? 10 : 300);
  }
  FreeMeanForceTables();
}

}  // namespace
