// The Poisson-Boltzmann solver: charge spreading, and with the same
// dielectric inside and out the Coulomb potential of the charges away from
// them; a low dielectric inside changes it; the solved grid satisfies the
// difference equations.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "surfaces/poisson.h"
#include "surfaces/potential.h"
#include "windows/messages.h"

namespace {

void FreeSlots() {
  for (MapSlot &s : mapSlots) {
    free(s.values);
    s = MapSlot{};
  }
  mapSlotCount = currentMapSlot = 0;
}

class PoissonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    FreeSlots();
    solventDielectric = 80;
    proteinDielectric = 80;
    ionicStrength = 0;
    pbUpdateDisplay = 0;
    std::string folder = ScratchFolder("poisson");
    // Three charged atoms and a neutral one, a small molecule of four spheres.
    std::string pdb = PdbAtom(true, 1, " O1 ", "LIG", 'A', 1, 0, 0, 0) + PdbAtom(true, 2, " N1 ", "LIG", 'A', 2, 3, 1, 0) +
                      PdbAtom(true, 3, " C1 ", "LIG", 'A', 3, -1, 2.5, 1) +
                      PdbAtom(true, 4, " C2 ", "LIG", 'A', 4, 1, -2, -1.5);
    WriteWholeFile(folder + "/m.pdb", pdb);
    ASSERT_EQ(LoadAllModels((folder + "/m.pdb").c_str()), 1);
    controlLayer = 0;
    const float q[4] = {-0.8f, 1.0f, 0.3f, 0.0f};
    for (int g = 0; g < 4; g++) layerTable[0].atomRecords[g][0].charge = q[g];
    ResetHeadlessDialogs();
  }
  std::vector<float> dielectric;
  void TearDown() override {
    CloseLoadedLayers();
    FreeSlots();
  }
  // Solved potential and the Coulomb sum in the solvent's dielectric at
  // every grid point at least minDistance from each charge.
  // magnitude gets the sum of the terms' sizes, the scale of the
  // discretisation error where the terms cancel.
  void Compare(float minDistance, std::vector<float> *pb, std::vector<float> *coulomb, bool insideOnly = false,
               std::vector<float> *magnitude = nullptr) {
    const MapSlot &s = mapSlots[0];
    std::vector<PointCharge> charges;
    const Layer &L = layerTable[0];
    for (int g = 0; g < 4; g++) {
      const Point3D p = GroupAtoms(L.groups[g])[0];
      if (L.atomRecords[g][0].charge != 0) charges.push_back({L.atomRecords[g][0].charge, float(p.x), float(p.y), float(p.z)});
    }
    size_t at = 0;
    for (int k = s.firstIndex[2]; k <= s.lastIndex[2]; k++)
      for (int j = s.firstIndex[1]; j <= s.lastIndex[1]; j++)
        for (int i = s.firstIndex[0]; i <= s.lastIndex[0]; i++, at++) {
          const float point[3] = {float(i * s.gridStep[0]), float(j * s.gridStep[1]), float(k * s.gridStep[2])};
          bool far = true;
          for (const PointCharge &c : charges)
            far = far && std::hypot(point[0] - c.x, point[1] - c.y, point[2] - c.z) >= minDistance;
          if (!far || (insideOnly && dielectric[at] >= 0)) continue;
          double sum = 0;
          AddCoulombSum(charges.data(), charges.size(), point, 1, solventDielectric / kCoulombKT, &sum);
          if (magnitude) {
            double size = 0;
            for (PointCharge c : charges) {
              c.q = std::fabs(c.q);
              AddCoulombSum(&c, 1, point, 1, solventDielectric / kCoulombKT, &size);
            }
            magnitude->push_back(float(size));
          }
          pb->push_back(s.values[at]);
          coulomb->push_back(float(sum));
        }
  }
};

TEST_F(PoissonTest, ChargeSpreadsOverTheEightCornersAroundIt) {
  ASSERT_EQ(MakeDielectricGrid(0, 0, 1.0f, 4), 0);
  const MapSlot &s = mapSlots[0];
  std::vector<float> charges(size_t(s.size[0]) * s.size[1] * s.size[2], 0.0f);
  int32_t corner[3];
  // Below index 0 too the corners bracket the position: every weight is
  // positive and they add up to the charge.
  SpreadChargeOnGrid(2.0f, -1.25f, 0.5f, 0.75f, 0, charges.data(), corner);
  double total = 0;
  for (float c : charges) {
    EXPECT_GE(c, 0.0f);
    total += c;
  }
  EXPECT_NEAR(total, 2.0, 1e-6);
  EXPECT_EQ(corner[0], -1);
  EXPECT_EQ(corner[2], 1);
  const auto at = [&](int i, int j, int k) {
    return charges[(size_t(k - s.firstIndex[2]) * s.size[1] + size_t(j - s.firstIndex[1])) * s.size[0] +
                   size_t(i - s.firstIndex[0])];
  };
  EXPECT_FLOAT_EQ(at(-1, 0, 1), 2.0f * 0.75f * 0.5f * 0.75f);
  EXPECT_FLOAT_EQ(at(-2, 1, 0), 2.0f * 0.25f * 0.5f * 0.25f);
  EXPECT_TRUE(shownMessages.empty());
  // Corners on or beyond the faces are left out, each with a message.
  SpreadChargeOnGrid(1.0f, float(s.lastIndex[0]) - 0.5f, 0, 0, 0, charges.data(), corner);
  EXPECT_EQ(shownMessages.size(), 4u);
  EXPECT_EQ(shownMessages[0], "Charge position outside grid - ignored.");
}

