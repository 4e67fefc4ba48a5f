// GROMOS96 energy terms: analytic forces against finite differences for each
// term, and the edge cases of the kernels and pair parameters.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "forcefield/energy.h"
#include "model/layers.h"

namespace {

using Kernel = std::function<double(const Point3D *const *, Point3D *const *)>;

// Energy and forces of a kernel on the given positions.
double Evaluate(const Kernel &k, std::vector<Point3D> pos, std::vector<Point3D> *forces) {
  std::vector<const Point3D *> r;
  std::vector<Point3D *> f;
  forces->assign(pos.size(), Point3D{0, 0, 0});
  for (size_t i = 0; i < pos.size(); i++) {
    r.push_back(&pos[i]);
    f.push_back(&(*forces)[i]);
  }
  return k(r.data(), f.data());
}

// Every force component equals minus the central difference of the energy,
// to 1e-5 of the largest force component.
void ExpectForcesMatchDifferences(const Kernel &k, const std::vector<Point3D> &pos) {
  std::vector<Point3D> f, scratch;
  Evaluate(k, pos, &f);
  double largest = 0;
  for (const Point3D &p : f) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  ASSERT_GT(largest, 0);
  const double h = 1e-6;
  for (size_t i = 0; i < pos.size(); i++)
    for (int c = 0; c < 3; c++) {
      std::vector<Point3D> plus = pos, minus = pos;
      (&plus[i].x)[c] += h;
      (&minus[i].x)[c] -= h;
      double numeric = -(Evaluate(k, plus, &scratch) - Evaluate(k, minus, &scratch)) / (2 * h);
      EXPECT_NEAR((&f[i].x)[c], numeric, 1e-5 * largest) << "atom " << i << " axis " << c;
    }
  // Internal forces sum to zero.
  Point3D sum{0, 0, 0};
  for (const Point3D &p : f) sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
  EXPECT_NEAR(0, std::fabs(sum.x) + std::fabs(sum.y) + std::fabs(sum.z), 1e-9 * largest);
}

std::vector<Point3D> RandomChain(std::mt19937 *rng, int n) {
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  std::vector<Point3D> p;
  Point3D at{0, 0, 0};
  for (int i = 0; i < n; i++) {
    at = {at.x + 0.15 + u(*rng), at.y + (i % 2 ? 0.1 : -0.1) + u(*rng), at.z + u(*rng) + 0.05 * i};
    p.push_back(at);
  }
  return p;
}

struct KernelCase {
  const char *name;
  int atoms;
  Kernel kernel;
};

TEST(EnergyKernels, AnalyticForcesEqualFiniteDifferences) {
  const KernelCase cases[] = {
      {"bond", 2, [](const Point3D *const *r, Point3D *const *f) { return BondKernel(r, f, 1.2e7, 0.153); }},
      {"angle", 3, [](const Point3D *const *r, Point3D *const *f) { return AngleKernel(r, f, 460, -0.3338); }},
      {"improper", 4, [](const Point3D *const *r, Point3D *const *f) { return ImproperKernel(r, f, 0.051, 0.6155); }},
      {"improper planar", 4,
       [](const Point3D *const *r, Point3D *const *f) { return ImproperKernel(r, f, 0.102, 0); }},
  };
  std::mt19937 rng(7);
  for (const KernelCase &c : cases)
    for (int trial = 0; trial < 5; trial++) {
      SCOPED_TRACE(testing::Message() << c.name << " trial " << trial);
      ExpectForcesMatchDifferences(c.kernel, RandomChain(&rng, c.atoms));
    }
  for (int n = 1; n <= 6; n++)
    for (double cosDelta : {1.0, -1.0})
      for (int trial = 0; trial < 3; trial++) {
        SCOPED_TRACE(testing::Message() << "torsion n=" << n << " cos delta " << cosDelta);
        ExpectForcesMatchDifferences(
            [&](const Point3D *const *r, Point3D *const *f) { return TorsionKernel(r, f, n, cosDelta, 5.92); },
            RandomChain(&rng, 4));
      }
  for (bool coulomb : {false, true})
    for (int trial = 0; trial < 3; trial++) {
      SCOPED_TRACE(testing::Message() << "pair coulomb " << coulomb);
      ExpectForcesMatchDifferences(
          [&](const Point3D *const *r, Point3D *const *f) {
            double ec = 0;
            double e = PairKernel(*r[0], *r[1], f[0], f[1], 2.6e-6, 2.3e-3, coulomb, 138.9354 * 0.38 * -0.38, &ec);
            return e + ec;
          },
          RandomChain(&rng, 2));
    }
}

TEST(EnergyKernels, EdgeCases) {
  std::vector<Point3D> f;
  // A bond at its ideal length in any direction: no energy, no force.
  EXPECT_EQ(0, Evaluate([](const Point3D *const *r, Point3D *const *f) { return BondKernel(r, f, 1e7, 0.5); },
                        {{0, 0, 0}, {0.3, 0.4, 0}}, &f));
  EXPECT_EQ(0, std::fabs(f[0].x) + std::fabs(f[1].y));
  // A stretched bond pulls its atoms together with equal and opposite forces.
  Evaluate([](const Point3D *const *r, Point3D *const *f) { return BondKernel(r, f, 1e7, 0.1); },
           {{0, 0, 0}, {0.12, 0, 0}}, &f);
  EXPECT_GT(f[0].x, 0);
  EXPECT_DOUBLE_EQ(f[0].x, -f[1].x);
  // Multiplicity 0: the constant K (1 + cos delta), no force.
  EXPECT_DOUBLE_EQ(2 * 3.0, Evaluate([](const Point3D *const *r, Point3D *const *f) {
                              return TorsionKernel(r, f, 0, 1, 3.0);
                            }, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, &f));
  for (const Point3D &p : f) EXPECT_EQ(0, p.x * p.x + p.y * p.y + p.z * p.z);
  // Torsion of a trans chain at cos delta 1, n 1: K (1 + cos 180) = 0.
  EXPECT_NEAR(0, Evaluate([](const Point3D *const *r, Point3D *const *f) { return TorsionKernel(r, f, 1, 1, 3.0); },
                          {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 0}}, &f), 1e-12);
  // A planar improper at xi = pi keeps xi = pi: energy against xi0 = pi is 0.
  EXPECT_NEAR(0, Evaluate([](const Point3D *const *r, Point3D *const *f) { return ImproperKernel(r, f, 0.1, M_PI); },
                          {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 0}}, &f), 1e-12);
  // Near-planar cis improper: xi ~ 0, energy 0.5 K (D xi0)^2 for xi0 = 0.1 rad.
  double D = 57.29577951308232;
  EXPECT_NEAR(0.5 * 0.1 * (D * 0.1) * (D * 0.1),
              Evaluate([](const Point3D *const *r, Point3D *const *f) { return ImproperKernel(r, f, 0.1, 0.1); },
                       {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}}, &f), 1e-9);
}

