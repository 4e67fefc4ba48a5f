// The electrostatic potential of 1ubq against outside computations: the
// Coulomb grid and surface-vertex values of Tools > Compute Electrostatic
// Potential against a numpy direct sum over the program's own charges, and
// the Poisson-Boltzmann solver against APBS on the same charges and radii.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "HeadlessTest.h"
#include "model/frames.h"
#include "forcefield/forcefield.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/menus.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/run_command.h"
#include "surfaces/poisson.h"
#include "windows/messages.h"

namespace {

void FreeSlots() {
  for (MapSlot &m : mapSlots) free(m.values), m = MapSlot{};
  mapSlotCount = currentMapSlot = 0;
}

class ElectrostaticsPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    folder = ScratchFolder("electrostatics_peer");
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);  // the shipped force field
    FreeSlots();
    ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
    controlLayer = 0;
    surfaceQuality = 1;
    solventDielectric = 80;
    proteinDielectric = 4;
    ionicStrength = 0;
    electrostaticMethod = 0;
    usePartialCharges = 1;
    keepPotentialMap = 1;
    mapPotentialToSurface = 1;
    surfaceColourMode = 2;
    pbUpdateDisplay = 0;
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    FreeSlots();
    CloseLoadedLayers();
    FreeForceField();
  }
  // The layer's charged atoms in its file frame ("x y z q"); with radii the
  // PQR records APBS reads (heavy atoms with their van der Waals radius,
  // hydrogens with none, as the solver's dielectric grid has them).
  void WriteCharges(const std::string &path, bool pqr) {
    const Layer &L = layerTable[0];
    UpdateLayerMatrix(0);
    FILE *f = fopen(path.c_str(), "w");
    int serial = 1;
    for (uint16_t g = 0; g < L.groupCount; g++) {
      const Point3D *p = GroupAtoms(L.groups[g]);
      for (uint16_t a = 0; a < AllAtoms(L.groups[g]); a++) {
        const AtomRecord &r = L.atomRecords[g][a];
        if (IsMissing(p[a]) || (!pqr && r.charge == 0)) continue;
        Point3D q = ToFrame(p[a], &L.orientationInverse, L.orientationShift);
        const float x = float(q.x), y = float(q.y), z = float(q.z);
        const double radius = a < L.groups[g]->atomCount ? elementTable[r.element < kElementCount ? r.element : 0].vdwRadius : 0;
        if (pqr)
          fprintf(f, "ATOM  %5d  X   RES A%4d    %8.3f%8.3f%8.3f %8.5f %6.3f\n", serial++, g % 10000 + 1, x, y, z,
                  double(r.charge), radius);
        else
          fprintf(f, "%.9g %.9g %.9g %.9g\n", x, y, z, double(r.charge));
      }
    }
    fclose(f);
  }
  // A slot's grid: "first index x y z", "size x y z", "step" on one line
  // each into path + ".txt", the values (float32, x fastest) into path + ".bin".
  void WriteGrid(const std::string &path, unsigned short slot) {
    const MapSlot &s = mapSlots[slot];
    FILE *f = fopen((path + ".txt").c_str(), "w");
    fprintf(f, "%d %d %d\n%d %d %d\n%.17g\n", s.firstIndex[0], s.firstIndex[1], s.firstIndex[2], s.size[0],
            s.size[1], s.size[2], s.gridStep[0]);
    fclose(f);
    f = fopen((path + ".bin").c_str(), "wb");
    fwrite(s.values, sizeof(float), size_t(s.size[0]) * s.size[1] * s.size[2], f);
    fclose(f);
  }
  void WriteVertices(const std::string &path, float outward) {
    const Layer &L = layerTable[0];
    FILE *f = fopen(path.c_str(), "w");
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      const SurfaceVertex &sv = L.surfaceVertices[v];
      fprintf(f, "%.9g %.9g %.9g %.9g\n", sv.position[0] + outward * sv.normal[0],
              sv.position[1] + outward * sv.normal[1], sv.position[2] + outward * sv.normal[2], double(sv.potential));
    }
    fclose(f);
  }
  std::string folder;
};

TEST_F(ElectrostaticsPeer, CoulombGridAndVerticesEqualADirectSum) {
  HandleToolsMenu(2);  // the surface, coloured by the potential on its vertices
  ASSERT_NE(layerTable[0].surfaceVertices, nullptr);
  WriteVertices(folder + "/vertices.txt", 0);
  HeadlessAnswerDialog(1);  // OK in the Electrostatic Potential preferences
  HandleToolsMenu(3);
  ASSERT_EQ(mapSlotCount, 1);
  EXPECT_STREQ(mapSlots[0].name, "1ubq.pot");
  EXPECT_EQ(mapSlots[0].kind, 3);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];
  WriteCharges(folder + "/charges.txt", false);
  WriteGrid(folder + "/grid", 0);
  std::string out;
  const std::string script = CELVANE_SOURCE_DIR "/tests/surfaces/coulomb_peer.py";
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + script + " " + folder + " 80", &out), 0) << out;
  printf("%s", out.c_str());
}

TEST_F(ElectrostaticsPeer, PoissonBoltzmannAgreesWithApbs) {
  // The program's charges, from the same set-up the Coulomb command runs.
  mapPotentialToSurface = 1;
  keepPotentialMap = 0;
  HandleToolsMenu(2);
  ASSERT_NE(layerTable[0].surfaceVertices, nullptr);
  ResetHeadlessDialogs();
  ASSERT_EQ(MakeDielectricGrid(0, 0, 1.5f, 20), 0);
  ASSERT_EQ(SolvePoissonBoltzmann(0, 0), 0);
  ASSERT_FALSE(shownMessages.empty());
  printf("%s\n", shownMessages.back().c_str());  // converged, or kept after 2000 cycles
  // Points in the solvent 1.4 A off the molecular surface.
  WriteVertices(folder + "/points.txt", 1.4f);
  WriteGrid(folder + "/pb", 0);
  WriteCharges(folder + "/1ubq.pqr", true);
  std::string out;
  const std::string script = CELVANE_SOURCE_DIR "/tests/surfaces/apbs_peer.py";
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + script + " " + folder + " 4 80", &out), 0) << out;
  printf("%s", out.c_str());
}

}  // namespace