TEST_F(PoissonTest, EqualDielectricsGiveTheCoulombPotentialAwayFromTheCharges) {
  ASSERT_EQ(MakeDielectricGrid(0, 0, 2.0f, 24), 0);
  ASSERT_EQ(SolvePoissonBoltzmann(0, 0), 0);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages.back().rfind("Converged. Iterations needed :", 0), 0u) << shownMessages.back();
  std::vector<float> pb, coulomb, magnitude;
  Compare(2.0f, &pb, &coulomb, false, &magnitude);
  ASSERT_GT(pb.size(), 1000u);
  double worst = 0;
  for (size_t i = 0; i < pb.size(); i++) worst = std::max(worst, std::fabs(double(pb[i]) - coulomb[i]) / magnitude[i]);
  EXPECT_LT(worst, 0.05);


  EXPECT_EQ(mapSlots[0].level1, 1.6f);
  EXPECT_EQ(messageLine[0], 0);
}

// A low dielectric inside the molecule raises the potential inside it.
TEST_F(PoissonTest, ALowDielectricInsideChangesThePotential) {
  proteinDielectric = 2;
  ASSERT_EQ(MakeDielectricGrid(0, 0, 2.0f, 24), 0);
  const MapSlot &s = mapSlots[0];
  dielectric.assign(s.values, s.values + size_t(s.size[0]) * s.size[1] * s.size[2]);
  ASSERT_EQ(SolvePoissonBoltzmann(0, 0), 0);
  std::vector<float> pb, coulomb;
  Compare(1.0f, &pb, &coulomb, true);
  double ratio = 0;
  size_t n = 0;
  for (size_t i = 0; i < pb.size(); i++)
    if (std::fabs(coulomb[i]) > 0.5f) ratio += pb[i] / coulomb[i], n++;
  ASSERT_GT(n, 10u);
  EXPECT_GT(ratio / n, 3.0);
}

// Mobile ions screen a charge: in a uniform dielectric the potential falls
// as the Debye-Hueckel 561 q exp(-kappa r) / (eps r), kappa from the ionic
// strength; without the screening it would stay near the Coulomb value.
TEST_F(PoissonTest, IonsScreenTheChargeAsDebyeHueckel) {
  const float q[4] = {1.0f, 0, 0, 0};
  for (int g = 0; g < 4; g++) layerTable[0].atomRecords[g][0].charge = q[g];
  ionicStrength = 0.15f;
  ASSERT_EQ(MakeDielectricGrid(0, 0, 2.0f, 24), 0);
  ASSERT_EQ(SolvePoissonBoltzmann(0, 0), 0);
  const double kappa = 3.3 * std::sqrt(0.15) / std::sqrt(80.0);
  const MapSlot &s = mapSlots[0];
  size_t at = 0, n = 0;
  double worst = 0, screened = 0;
  for (int k = s.firstIndex[2]; k <= s.lastIndex[2]; k++)
    for (int j = s.firstIndex[1]; j <= s.lastIndex[1]; j++)
      for (int i = s.firstIndex[0]; i <= s.lastIndex[0]; i++, at++) {
        const double r = std::hypot(i * s.gridStep[0], j * s.gridStep[1], k * s.gridStep[2]);
        if (r < 4 || r > 9) continue;
        const double debye = 561.0 / 80 * std::exp(-kappa * r) / r, coulomb = 561.0 / 80 / r;
        worst = std::max(worst, std::fabs(s.values[at] - debye) / debye);
        screened += s.values[at] / coulomb;
        n++;
      }
  ASSERT_GT(n, 1000u);
  EXPECT_LT(worst, 0.1);
  EXPECT_LT(screened / n, 0.5);  // e^(-kappa r) is 0.27 to 0.56 here
}

// The solve: the grid it leaves satisfies the finite-difference equations at
// every interior point (checked here from the dielectric grid and the
// charges, point by point), its faces hold the screened Coulomb sum of the
// charges, and it gets there in a few dozen cycles whatever the grid's size,
// with or without ions.
struct Case {
  float proteinDielectric, ionicStrength, scale;
  int margin;
};

