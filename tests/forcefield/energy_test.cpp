// GROMOS96 energy terms: analytic forces against finite differences for each
// term, and the edge cases of the kernels and pair parameters.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "forcefield/energy.h"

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

}  // namespace
