// Surfaces of other programs: MSMS and GRASP files written by our fixture
// tool (tools/make-surface-fixtures.py: a sphere of 10242 vertices), damaged
// copies of them, vertices given to atoms and potentials laid on vertices.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/records.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "surfaces/surface.h"
#include "surfaces/surfaceimport.h"
#include "windows/messages.h"

namespace {

// The two counts belong together: a closed mesh of triangles with V vertices has 2V - 4 triangles,
// and 2 * 10242 - 4 = 20480. Change one with the other when the fixture's mesh changes.
constexpr uint32_t kSphereVertices = 10242, kSphereTriangles = 20480;

// The first face line of the MSMS face file: three vertex numbers from 1.
std::vector<int32_t> FirstFace();

// The fixtures, made once per test program.
const std::string &Fixtures() {
  // The empty string marks fixtures not yet made. The folder is set before the command runs, so a
  // failed run is reported once and not tried again by later tests.
  static std::string folder;
  if (folder.empty()) {
    folder = ScratchFolder("surfaceimport");
    // The numbers -3, 4 and 10 after 12.5 are what the tests below rely on: centre (12.5, -3, 4)
    // and radius 10.
    std::string command = "/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-surface-fixtures.py " + folder +
                          " 5 12.5 -3 4 10";
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a reference.
    EXPECT_EQ(system(command.c_str()), 0);
  }
  return folder;
}

// Gives the whole file as raw bytes, zeros included. A file that can't be opened gives an empty
// string, because the loop tests f before each read.
std::string ReadBytes(const std::string &path) {
  std::string b;
  FILE *f = fopen(path.c_str(), "rb");
  char buf[65536];
  for (size_t n; f && (n = fread(buf, 1, sizeof buf, f)) > 0;) b.append(buf, n);
  if (f) fclose(f);
  return b;
}

// Replaces what the path held before. Binary mode and the explicit length keep zero bytes and line
// ends as they are, which the GRASP copies need.
void WriteBytes(const std::string &path, const std::string &b) {
  FILE *f = fopen(path.c_str(), "wb");
  fwrite(b.data(), 1, b.size(), f);
  fclose(f);
}

std::vector<int32_t> FirstFace() {
  std::string face = ReadBytes(Fixtures() + "/sphere.face");
  size_t line = 0;
  // Each pass moves just past the next line end, so three passes skip the three header lines and
  // leave the offset at line four, the first face.
  for (int i = 0; i < 3; i++) line = face.find('\n', line) + 1;
  int a = 0, b = 0, c = 0;
  sscanf(face.c_str() + line, "%d %d %d", &a, &b, &c);
  return {a, b, c};
}

// Gives the triangle's vertex numbers counted from 1, so that the result compares directly with
// FirstFace: stored 0, 1, 2 becomes 1, 2, 3.
std::vector<int32_t> Triangle(const Layer &L, uint32_t t) {
  return {L.surfaceTriangles[t].vertex[0] + 1, L.surfaceTriangles[t].vertex[1] + 1, L.surfaceTriangles[t].vertex[2] + 1};
}

class SurfaceImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    folder = ScratchFolder("surfaceimport-case");
    // Two residues of one atom each: the first atom sits at the centre of the fixture sphere, the
    // second at the origin. The distances in the nearest-atom test depend on these places.
    std::string pdb = PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 12.5, -3, 4) + PdbAtom(true, 2, " O1 ", "LIG", 'A', 2, 0, 0, 0);
    std::string path = folder + "/m.pdb";
    WriteBytes(path, pdb);
    // A fatal failure here keeps the test body from running, so no test works on a layer 0 that
    // has no model.
    ASSERT_EQ(LoadAllModels(path.c_str()), 1);
    controlLayer = 0;
    // The tests count messages exactly, so anything shown while the model loaded must be gone
    // first.
    shownMessages.clear();
  }
  void TearDown() override { CloseLoadedLayers(); }
  std::string folder;
};