TEST_F(PoissonTest, TheGridSatisfiesTheDifferenceEquationsAndItsFacesTheChargesSum) {
  const Case cases[] = {{4, 0, 2.0f, 24}, {2, 0.15f, 2.0f, 23}, {4, 0.05f, 1.5f, 20}, {80, 0, 3.0f, 17}};
  bool even = false, odd = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "dielectric " << c.proteinDielectric << ", ions " << c.ionicStrength
                                    << ", scale " << c.scale << ", margin " << c.margin);
    proteinDielectric = c.proteinDielectric;
    ionicStrength = c.ionicStrength;
    shownMessages.clear();
    ASSERT_EQ(MakeDielectricGrid(0, 0, c.scale, c.margin), 0);
    const MapSlot &s = mapSlots[0];
    const long sx = s.size[0], sy = s.size[1], sz = s.size[2], sxy = sx * sy;
    const size_t n = size_t(sxy * sz);
    for (int a = 0; a < 3; a++) (s.size[a] % 2 ? odd : even) = true;
    const std::vector<float> distance(s.values, s.values + n);
    std::vector<float> charge(n, 0.0f);
    std::vector<PointCharge> charges;
    LayerCharges(0, [](float) {}, &charges);
    ASSERT_EQ(charges.size(), 3u);
    for (const PointCharge &q : charges) {
      int32_t corner[3];
      SpreadChargeOnGrid(q.q, q.x * c.scale, q.y * c.scale, q.z * c.scale, 0, charge.data(), corner);
    }

    ASSERT_EQ(SolvePoissonBoltzmann(0, 0), 0);
    ASSERT_EQ(shownMessages.size(), 1u);
    int cycles = -1;
    ASSERT_EQ(sscanf(shownMessages[0].c_str(), "Converged. Iterations needed : (%d)", &cycles), 1)
        << shownMessages[0];
    EXPECT_LE(cycles, 40);
    const float *phi = s.values;

    // The faces: the charges' Coulomb sum in the solvent, screened by the ions.
    const double es = solventDielectric / kCoulombKT;
    const double kappa = 3.3 * std::sqrt(double(ionicStrength)) / std::sqrt(double(solventDielectric));
    const double h = 1.0 / c.scale;
    double worstFace = 0;
    for (long k = 0; k < sz; k++)
      for (long j = 0; j < sy; j++)
        for (long i = 0; i < sx; i++) {
          if (i && j && k && i < sx - 1 && j < sy - 1 && k < sz - 1) continue;
          double sum = 0, size = 0;  // size: the scale of rounding where the terms cancel
          for (const PointCharge &q : charges) {
            const double r = std::hypot(h * (i + s.firstIndex[0]) - q.x, h * (j + s.firstIndex[1]) - q.y,
                                        h * (k + s.firstIndex[2]) - q.z);
            sum += q.q / es * std::exp(-kappa * r) / r;
            size += std::fabs(q.q) / es * std::exp(-kappa * r) / r;
          }
          worstFace = std::max(worstFace, std::fabs(phi[k * sxy + j * sx + i] - sum) / size);
        }
    EXPECT_LT(worstFace, 1e-4);

    // Every interior point: sum over its six bonds of the bond's dielectric
    // (the protein's when the bond's midpoint is inside) times the
    // difference, plus the ions' response outside, equals 4 pi q / h.
    const double ep = proteinDielectric / kCoulombKT, debye = es * kappa * kappa * h * h;
    const long step[6] = {1, -1, sx, -sx, sxy, -sxy};
    double residual = 0, source = 0;
    for (long k = 1; k < sz - 1; k++)
      for (long j = 1; j < sy - 1; j++)
        for (long i = 1; i < sx - 1; i++) {
          const long at = k * sxy + j * sx + i;
          double flux = 0, known = 4 * M_PI * c.scale * charge[at];
          for (long d : step) {
            const double eps = distance[at] + distance[at + d] < 0 ? ep : es;
            flux += eps * (double(phi[at]) - phi[at + d]);
            const long ni = (at + d) % sx, nj = (at + d) / sx % sy, nk = (at + d) / sxy;
            if (!ni || !nj || !nk || ni == sx - 1 || nj == sy - 1 || nk == sz - 1) known += eps * phi[at + d];
          }
          const double p = phi[at];
          if (distance[at] > 0.1f) flux += debye * (p + p * p * p / 6 + std::pow(p, 5) / 120);
          const double r = flux - 4 * M_PI * c.scale * charge[at];
          residual += r * r;
          source += known * known;
        }
    EXPECT_LT(std::sqrt(residual / source), 1e-5);
  }
  EXPECT_TRUE(even && odd);  // both ways of halving a grid were taken
}

// A held button cancels the solve: -1, no answer shown, the message line
// cleared.
TEST_F(PoissonTest, AHeldButtonCancels) {
  ASSERT_EQ(MakeDielectricGrid(0, 0, 2.0f, 24), 0);
  HoldButtonToCancelProgress();
  EXPECT_EQ(SolvePoissonBoltzmann(0, 0), -1);
  HeadlessMouseUp(Point{0, 0});
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];
  EXPECT_EQ(messageLine[0], 0);
}

}  // namespace
