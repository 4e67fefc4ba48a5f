// Near and far planes hold the whole scene: a 400 A assembly turned and
// fitted with '=' is never cut by them (the slab is the user's cut).
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <string>
#include "display/glrender.h"
#include "display/gldraw.h"
#include "display/view.h"
#include "model/layers.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "synthetic.h"
#include "windows/windowslots.h"

namespace {

// Copies of ubiquitin on a 7 x 4 x 3 grid, 62 A apart (about 420 x 240 x 170 A),
// each copy's residues numbered from 100 times its index.
std::string TiledScene(const std::string &folder) {
  std::string path = folder + "/tiled.pdb";
  FILE *in = fopen(FixturePath("1ubq.pdb").c_str(), "r"), *out = fopen(path.c_str(), "w");
  std::vector<std::string> atoms;
  char line[128];
  while (fgets(line, sizeof line, in))
    if (strncmp(line, "ATOM  ", 6) == 0) atoms.push_back(line);
  fclose(in);
  int copy = 0;
  for (int i = 0; i < 7; i++)
    for (int j = 0; j < 4; j++)
      for (int k = 0; k < 3; k++, copy++)
        for (const std::string &a : atoms) {
          double x = atof(a.substr(30, 8).c_str()) + 62 * i, y = atof(a.substr(38, 8).c_str()) + 62 * j,
                 z = atof(a.substr(46, 8).c_str()) + 62 * k;
          int number = atoi(a.substr(22, 4).c_str()) + 100 * copy;
          fprintf(out, "%.22s%4d%.4s%8.3f%8.3f%8.3f%s", a.c_str(), number, a.c_str() + 26, x, y, z, a.c_str() + 54);
        }
  fputs("END\n", out);
  fclose(out);
  return path;
}

// Eye-space depth and window place of p under the view's matrices.
void Place(const Point3D &p, double *depth, double *wx, double *wy) {
  const ViewMatrices &v = viewMatrices;
  double in[4] = {p.x, p.y, p.z, 1}, eye[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 4; k++) eye[r] += v.modelView[k * 4 + r] * in[k];
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 4; k++) clip[r] += v.projection[k * 4 + r] * eye[k];
  *depth = -eye[2];
  *wx = (clip[0] / clip[3] + 1) / 2;
  *wy = (clip[1] / clip[3] + 1) / 2;
}

TEST(DepthRange, ATurnedAndFittedAssemblyLiesBetweenThePlanesAndInTheWindow) {
  std::string folder = ResetLayerState("depthrange");
  ASSERT_EQ(1, LoadForTest(TiledScene(folder)));
  layerTable[0].flags |= kLayerMovable | kLayerVisible;
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);  // counts as open; nothing is drawn
  viewWidth = 1024;
  viewHeight = 768;
  UpdatePerspective();
  CenterAndFitVisible();
  for (int turn = 0; turn < 3; turn++) {
    // A drag's turn, then '=' as the key runs it.
    SetRotationAndRotate(10, 30, 0, false);
    SetViewGL();
    CenterAndFitVisible();
    SetViewGL();
    const double *m = viewMatrices.projection;
    double zNear = m[14] / (m[10] - 1), zFar = m[14] / (m[10] + 1);
    const Layer &L = layerTable[0];
    int cut = 0, outside = 0, atoms = 0;
    for (uint32_t g = 0; g < L.groupCount; g++) {
      if (L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) continue;
      const Point3D &ca = GroupAtoms(L.groups[g])[1];
      if (IsMissing(ca)) continue;
      atoms++;
      double depth, wx, wy;
      Place(ca, &depth, &wx, &wy);
      if (!(depth > zNear && depth < zFar)) cut++;
      if (!(wx >= 0 && wx <= 1 && wy >= 0 && wy <= 1)) outside++;
    }
    EXPECT_EQ(84 * 76, atoms);
    EXPECT_EQ(0, cut) << "turn " << turn << ": near " << zNear << ", far " << zFar;
    EXPECT_EQ(0, outside) << "turn " << turn;
  }
  graphicWindowSlot.window = nullptr;
}

TEST(DepthRange, SmallSceneKeepsTheUsualPlanes) {
  std::string folder = ResetLayerState("depthrange-small");
  ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
  double eye[3] = {0, 0, 300}, zNear, zFar;
  SceneDepthRange(eye, &zNear, &zFar);
  EXPECT_EQ(10, zNear);
  EXPECT_EQ(1000, zFar);
}

}  // namespace