TEST_F(SurfaceImportTest, MsmsPairReadWithExactCounts) {
  ASSERT_EQ(ReadMsmsSurface(0, (Fixtures() + "/sphere.face").c_str()), 0);
  const Layer &L = layerTable[0];
  ASSERT_EQ(L.vertexCount, kSphereVertices);
  ASSERT_EQ(L.triangleCount, kSphereTriangles);
  EXPECT_TRUE(shownMessages.empty());
  // The vertex numbers of the file's faces count from 1, the triangles' from 0.
  EXPECT_EQ(Triangle(L, 0), FirstFace());
  // Every vertex must lie 10 from the centre, and its normal must point outwards: for a sphere the
  // normal's x is the x offset divided by the radius. Reading alone assigns no atoms, so group is
  // still 0.
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const SurfaceVertex &s = L.surfaceVertices[v];
    double d[3] = {s.position[0] - 12.5, s.position[1] + 3, s.position[2] - 4};
    ASSERT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 10, 0.01);
    ASSERT_NEAR(d[0] / 10, s.normal[0], 0.01);
    ASSERT_EQ(s.group, 0);
  }
}

TEST_F(SurfaceImportTest, MsmsVertexFileNames) {
  // protein.ver is tried first, then protein.vert.
  std::string vert = ReadBytes(Fixtures() + "/sphere.vert"), face = ReadBytes(Fixtures() + "/sphere.face");
  WriteBytes(folder + "/protein.face", face);
  // With only the face file in the folder the read fails, which shows that the vertex file's name
  // is derived from the face file's path.
  EXPECT_EQ(ReadMsmsSurface(0, (folder + "/protein.face").c_str()), 1);
  EXPECT_EQ(shownMessages.back(), "Can't open MSMS-VERTEX file. Please make sure file extensions are .face and .vert");
  WriteBytes(folder + "/protein.vert", vert);
  EXPECT_EQ(ReadMsmsSurface(0, (folder + "/protein.face").c_str()), 0);
  // A .ver file beside it wins; this one is no vertex file.
  WriteBytes(folder + "/protein.ver", "# not a vertex file\n\n1 1 1 1\n");
  // The valid .vert file is still there, yet the read fails: once a .ver file is found, its bad
  // content is final and there is no falling back to .vert.
  EXPECT_EQ(ReadMsmsSurface(0, (folder + "/protein.face").c_str()), 1);
  EXPECT_EQ(shownMessages.back(), "No valid MSMS-Vertex file !");
  EXPECT_EQ(layerTable[0].vertexCount, kSphereVertices);  // the surface read before stays
}

TEST_F(SurfaceImportTest, GraspThreeAndFourBlockFiles) {
  // Three blocks: no accessibles, no potentials, no question.
  ASSERT_EQ(ReadGraspSurface(0, (Fixtures() + "/sphere3.srf").c_str()), 0);
  // This reference names the table entry and not the vertex array, so it still serves after the
  // later reads have put other arrays into the layer.
  const Layer &L = layerTable[0];
  ASSERT_EQ(L.vertexCount, kSphereVertices);
  ASSERT_EQ(L.triangleCount, kSphereTriangles);
  EXPECT_TRUE(shownMessages.empty());
  // Used after both kinds of file, as the extra blocks must not shift positions, normals or
  // triangles. A failed ASSERT in here leaves only the lambda, and the test goes on.
  auto checkSphere = [&]() {
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      const SurfaceVertex &s = L.surfaceVertices[v];
      double d[3] = {s.position[0] - 12.5, s.position[1] + 3, s.position[2] - 4};
      ASSERT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 10, 1e-3);
      ASSERT_NEAR(d[2] / 10, s.normal[2], 1e-4);
    }
    EXPECT_EQ(Triangle(L, 0), FirstFace());
  };
  checkSphere();
  // Four blocks and potentials (z of each vertex): asked, then read on Yes.
  HeadlessAnswerAlert(1);
  ASSERT_EQ(ReadGraspSurface(0, (Fixtures() + "/sphere4.srf").c_str()), 0);
  ASSERT_EQ(L.vertexCount, kSphereVertices);
  checkSphere();
  ASSERT_EQ(shownMessages.size(), 1u);
  // The limits follow from the sphere: the potential is z, the centre's z is 4 and the radius 10,
  // so it runs from 4 - 10 = -6 to 4 + 10 = 14.
  EXPECT_EQ(shownMessages[0], "Note: This GRASP-File contains electrostatic potential. Min: -6.00 Max: 14.00  - Read it now?");
  for (uint32_t v = 0; v < L.vertexCount; v++) ASSERT_FLOAT_EQ(L.surfaceVertices[v].potential, L.surfaceVertices[v].position[2]);
  // No: the potentials stay 0.
  HeadlessAnswerAlert(2);
  ASSERT_EQ(ReadGraspSurface(0, (Fixtures() + "/sphere4.srf").c_str()), 0);
  // The previous read left potentials on this layer, so zeros here also show that answering No
  // does not carry the old values over.
  for (uint32_t v = 0; v < L.vertexCount; v++) ASSERT_EQ(L.surfaceVertices[v].potential, 0);
}

