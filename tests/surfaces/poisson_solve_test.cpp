// The Poisson-Boltzmann solve: the grid it leaves satisfies the finite-
// difference equations at every interior point (checked here from the
// dielectric grid and the charges, point by point), its faces hold the
// screened Coulomb sum of the charges, and it gets there in a few dozen
// cycles whatever the grid's size, with or without ions.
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

class PoissonSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    FreeSlots();
    solventDielectric = 80;
    pbUpdateDisplay = 0;
    std::string folder = ScratchFolder("poisson_solve");
    // A small molecule of six spheres, charged at its surface and inside.
    const double at[6][3] = {{0, 0, 0}, {3, 1, 0}, {-1, 2.5, 1}, {1, -2, -1.5}, {-2.5, -1, 0.5}, {0.5, 0.5, 3}};
    std::string pdb;
    for (int a = 0; a < 6; a++) pdb += PdbAtom(true, a + 1, " C1 ", "LIG", 'A', a + 1, at[a][0], at[a][1], at[a][2]);
    WriteWholeFile(folder + "/m.pdb", pdb);
    ASSERT_EQ(LoadAllModels((folder + "/m.pdb").c_str()), 1);
    controlLayer = 0;
    const float q[6] = {-0.8f, 1.0f, 0.3f, 0.0f, -0.5f, 0.6f};
    for (int g = 0; g < 6; g++) layerTable[0].atomRecords[g][0].charge = q[g];
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    CloseLoadedLayers();
    FreeSlots();
  }
};

struct Case {
  float proteinDielectric, ionicStrength, scale;
  int margin;
};

TEST_F(PoissonSolve, TheGridSatisfiesTheDifferenceEquationsAndItsFacesTheChargesSum) {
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
    ASSERT_EQ(charges.size(), 5u);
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

}  // namespace
