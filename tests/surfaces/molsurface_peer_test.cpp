// The molecular surface of ubiquitin (1ubq) against PyMOL's solvent-excluded
// surface (Debian's pymol): the area within 10 %, and the outer surface a
// closed mesh: every edge shared by exactly two of its triangles, which run
// along it in opposite directions (the volume by the divergence theorem
// relies on that winding).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/run_command.h"
#include "surfaces/cavities.h"
#include "surfaces/surface.h"

namespace {

TEST(MolSurfacePeer, UbiquitinAreaBesidePymolAndAClosedOuterSurface) {
  ResetForLoading();
  snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("molsurfacepeer").c_str());
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  surfaceQuality = 6;
  ASSERT_EQ(ComputeMolecularSurface(0), 0);
  Layer &L = layerTable[0];
  LabelSurfacePatches(0);
  L.cavities = static_cast<CavityRecord *>(calloc(size_t(L.cavityCount) + 1, sizeof(CavityRecord)));
  for (uint32_t r = 0; r <= L.cavityCount; r++) L.cavities[r].rank = uint16_t(r);
  ComputeCavityAreaVolume(0);
  const CavityRow outer = ListCavities(0).front();

  std::string out;
  ASSERT_EQ(RunCommand("/usr/bin/python3 " CELVANE_SOURCE_DIR "/tests/support/pymol_surface.py " +
                           FixturePath("1ubq.pdb") + " 1",
                       &out),
            0)
      << out;
  double pymolArea = 0;
  ASSERT_EQ(sscanf(out.substr(out.rfind("area ")).c_str(), "area %lf", &pymolArea), 1) << out;
  printf("1ubq outer surface: %.0f A^2 (volume %.0f A^3); PyMOL: %.0f A^2\n", outer.area, outer.volume, pymolArea);
  EXPECT_NEAR(outer.area, pymolArea, 0.1 * pymolArea) << "ours " << outer.area << ", PyMOL " << pymolArea;
  // Enclosed by the outer surface: about the protein's volume (some 10,000 A^3).
  EXPECT_GT(outer.volume, 8000);
  EXPECT_LT(outer.volume, 14000);

  std::map<std::pair<int32_t, int32_t>, int> edges, directed;
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    const SurfaceTriangle &tri = L.surfaceTriangles[t];
    if (tri.patch != outer.patch) continue;
    for (int k = 0; k < 3; k++) {
      int32_t a = tri.vertex[k], b = tri.vertex[(k + 1) % 3];
      edges[{std::min(a, b), std::max(a, b)}]++;
      directed[{a, b}]++;
    }
  }
  ASSERT_GT(edges.size(), 10000u);
  size_t open = 0, misdirected = 0;
  for (const auto &e : edges) open += e.second != 2;
  for (const auto &e : directed) misdirected += e.second != 1;
  EXPECT_EQ(open, 0u) << "of " << edges.size() << " edges";
  EXPECT_EQ(misdirected, 0u) << "of " << directed.size() << " directed edges";
  // No two vertices share a place: an edge left open is never a vertex the
  // sink failed to find again.
  std::map<std::tuple<long, long, long>, int> places;
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const float *p = L.surfaceVertices[v].position;
    ASSERT_EQ(places[std::make_tuple(std::lround(p[0] * 2e4), std::lround(p[1] * 2e4), std::lround(p[2] * 2e4))]++, 0) << v;
  }
  CloseLoadedLayers();
}

}  // namespace