// A damaged file is refused before anything is allocated, and the surface
// the layer had stays.
TEST_F(SurfaceImportTest, DamagedFilesKeepTheOldSurface) {
  ASSERT_EQ(ReadGraspSurface(0, (Fixtures() + "/sphere3.srf").c_str()), 0);
  // Kept to compare addresses later: the same pointer means the old array was neither replaced nor
  // reallocated, which equal counts alone would not show.
  const SurfaceVertex *before = layerTable[0].surfaceVertices;
  std::string grasp = ReadBytes(Fixtures() + "/sphere3.srf");
  std::string msmsFace = ReadBytes(Fixtures() + "/sphere.face"), msmsVert = ReadBytes(Fixtures() + "/sphere.vert");
  std::string format3 = grasp, badIndex = grasp, manyVertices = grasp;
  // Eight characters replace eight, so nothing behind them moves and only the format differs.
  format3.replace(4, 8, "format=3");
  // The last triangle's third vertex number is past the vertex count.
  const size_t lastIndex = grasp.size() - 8;
  badIndex[lastIndex] = 0x7F;
  // Six digits replace six: the header now promises 999999 vertices while the data still holds
  // 10242. The file keeps its length, so the refusal has to come from comparing header and size.
  manyVertices.replace(268, 6, "999999");
  std::string shortFace = msmsFace.substr(0, msmsFace.size() / 2);
  std::string wrongFace = msmsFace;
  // The search text starts with a line end, which the + 1 leaves in place. The six-column number 1
  // becomes 99999, well past the 10242 vertices, and the columns after it stay aligned.
  wrongFace.replace(wrongFace.find("\n     1") + 1, 6, " 99999");
  struct Case {
    const char *name;
    std::string bytes;
    bool grasp;
    const char *message;
  } cases[] = {
      {"format3.srf", format3, true, "Sorry, file format not supported."},
      {"index.srf", badIndex, true, "This GRASP file names a vertex it does not hold."},
      {"count.srf", manyVertices, true, "This GRASP file is shorter than its header says."},
      {"short.face", shortFace, false, "This MSMS-FACE file is shorter than its header says."},
      {"wrong.face", wrongFace, false, "This MSMS-FACE file names a vertex its vertex file does not hold."},
  };
  for (const Case &c : cases) {
    std::string path = folder + "/" + c.name;
    WriteBytes(path, c.bytes);
    // An MSMS case needs a vertex file of the same base name; taking off five characters removes
    // ".face". The vertices are undamaged, so the message can only be about the faces.
    if (!c.grasp) WriteBytes(path.substr(0, path.size() - 5) + ".vert", msmsVert);
    shownMessages.clear();
    EXPECT_EQ(c.grasp ? ReadGraspSurface(0, path.c_str()) : ReadMsmsSurface(0, path.c_str()), 1) << c.name;
    ASSERT_EQ(shownMessages.size(), 1u) << c.name;
    EXPECT_EQ(shownMessages[0], c.message) << c.name;
    EXPECT_EQ(layerTable[0].surfaceVertices, before) << c.name;
    EXPECT_EQ(layerTable[0].vertexCount, kSphereVertices) << c.name;
  }
}

// Surfaces of n vertices at the given x, on layer 0 (atoms at (12.5,-3,4)
// and the origin).
void VerticesAt(const std::vector<double> &x) {
  // The layer's old surface has to go before its pointer and count are overwritten, as the tests
  // call this repeatedly.
  DiscardSurface(0);
  Layer &L = layerTable[0];
  L.vertexCount = uint32_t(x.size());
  // Zeroed memory leaves y and z at 0, so the vertices lie on the x axis and their distance to the
  // origin atom is simply |x|.
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(x.size(), sizeof(SurfaceVertex)));
  // Atom 7 does not exist in the two-atom model. It is a marker that shows whether
  // AssignSurfaceToAtoms wrote the field, even for a vertex that is too far away.
  for (size_t i = 0; i < x.size(); i++) L.surfaceVertices[i].position[0] = float(x[i]), L.surfaceVertices[i].atom = 7;
}

