// Tools > Compute Molecular Surface on the headless host: refused without a
// free map slot; otherwise computed in the file frame with the view held,
// the layer and the map slots left as they were, and coloured by the
// surface colour mode.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "model/frames.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/transform.h"
#include "shell/menus.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "surfaces/surface.h"
#include "windows/messages.h"

namespace {

class SurfaceCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("surfacecommand").c_str());
    for (MapSlot &m : mapSlots) free(m.values), m.values = nullptr;
    mapSlotCount = 0;
    ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
    controlLayer = 0;
    surfaceQuality = 1;
    shownMessages.clear();
    redrawFlags = 0;
  }
  void TearDown() override {
    for (MapSlot &m : mapSlots) free(m.values), m.values = nullptr;
    mapSlotCount = 0;
    CloseLoadedLayers();
  }
};

TEST_F(SurfaceCommand, RefusedWhileEveryMapSlotIsInUse) {
  mapSlotCount = kMapSlotCount;
  HandleToolsMenu(2);
  EXPECT_EQ(layerTable[0].surfaceVertices, nullptr);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "The molecular surface needs a free map slot. Close a map first");
  EXPECT_EQ(drawingBusy, 0);
  for (const MapSlot &m : mapSlots) EXPECT_EQ(m.values, nullptr);
}

TEST_F(SurfaceCommand, ComputedInTheFileFrameAndTheViewKept) {
  // The layer turned away from its file frame: the surface still hugs the
  // atoms as they are drawn.
  TransformLayersEuler(1u, Point3D{1, 2, 3}, Point3D{-4, 5, 0.5}, 0.7, -0.3, 1.1, false);
  const Point3D atomBefore = GroupAtoms(layerTable[0].groups[10])[1];
  mapSlotCount = 2;
  mapSlots[1].values = static_cast<float *>(calloc(8, sizeof(float)));  // a map in slot 1 stays
  float *kept = mapSlots[1].values;
  currentMapSlot = 1;
  surfaceColourMode = 1;
  HandleToolsMenu(2);
  const Layer &L = layerTable[0];
  ASSERT_NE(L.surfaceVertices, nullptr) << (shownMessages.empty() ? "" : shownMessages.back());
  EXPECT_GT(L.triangleCount, 1000u);
  EXPECT_EQ(redrawFlags & 0x43u, 0x43u);
  EXPECT_EQ(drawingBusy, 0);
  EXPECT_EQ(currentMapSlot, 0);
  EXPECT_EQ(mapSlotCount, 2);
  EXPECT_EQ(mapSlots[1].values, kept);
  EXPECT_EQ(mapSlots[2].values, nullptr);  // the grid's slot is free again
  const Point3D atomAfter = GroupAtoms(L.groups[10])[1];
  EXPECT_NEAR(atomAfter.x, atomBefore.x, 1e-6);
  EXPECT_NEAR(atomAfter.y, atomBefore.y, 1e-6);
  EXPECT_NEAR(atomAfter.z, atomBefore.z, 1e-6);
  // Vertices are in the file frame: mapped into the view they lie near their
  // own atom (its van der Waals radius plus a grid step or two).
  UpdateLayerMatrix(0);
  for (uint32_t v = 0; v < L.vertexCount; v += 97) {
    const SurfaceVertex &s = L.surfaceVertices[v];
    Point3D p = FromFrame(Point3D{s.position[0], s.position[1], s.position[2]}, &L.orientation, L.orientationShift);
    Point3D a = GroupAtoms(L.groups[s.group])[s.atom];
    double d = std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y) + (p.z - a.z) * (p.z - a.z));
    ASSERT_LT(d, 4.0) << v;
  }
  // By element: a vertex owned by an oxygen has the oxygen's colour.
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const SurfaceVertex &s = L.surfaceVertices[v];
    uint16_t e = L.atomRecords[s.group][s.atom].element;
    ASSERT_EQ(s.colourIndex, elementTable[e].colourIndex) << v;
  }
  EXPECT_EQ(L.cavities, nullptr);
}