// Two groups of two atoms in layer 0 with hand-set parameter tables:
// atom (0,0) excludes (0,1) and has (1,0) as 1-4 partner.
class PairLoop : public testing::Test {
 protected:
  NonBondParam params[16] = {};
  int16_t selection[16 * 16];
  AtomPairEntry list[3];
  Group *groups[2];
  AtomRecord records[2][2] = {};
  AtomRecord *recordRows[2] = {records[0], records[1]};
  Layer saved;

  void SetUp() override {
    for (int t = 0; t < 16; t++) {
      params[t].sqrtC6 = 0.04 + 0.001 * t;
      for (int c = 0; c < 3; c++) params[t].sqrtC12[c] = 0.001 * (t + 1) * (c + 1);
    }
    for (int a = 0; a < 16; a++)
      for (int b = 0; b < 16; b++) selection[a * 16 + b] = int16_t(1 + (a + 2 * b) % 3);
    nonBondParams = params;
    nonBondParamCount = 16;
    nonBondSelection = selection;
    const Point3D pos[2][2] = {{{0, 0, 0}, {0.1, 0, 0}}, {{0.2, 0.25, 0}, {0.3, 0.3, 0.1}}};
    const int types[2][2] = {{12, 3}, {5, 14}};
    for (int g = 0; g < 2; g++) {
      groups[g] = static_cast<Group *>(calloc(1, sizeof(Group) + 2 * sizeof(Point3D)));
      groups[g]->atomCount = 2;
      groups[g]->topologySlot = 0;
      for (int a = 0; a < 2; a++) {
        GroupAtoms(groups[g])[a] = pos[g][a];
        records[g][a].forceFieldType = uint16_t(types[g][a]);
        records[g][a].charge = float(0.3 - 0.2 * (g + a));
      }
    }
    list[0] = {0, 1, kPairExcluded, 0, &GroupAtoms(groups[0])[1]};
    list[1] = {1, 0, kPair14, 0, &GroupAtoms(groups[1])[0]};
    list[2] = {kEndMark, kEndMark, int16_t(kEndMark), 0, nullptr};
    records[0][0].pairList = list;
    saved = layerTable[0];
    layerTable[0].groups = groups;
    layerTable[0].atomRecords = recordRows;
    layerTable[0].groupCount = 2;
  }
  void TearDown() override {
    layerTable[0] = saved;
    for (Group *g : groups) free(g);
    nonBondParams = nullptr;
    nonBondParamCount = 0;
    nonBondSelection = nullptr;
  }
  // The reference pair energy (LJ + Coulomb) of atoms (g, a) and (h, b).
  double Pair(int g, int a, int h, int b, bool oneFour, double *coulomb) {
    double c12, c6;
    int ta = records[g][a].forceFieldType - 1, tb = records[h][b].forceFieldType - 1;
    if (oneFour)
      Pair14LJParams(unsigned(ta), unsigned(tb), &c12, &c6);
    else
      PairLJParams(ta, tb, &c12, &c6);
    Point3D fa{0, 0, 0}, fb{0, 0, 0};
    return PairKernel(GroupAtoms(groups[g])[a], GroupAtoms(groups[h])[b], &fa, &fb, c12, c6, true,
                      138.9354 * records[g][a].charge * records[h][b].charge, coulomb);
  }
};