TEST_F(SurfaceImportTest, VerticesGoToTheNearestAtomWithinFiveAngstroms) {
  // The origin atom is the nearest for all three, at 4.99, 5.0 and 2.0. The other atom is over 11
  // away even from x = 2. The limit itself is excluded: 4.99 is assigned and 5.0 is not.
  VerticesAt({-4.99, -5.0, 2.0});
  EXPECT_EQ(AssignSurfaceToAtoms(0), 0);
  const Layer &L = layerTable[0];
  // Group 1 is the second residue, counted from 0, and atom 0 is the first atom within it, not
  // within the whole model.
  EXPECT_EQ(L.surfaceVertices[0].group, 1);
  EXPECT_EQ(L.surfaceVertices[0].atom, 0);
  EXPECT_EQ(L.surfaceVertices[1].group, 0);  // exactly 5 A: far
  EXPECT_EQ(L.surfaceVertices[1].atom, 0);
  EXPECT_EQ(L.surfaceVertices[2].group, 1);
  // Out of ten vertices, five far ones give the milder warning and six the stronger, so the step
  // between them lies just above half.
  struct Case {
    int far;
    const char *warning;
  } cases[] = {{0, nullptr},
               {5, "Warning: Parts of this surface do not cover the currently active molecule."},
               {6, "WARNING: This surface does probably not belong to the currently active molecule."}};
  for (const Case &c : cases) {
    std::vector<double> x(10, 1.0);
    // The far vertices are at least 50 from the origin; the others stay at x = 1, well within
    // reach of the origin atom.
    for (int i = 0; i < c.far; i++) x[size_t(i)] = -50.0 - i;
    VerticesAt(x);
    shownMessages.clear();
    EXPECT_EQ(AssignSurfaceToAtoms(0), 0);
    if (c.warning) {
      ASSERT_EQ(shownMessages.size(), 1u) << c.far;
      EXPECT_EQ(shownMessages[0], c.warning);
    } else {
      EXPECT_TRUE(shownMessages.empty());
    }
  }
}

TEST_F(SurfaceImportTest, PotentialOfTheNearestGridPoint) {
  MapSlot &s = mapSlots[1];
  s = MapSlot{};
  // Four points per axis, indices -2 to 1 at a step of 0.5, so the grid covers -1.0 to 0.5. The
  // size must equal last - first + 1, and 4 * 4 * 4 gives the 64 values.
  for (int i = 0; i < 3; i++) s.gridStep[i] = 0.5, s.firstIndex[i] = -2, s.lastIndex[i] = 1, s.size[i] = 4;
  s.values = static_cast<float *>(calloc(64, sizeof(float)));
  // The row of y = 0, z = 0 (indices 2, 2): values by x index -2 .. 1.
  for (int i = 0; i < 4; i++) s.values[(2 * 4 + 2) * 4 + i] = float(100 + i);
  EXPECT_EQ(MapPotentialToSurface(1, 0), 1);  // no surface yet
  // The index is floor(x / 0.5 + 0.5). For 0.2 that is floor(0.9) = 0, the third value of the row,
  // 102. The point 0.7 lies past the last grid point at 0.5 but still rounds to it.
  VerticesAt({-0.74, -0.76, 0.2, 0.7, -1.3, 9.0});
  EXPECT_EQ(MapPotentialToSurface(1, 0), 0);
  const SurfaceVertex *v = layerTable[0].surfaceVertices;
  EXPECT_EQ(v[0].potential, 101);  // floor(-1.48 + 0.5) = -1
  EXPECT_EQ(v[1].potential, 100);  // floor(-1.52 + 0.5) = -2
  EXPECT_EQ(v[2].potential, 102);
  EXPECT_EQ(v[3].potential, 103);  // floor(1.4 + 0.5) = 1
  EXPECT_EQ(v[4].potential, 0);    // -3: outside the grid
  EXPECT_EQ(v[5].potential, 0);
  // The slot is global and outlives the test, so the pointer is cleared along with the memory to
  // leave nothing dangling for later users of the slot.
  free(s.values);
  s.values = nullptr;
}

}  // namespace