// The old surface is dropped while the surface is built: by then the view is
// held (drawingBusy) and the layer is in its file frame.
uint8_t busyWhileBuilt;
bool fileFrameWhileBuilt;
TEST_F(SurfaceCommand, TheViewIsHeldWhileTheSurfaceIsBuilt) {
  TransformLayersEuler(1u, Point3D{1, 2, 3}, Point3D{-4, 5, 0.5}, 0.7, -0.3, 1.1, false);
  void (*saved)() = surfaceDiscardedHook;
  surfaceDiscardedHook = [] {
    busyWhileBuilt = drawingBusy;
    UpdateLayerMatrix(0);
    const FrameTransform &m = layerTable[0].orientation;
    fileFrameWhileBuilt = std::fabs(m.m[0][0] - 1) < 1e-9 && std::fabs(m.m[1][1] - 1) < 1e-9 && std::fabs(m.m[2][2] - 1) < 1e-9;
  };
  busyWhileBuilt = 0;
  fileFrameWhileBuilt = false;
  HandleToolsMenu(2);
  surfaceDiscardedHook = saved;
  EXPECT_EQ(busyWhileBuilt, 1);
  EXPECT_TRUE(fileFrameWhileBuilt);
  EXPECT_EQ(drawingBusy, 0);
}

TEST_F(SurfaceCommand, ByCavityMakesTheCavityTable) {
  surfaceColourMode = 0;
  HandleToolsMenu(2);
  const Layer &L = layerTable[0];
  ASSERT_NE(L.cavities, nullptr);
  float largest = 0;
  for (uint32_t r = 0; r <= L.cavityCount; r++) {
    EXPECT_GT(L.cavities[r].area, 0) << r;
    if (L.cavities[r].rank == 0) largest = L.cavities[r].area;
  }
  EXPECT_GT(largest, 3000);  // ubiquitin's outer surface
}

// A surface saved coloured by cavity holds minus its patch numbers where
// potentials go; reopened, it is coloured by its cavities again, not read as
// potentials.  A surface coloured by potential reopens with its potentials.
TEST_F(SurfaceCommand, ASavedSurfaceReopensAsItWasColoured) {
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);  // the shipped force field
  const std::string folder = ScratchFolder("surfacecommand_saved");
  for (uint16_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    const std::string path = folder + "/surface" + std::to_string(mode) + ".srf";
    surfaceColourMode = mode;
    electrostaticMethod = 0;
    HandleToolsMenu(2);
    const Layer &L = layerTable[0];
    ASSERT_NE(L.surfaceVertices, nullptr);
    const uint16_t cavities = L.cavityCount;
    std::vector<int32_t> colours;
    for (uint32_t v = 0; v < L.vertexCount; v++) colours.push_back(L.surfaceVertices[v].colourIndex);
    HeadlessAnswerFile(path.c_str());
    HandleSaveMenu(6);
    HeadlessAnswerFile(path.c_str());
    HandleOpenSurfaceMenu(1);
    ASSERT_EQ(L.vertexCount, colours.size());
    if (mode == 0) {
      EXPECT_EQ(L.cavityCount, cavities);
      EXPECT_NE(L.cavities, nullptr);
    }
    int differ = 0;
    for (uint32_t v = 0; v < L.vertexCount; v++) differ += L.surfaceVertices[v].colourIndex != colours[v];
    EXPECT_EQ(differ, 0) << "vertices coloured otherwise after reopening";
  }
}

