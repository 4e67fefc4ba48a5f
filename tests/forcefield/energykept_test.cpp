// The non-bonded pass kept for the minimiser gives what the per-group walk
// gives: energies and every atom's force (the same pair terms, arranged for
// fewer operations and summed in another order, so to the last few bits),
// on ubiquitin (with its hydrogens and terminal groups) and on 1tii (two
// chains, waters left out as the force field leaves them, disulfides), also
// after the atoms moved and with one atom of a residue lost.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "forcefield/energydriver.h"
#include "forcefield/energypairs.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"

namespace {

struct Outcome {
  float total;
  std::vector<double> forces;
};

void ClearForces() {
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < AllAtoms(L.groups[g]); a++) L.atomRecords[g][a].force = {0, 0, 0};
}

Outcome Evaluate(uint16_t flags) {
  Layer &L = layerTable[0];
  ClearForces();
  Outcome o{ComputeEnergy(0, 0, L.groupCount, flags), {}};
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < AllAtoms(L.groups[g]); a++) {
      const Point3D &f = L.atomRecords[g][a].force;
      o.forces.insert(o.forces.end(), {f.x, f.y, f.z});
    }
  return o;
}

void ExpectSameForces(const std::vector<double> &fast, const std::vector<double> &walk) {
  ASSERT_EQ(fast.size(), walk.size());
  int differ = 0;
  for (size_t k = 0; k < walk.size(); k++)
    if (!(std::fabs(fast[k] - walk[k]) <= 1e-9 * (std::fabs(walk[k]) + 1))) differ++;
  EXPECT_EQ(differ, 0);
}

void Move(double by) {
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++)
    for (int a = 0; a < AllAtoms(L.groups[g]); a++) {
      Point3D &p = GroupAtoms(L.groups[g])[a];
      if (!IsMissing(p)) p = {p.x + by * ((g + a) % 3 - 1), p.y + by * (a % 2), p.z - by * (g % 2)};
    }
}

TEST(KeptNonBonded, SameEnergiesAndForcesAsThePerGroupWalk) {
  for (const char *file : {"1ubq.pdb", "1tii.pdb"}) {
    FreeForceField();
    const std::string folder = ResetLayerState("energykept");
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    ASSERT_GE(LoadAllModelsQuietly(FixturePath(file).c_str()), 1) << file;
    Layer &L = layerTable[0];
    ASSERT_EQ(PrepareEnergy(0), 0) << file;
    // A side-chain atom of the tenth group without a place: left out by both.
    GroupAtoms(L.groups[10])[L.groups[10]->atomCount - 1] = MissingPoint();
    for (uint16_t flags : {uint16_t(0x6F), uint16_t(0x2F)}) {
      KeptNonBonded kept;
      ASSERT_EQ(KeepNonBonded(0, flags, &kept), 0) << file;
      EXPECT_GT(kept.specials.size(), kept.group.size()) << file;
      for (double by : {0.0, 0.002}) {
        Move(by);
        keptNonBonded = nullptr;
        const Outcome walk = Evaluate(flags);
        keptNonBonded = &kept;
        const Outcome fast = Evaluate(flags);
        keptNonBonded = nullptr;
        EXPECT_NEAR(fast.total, walk.total, 1e-6 * std::fabs(walk.total)) << file << " " << flags;
        ExpectSameForces(fast.forces, walk.forces);
        EXPECT_NE(walk.total, 0) << file;
      }
      // An atom that lost its place since: the walk is used, and drops it.
      const Point3D keptPoint = GroupAtoms(L.groups[20])[1];
      GroupAtoms(L.groups[20])[1] = MissingPoint();
      keptNonBonded = nullptr;
      const Outcome walk = Evaluate(flags);
      keptNonBonded = &kept;
      const Outcome fast = Evaluate(flags);
      keptNonBonded = nullptr;
      EXPECT_NEAR(fast.total, walk.total, 1e-6 * std::fabs(walk.total)) << file;
      GroupAtoms(L.groups[20])[1] = keptPoint;
    }
    RestoreAfterEnergy(0);
    CloseLoadedLayers();
    FreeForceField();
  }
}

}  // namespace