TEST_F(PairLoop, ParametersUseClassesAndSpecialOneFourTypes) {
  double c12, c6;
  PairLJParams(2, 7, &c12, &c6);
  EXPECT_DOUBLE_EQ(params[2].sqrtC12[selection[2 * 16 + 7] - 1] * params[7].sqrtC12[selection[7 * 16 + 2] - 1], c12);
  EXPECT_DOUBLE_EQ(params[2].sqrtC6 * params[7].sqrtC6, c6);
  Pair14LJParams(11, 2, &c12, &c6);
  EXPECT_DOUBLE_EQ(0.001933 * params[2].sqrtC12[0], c12);
  EXPECT_DOUBLE_EQ(0.05396 * params[2].sqrtC6, c6);
  Pair14LJParams(15, 13, &c12, &c6);
  EXPECT_DOUBLE_EQ(0.002886 * 0.003473, c12);
  EXPECT_DOUBLE_EQ(0.07435 * 0.08278, c6);
}

TEST_F(PairLoop, ExclusionsAndOneFourPairsAndPerGroupHalves) {
  double c[5];
  double lj = Pair(0, 0, 1, 0, true, &c[0]) + Pair(0, 0, 1, 1, false, &c[1]) + Pair(0, 1, 1, 0, false, &c[2]) +
              Pair(0, 1, 1, 1, false, &c[3]);
  double ljInner = Pair(1, 0, 1, 1, false, &c[4]);
  float ljArr[2] = {0, 0}, cArr[2] = {0, 0};
  double coulomb = -1;
  double e0 = NonBondedEnergy(0, 0, 0, 2, 0x60, &coulomb, ljArr, cArr);
  EXPECT_NEAR(lj, e0, 1e-12 * std::fabs(lj));
  EXPECT_NEAR(c[0] + c[1] + c[2] + c[3], coulomb, 1e-9);
  double coulomb1 = 0;
  double e1 = NonBondedEnergy(0, 1, 0, 2, 0x60, &coulomb1, ljArr, cArr);
  EXPECT_NEAR(ljInner, e1, 1e-12 * std::fabs(ljInner));
  // Two atoms of group 1 put both halves on group 1.
  EXPECT_NEAR(lj / 2, ljArr[0], 1e-5 * std::fabs(lj));
  EXPECT_NEAR(lj / 2 + ljInner, ljArr[1], 1e-5 * std::fabs(lj + ljInner));
  // Without 0x40 no Coulomb energy.
  coulomb = -1;
  NonBondedEnergy(0, 0, 0, 2, 0x20, &coulomb, nullptr, nullptr);
  EXPECT_EQ(0, coulomb);
}

TEST_F(PairLoop, OutsideTheRangeOnlyPartnersInsideCountAndTheCursorStillMoves) {
  // Group 0 outside [1, 2): its pairs with group 1 count, the 1-4 pair among them.
  double c[2];
  double expected = Pair(0, 0, 1, 0, true, &c[0]) + Pair(0, 0, 1, 1, false, &c[1]);
  expected += Pair(0, 1, 1, 0, false, &c[0]) + Pair(0, 1, 1, 1, false, &c[1]);
  double coulomb;
  EXPECT_NEAR(expected, NonBondedEnergy(0, 0, 1, 2, 0x20, &coulomb, nullptr, nullptr), 1e-12 * std::fabs(expected));
  // Nothing in range: nothing counts.
  EXPECT_EQ(0, NonBondedEnergy(0, 0, 1, 1, 0x20, &coulomb, nullptr, nullptr));
  // Cut-off mode without marked partners: nothing counts; a group without topology is skipped.
  EXPECT_EQ(0, NonBondedEnergy(0, 0, 0, 2, 0x420, &coulomb, nullptr, nullptr));
  groups[1]->topologySlot = kNoSlot;
  EXPECT_EQ(0, NonBondedEnergy(0, 0, 0, 2, 0x20, &coulomb, nullptr, nullptr));
}

}  // namespace