// Coloured by potential, the command first completes the termini (an OXT
// after the chain's last residue, the N-terminal hydrogens) and builds the
// hydrogens, then the surface: the OXT atom has its share of the surface,
// and every index into the groups follows the groups that moved.  The other
// colourings add nothing.
TEST_F(SurfaceCommand, ByPotentialTheTerminiAndHydrogensComeFirst) {
  // Ubiquitin without the OXT its file gives Gly 76.
  const std::string path = ScratchFolder("surfacecommand_oxt") + "/1ubq-no-oxt.pdb";
  {
    FILE *in = fopen(FixturePath("1ubq.pdb").c_str(), "r"), *out = fopen(path.c_str(), "w");
    ASSERT_TRUE(in && out);
    char line[256];
    while (fgets(line, sizeof line, in))
      if (!(strncmp(line, "ATOM", 4) == 0 && strncmp(line + 12, " OXT", 4) == 0)) fputs(line, out);
    fclose(in);
    fclose(out);
  }
  CloseLoadedLayers();
  ASSERT_EQ(LoadAllModels(path.c_str()), 1);
  controlLayer = 0;
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);  // the shipped force field
  Layer &L = layerTable[0];
  int last = -1;
  for (int g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y') last = g;
  ASSERT_GT(last, 60);
  ASSERT_FALSE(Named(L.groups[last + 1 < L.groupCount ? last + 1 : last], "OXT"));
  struct Case {
    uint16_t mode;
    bool completed;
  } cases[] = {{1, false}, {0, false}, {2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    surfaceColourMode = c.mode;
    electrostaticMethod = 0;
    const uint16_t groups = L.groupCount;
    // The centre on residue 30 and an undo record of the centre move name
    // groups by index.
    centreLayer = previousCentreLayer = 0;
    centreGroup = previousCentreGroup = 30;
    const Group *centre = L.groups[30];
    undoKind = 7;
    redrawFlags = 0;
    HandleToolsMenu(2);
    ASSERT_NE(L.surfaceVertices, nullptr) << (shownMessages.empty() ? "" : shownMessages.back());
    if (!c.completed) {
      EXPECT_EQ(L.groupCount, groups);
      EXPECT_EQ(centreGroup, 30);
      continue;
    }
    // Met 1 gets its HHT group in front, the last residue its OXT after it.
    ASSERT_EQ(L.groupCount, groups + 2);
    EXPECT_TRUE(Named(L.groups[0], "HHT"));
    const int oxt = last + 2;
    ASSERT_TRUE(Named(L.groups[oxt], "OXT"));
    EXPECT_EQ(L.groups[centreGroup], centre);
    EXPECT_EQ(L.groups[previousCentreGroup], centre);
    EXPECT_EQ(undoKind, 7);
    EXPECT_GT(L.hydrogenCount, 100);
    EXPECT_EQ(redrawFlags & 0x67u, 0x67u);  // views, the Align window and Layers Infos
    // Every vertex lies by its own atom, the OXT's among them, and carries
    // the potential it is coloured by.
    int onOxt = 0, charged = 0;
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      const SurfaceVertex &s = L.surfaceVertices[v];
      ASSERT_LT(s.group, L.groupCount);
      ASSERT_LT(s.atom, L.groups[s.group]->atomCount);
      const Point3D a = GroupAtoms(L.groups[s.group])[s.atom];
      const double d = std::sqrt((s.position[0] - a.x) * (s.position[0] - a.x) + (s.position[1] - a.y) * (s.position[1] - a.y) +
                                 (s.position[2] - a.z) * (s.position[2] - a.z));
      ASSERT_LT(d, 4.0) << v << " of group " << s.group;
      onOxt += s.group == oxt;
      charged += s.potential != 0;
    }
    EXPECT_GT(onOxt, 5);
    EXPECT_GT(charged, int(L.vertexCount) / 2);
    // Once complete, the termini gain nothing more.
    HandleToolsMenu(2);
    EXPECT_EQ(L.groupCount, groups + 2);
  }
}

