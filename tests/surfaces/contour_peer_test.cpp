// Every contour vertex lies on the level: gemmi's trilinear interpolation of
// the same CCP4 map, at the vertex taken back into the map's frame, gives
// the level within 1e-4 of it, also after the owner layer has been turned
// and moved.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include "model/frames.h"
#include "display/scene.h"
#include "display/view.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/run_command.h"
#include "surfaces/contour.h"
#include "surfaces/mapread.h"

namespace {

void CheckVerticesOnLevel(const std::string &map, float level) {
  capturedContourTriangles.clear();
  renderTarget = kRenderCapture;
  ContourMap(level);
  ASSERT_GT(capturedContourTriangles.size(), 100u);
  UpdateLayerMatrix(0);
  const Layer &L = layerTable[0];
  std::string points = ScratchFolder("contourpeer") + "/points.txt";
  FILE *f = std::fopen(points.c_str(), "w");
  size_t written = 0;
  // Every seventh triangle keeps the check quick and still spread over the map.
  for (size_t i = 0; i < capturedContourTriangles.size(); i += 7)
    for (const Point3D &p : capturedContourTriangles[i].p) {
      Point3D q = ToFrame(p, &L.orientationInverse, L.orientationShift);
      std::fprintf(f, "%.9f %.9f %.9f\n", q.x, q.y, q.z);
      written++;
    }
  std::fclose(f);
  std::string script =
      "import sys, gemmi\n"
      "m = gemmi.read_ccp4_map(sys.argv[1]); m.setup(0.0)\n"
      "for line in open(sys.argv[2]):\n"
      "    x, y, z = map(float, line.split())\n"
      "    print(repr(m.grid.interpolate_value(gemmi.Position(x, y, z))))\n";
  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + map + "' '" + points + "'", &out)) << out;
  std::istringstream in(out);
  double v;
  size_t checked = 0, off = 0;
  while (in >> v) {
    checked++;
    if (std::fabs(v - level) > 1e-4 * std::fabs(level)) off++;
  }
  EXPECT_EQ(checked, written);
  EXPECT_EQ(off, 0u) << "of " << checked << " vertices";
}

TEST(ContourPeer, VerticesInterpolateToTheLevel) {
  ResetForLoading();
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  std::string map = FixturePath("maps/ubq.ccp4");
  ASSERT_EQ(0, LoadMapIntoSlot('4', map.c_str(), 0));
  currentMapSlot = 0;
  mapSlotCount = 1;
  mapSlots[0].displayMode = 0;  // the whole map
  const float level = mapSlots[0].sigma;
  {
    SCOPED_TRACE("as read");
    CheckVerticesOnLevel(map, level);
  }
  RotateLayerX(0, 0.7);
  RotateLayerY(0, -1.1);
  RotateLayerZ(0, 2.3);
  TranslateLayerX(0, 12.5);
  TranslateLayerZ(0, -7.25);
  {
    SCOPED_TRACE("turned and moved");
    CheckVerticesOnLevel(map, 2.0f * level);
  }
  std::free(mapSlots[0].values);
  mapSlots[0].values = nullptr;
  mapSlotCount = 0;
  CloseLoadedLayers();
}

}  // namespace
