// The rotamer library builder on the ubiquitin fixture: the library it
// writes is read by the loader, and every side chain it collected is given
// back by one of its rotamers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "HeadlessTest.h"
#include "building/rotamerbuild.h"
#include "building/rotamers.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"

namespace {

double SideChainRms(const Point3D *a, const Point3D *b, int n) {
  double sum = 0;
  for (int i = 0; i < n; i++) {
    Point3D d = Sub(a[i], b[i]);
    sum += d.x * d.x + d.y * d.y + d.z * d.z;
  }
  return std::sqrt(sum / n);
}

TEST(RotamerLibraryBuilder, BuildsALibraryTheLoaderReadsAndThatHoldsEverySideChain) {
  ResetForLoading();
  ASSERT_EQ(1, LoadAllModels(FixturePath("1ubq.pdb").c_str()));
  const float threshold = 0.5f;
  std::string path = ScratchFolder("rotamerbuild") + "/ROTOLIB.aa";
  ASSERT_EQ(0, BuildRotamerLibrary(0, threshold, 30, path.c_str()));
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  ASSERT_EQ(0, LoadRotamerLibrary());
  EXPECT_EQ(3, rotamerIndex['A' - 'A'].count);
  EXPECT_EQ(0, rotamerIndex['G' - 'A'].count);
  // Ubiquitin has seven lysines, in more than one conformation.
  EXPECT_GT(rotamerIndex['K' - 'A'].count, 1);
  const Layer &L = layerTable[0];
  int checked = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    Group *p = L.groups[g];
    const char c = char(p->code);
    if (c < 'A' || c > 'Y' || c == 'A' || c == 'G' || c == 'X') continue;
    const int side = RotamerPointsPerRotamer(c);
    if (p->atomCount != 4 + side) continue;
    ASSERT_GT(rotamerIndex[c - 'A'].count, 0) << c;
    std::vector<Point3D> own(GroupAtoms(p) + 4, GroupAtoms(p) + 4 + side);
    double best = 1e9;
    for (int k = 0; k < rotamerIndex[c - 'A'].count; k++) {
      ASSERT_EQ(0, PlaceRotamer(p, c, k));
      best = std::fmin(best, SideChainRms(GroupAtoms(p) + 4, own.data(), side));
    }
    std::copy(own.begin(), own.end(), GroupAtoms(p) + 4);
    // The library holds coordinates to 1e-6 A; the residue's own backbone
    // frame is the one it was collected on.
    EXPECT_LE(best, threshold + 1e-3) << c << p->number;
    checked++;
  }
  EXPECT_GT(checked, 50);
  FreeRotamerLibrary();
  CloseLoadedLayers();
}

TEST(RotamerLibraryBuilder, AFileThatCannotBeCreatedIsReported) {
  ResetForLoading();
  ASSERT_EQ(1, LoadAllModels(FixturePath("1ubq.pdb").c_str()));
  std::string path = ScratchFolder("rotamerbuild") + "/no/such/folder/ROTOLIB.aa";
  EXPECT_EQ(1, BuildRotamerLibrary(0, 0.5f, 30, path.c_str()));
  CloseLoadedLayers();
}

}  // namespace