// Coloured by potential with Poisson-Boltzmann chosen, a new surface (made or
// read) is coloured by the Coulomb potential the potential command falls
// back to, after its message, never left black.
TEST_F(SurfaceCommand, ByPotentialWithPoissonBoltzmannChosenTheSurfaceIsColoured) {
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);  // the shipped force field
  const std::string folder = ScratchFolder("surfacecommand_pb");
  const Point3D a = GroupAtoms(layerTable[0].groups[10])[1];
  char args[160];
  snprintf(args, sizeof args, " 3 %.3f %.3f %.3f 3", a.x, a.y, a.z);
  ASSERT_EQ(system(("/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-surface-fixtures.py " + folder + args).c_str()), 0);
  for (int how = 0; how < 2; how++) {
    SCOPED_TRACE(how == 0 ? "Tools > Compute Molecular Surface" : "Open Surface > MSMS");
    surfaceColourMode = 2;
    electrostaticMethod = 1;
    shownMessages.clear();
    if (how == 0) {
      HandleToolsMenu(2);
    } else {
      HeadlessAnswerFile((folder + "/sphere.face").c_str());
      HandleOpenSurfaceMenu(2);
    }
    const Layer &L = layerTable[0];
    ASSERT_NE(L.surfaceVertices, nullptr);
    ASSERT_FALSE(shownMessages.empty());
    EXPECT_EQ(shownMessages[0], "Poisson-Boltzman not yet available. You have been switched to Coulomb");
    EXPECT_EQ(electrostaticMethod, 0);
    int coloured = 0;
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      const SurfaceVertex &s = L.surfaceVertices[v];
      ASSERT_EQ(s.colourIndex, ColourIndex(PotentialColour(s.potential))) << v;
      coloured += s.potential != 0;
    }
    EXPECT_GT(coloured, int(L.vertexCount) / 2);
  }
}

// File > Open Surface > MSMS and GRASP: the files our fixture tool writes (a
// sphere round ubiquitin's first atom), read into the current layer, every
// group's surface shown and the vertices given to atoms and coloured.
TEST_F(SurfaceCommand, OpenSurfaceReadsMsmsAndGraspFiles) {
  const std::string folder = ScratchFolder("surfacecommand_files");
  const Point3D a = GroupAtoms(layerTable[0].groups[0])[0];
  char args[160];
  snprintf(args, sizeof args, " 3 %.3f %.3f %.3f 1.6", a.x, a.y, a.z);
  ASSERT_EQ(system(("/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-surface-fixtures.py " + folder + args).c_str()), 0);
  surfaceColourMode = 1;
  HeadlessAnswerFile((folder + "/sphere.face").c_str());
  HandleOpenSurfaceMenu(2);
  const Layer &L = layerTable[0];
  ASSERT_EQ(L.vertexCount, 642u) << (shownMessages.empty() ? "" : shownMessages.back());
  EXPECT_EQ(L.triangleCount, 1280u);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();  // every vertex within 5 A of an atom
  for (int g = 0; g < L.groupCount; g++) ASSERT_NE(L.groups[g]->flags & kGroupMolSurface, 0u) << g;
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const SurfaceVertex &s = L.surfaceVertices[v];
    uint16_t e = L.atomRecords[s.group][s.atom].element;
    ASSERT_EQ(s.colourIndex, elementTable[e].colourIndex) << v;
  }
  EXPECT_EQ(redrawFlags & 0x43u, 0x43u);
  // GRASP: coloured by the potentials it holds (read on Yes).
  HeadlessAnswerFile((folder + "/sphere4.srf").c_str());
  HeadlessAnswerAlert(1);
  HandleOpenSurfaceMenu(3);
  ASSERT_EQ(L.vertexCount, 642u);
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const SurfaceVertex &s = L.surfaceVertices[v];
    ASSERT_EQ(s.potential, s.position[2]) << v;
    ASSERT_EQ(s.colourIndex, ColourIndex(PotentialColour(s.potential))) << v;
  }
}

}  // namespace
