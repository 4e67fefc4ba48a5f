// The exhaustive search's residue energy against ComputeEnergy on the same
// prepared layer: every residue of il2, with the cut-off and without, to
// the last bit.
#include <gtest/gtest.h>

#include <vector>

#include "building/sidechainscore.h"
#include "forcefield/energydriver.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

TEST(SidechainScore, EveryResidueScoresAsComputeEnergyDoes) {
  ResetLayerState("sidechainscore");
  ASSERT_EQ(LoadForTest(FixturePath("il2.pdb")), 1);
  const double savedCutoff = neighbourCutoff;
  ASSERT_GT(neighbourCutoff, 0);
  ASSERT_EQ(0, PrepareEnergy(0));
  std::vector<CutoffSphere> spheres;
  MeasureCutoffSpheres(0, &spheres);
  const uint16_t flags = kEnergyLennardJones | kEnergyCoulomb | kEnergyCutoff;
  const Layer &L = layerTable[0];
  ASSERT_GT(L.groupCount, 120);
  int nonZero = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const float own = PreparedResidueEnergy(0, g, spheres);
    EXPECT_EQ(own, ComputeEnergy(0, g, uint16_t(g + 1), flags)) << "group " << g;
    nonZero += own != 0;
  }
  EXPECT_GT(nonZero, 120);
  // Without a cut-off every group before the residue takes part.
  neighbourCutoff = 0;
  for (uint16_t g : {0, 15, 60, 125})
    EXPECT_EQ(PreparedResidueEnergy(0, g, spheres), ComputeEnergy(0, g, uint16_t(g + 1), flags)) << "group " << g;
  neighbourCutoff = savedCutoff;
  RestoreAfterEnergy(0);
  CloseLoadedLayers();
}

}  // namespace
