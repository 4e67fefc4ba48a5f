// The molecular surface: the triangle sink and "tmpsrf.bin", the surface of
// small made-up molecules (one atom, a hollow shell), patch numbering against
// the plain pass-by-pass labelling, cavity areas and volumes.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "display/scene.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "surfaces/cavities.h"
#include "surfaces/contour.h"
#include "surfaces/cubecases.h"
#include "surfaces/surface.h"
#include "windows/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class MolSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    for (MapSlot &m : mapSlots) std::free(m.values), m.values = nullptr;
    mapSlotCount = 0;
    currentMapSlot = 0;
    folder = ScratchFolder("molsurface");
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
  }
  void TearDown() override {
    if (surfaceFile) fclose(surfaceFile), surfaceFile = nullptr;
    renderTarget = kRenderGL;
    FreeVertexLists();
    CloseLoadedLayers();
  }
  // The sink's per-group lists that a test filled (the builder frees them
  // when it gathers them).
  void FreeVertexLists() {
    for (int l = 0; l <= lastLayerIndex; l++)
      for (int g = 0; g < layerTable[l].groupCount; g++) {
        free(layerTable[l].groups[g]->surfaceVertexList);
        layerTable[l].groups[g]->surfaceVertexList = nullptr;
      }
  }
  // Loads a PDB text as layer 0 and makes it current.
  void Load(const std::string &pdb) {
    std::string path = folder + "/m.pdb";
    FILE *f = fopen(path.c_str(), "w");
    fputs(pdb.c_str(), f);
    fclose(f);
    ASSERT_EQ(LoadAllModels(path.c_str()), 1);
    controlLayer = 0;
  }
  // Groups of residues with one carbon each: enough groups for the sink.
  void LoadCarbons(int n) {
    std::string pdb;
    for (int i = 0; i < n; i++) pdb += PdbAtom(true, i + 1, " C1 ", "LIG", 'A', i + 1, 10.0 * i, 0, 0);
    Load(pdb);
  }
  std::vector<unsigned char> ReadFile(const std::string &path) {
    std::vector<unsigned char> b;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return b;
    unsigned char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
  }
  // The sink as the cube triangulator calls it: the three points into
  // cubeVertexList, then the contour sink with the surface target.
  void Emit(Point3D a, Point3D b, Point3D c) {
    cubeVertexList[0] = a, cubeVertexList[1] = b, cubeVertexList[2] = c;
    renderTarget = kRenderSurfaceFile;
    EmitContourTriangle(0, 1, 2);
  }
  // Every corner owned by (group, atom), the corners spread round the origin.
  void OwnAllCorners(int16_t group, uint8_t atom) {
    for (int k = 0; k < 8; k++) {
      cubeCornerOwners[k] = GridOwner{group, atom, 0};
      cubeCornerPoints[k] = {double(k), 100, 100};
    }
  }
  std::string folder;
};

TEST_F(MolSurfaceTest, TriangleRecordLayout) {
  LoadCarbons(3);
  std::string path = folder + "/tmpsrf.bin";
  surfaceFile = fopen(path.c_str(), "wb");
  // Corner 0 (slot 0) owned by group 2 atom 0 lies nearest every point;
  // the others belong to group 1.
  OwnAllCorners(1, 0);
  cubeCornerOwners[0] = GridOwner{2, 0, 0};
  cubeCornerPoints[0] = {0, 0, 0};
  cubeOrientationFlipped = 0;
  cubeCaseIndex = 77;
  Emit({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  cubeCaseIndex = 178;
  Emit({0, 1, 0}, {1, 0, 0}, {1, 1, 0});
  fclose(surfaceFile);
  surfaceFile = nullptr;
  std::vector<unsigned char> b = ReadFile(path);
  ASSERT_EQ(b.size(), 2 * kSurfaceRecordSize);
  EXPECT_EQ(layerTable[0].triangleCount, 2u);
  int32_t index[3];
  uint16_t group[3], caseIndex;
  float n[3];
  memcpy(index, &b[0], 12);
  memcpy(group, &b[12], 6);
  memcpy(n, &b[18], 12);
  memcpy(&caseIndex, &b[30], 2);
  EXPECT_EQ(std::vector<int32_t>(index, index + 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(std::vector<uint16_t>(group, group + 3), (std::vector<uint16_t>{2, 2, 2}));
  // (c - a) x (b - a) with the orientation clear: (0,1,0) x (1,0,0) = -z.
  EXPECT_FLOAT_EQ(n[0], 0);
  EXPECT_FLOAT_EQ(n[1], 0);
  EXPECT_FLOAT_EQ(n[2], -1);
  EXPECT_EQ(caseIndex, 77);
  // The second triangle shares two vertices with the first.
  memcpy(index, &b[32], 12);
  memcpy(&caseIndex, &b[62], 2);
  EXPECT_EQ(std::vector<int32_t>(index, index + 3), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(caseIndex, 178);
  const Group *g = layerTable[0].groups[2];
  ASSERT_EQ(g->firstSurfaceVertex, 4);
  // Shared vertices sum both unit normals; new entries name their owner.
  const SurfaceVertex &shared = g->surfaceVertexList[1];
  EXPECT_EQ(shared.group, 2);
  EXPECT_FLOAT_EQ(shared.normal[2], -2.0f);
  EXPECT_EQ(layerTable[0].groups[1]->surfaceVertexList, nullptr);
}

TEST_F(MolSurfaceTest, MergeToleranceAndDroppedTriangles) {
  struct Case {
    double apart;
    int32_t vertices;  // in the group list after two triangles
  } cases[] = {{3e-5, 4}, {4e-5, 5}, {0, 4}};
  for (const Case &c : cases) {
    LoadCarbons(1);
    OwnAllCorners(0, 0);
    surfaceFile = nullptr;
    Emit({1, 1, 1}, {2, 1, 1}, {1, 2, 1});
    Emit({2 + c.apart, 1, 1}, {1, 2, 1}, {2, 2, 1});
    EXPECT_EQ(layerTable[0].groups[0]->firstSurfaceVertex, c.vertices) << c.apart;
    EXPECT_EQ(layerTable[0].triangleCount, 2u);
    // Two identical points: dropped, nothing counted.
    Emit({5, 5, 5}, {5, 5, 5}, {6, 5, 5});
    EXPECT_EQ(layerTable[0].triangleCount, 2u);
    EXPECT_EQ(layerTable[0].groups[0]->firstSurfaceVertex, c.vertices);
    FreeVertexLists();
    CloseLoadedLayers();
  }
}

// Two points of a triangle that merge into one vertex (a crossing next to a
// corner right at the level) fold it onto an edge its neighbours share: it
// is dropped, or that edge would count three uses and one of no length.
TEST_F(MolSurfaceTest, ATriangleFoldedByMergingIsDropped) {
  LoadCarbons(1);
  OwnAllCorners(0, 0);
  cubeOrientationFlipped = 0;
  Emit({1, 1, 1}, {2, 1, 1}, {1, 2, 1});
  Emit({2, 1, 1}, {2 + 2e-5, 1, 1}, {1, 2, 1});
  EXPECT_EQ(layerTable[0].triangleCount, 1u);
  const Group *g = layerTable[0].groups[0];
  ASSERT_EQ(g->firstSurfaceVertex, 3);
  // Its normal is added to no vertex.
  EXPECT_FLOAT_EQ(g->surfaceVertexList[1].normal[2], -1.0f);
}

// Once a vertex list could not grow the sink writes nothing more; a
// triangle file that cannot be read back leaves the layer without surface.
TEST_F(MolSurfaceTest, StorageFailureMarkAndAMissingTriangleFile) {
  LoadCarbons(1);
  OwnAllCorners(0, 0);
  std::string path = folder + "/tmpsrf.bin";
  surfaceFile = fopen(path.c_str(), "wb");
  layerTable[0].triangleCount = kVertexStorageFailed;
  Emit({1, 1, 1}, {2, 1, 1}, {1, 2, 1});
  fclose(surfaceFile);
  surfaceFile = nullptr;
  EXPECT_EQ(layerTable[0].triangleCount, kVertexStorageFailed);
  EXPECT_TRUE(ReadFile(path).empty());
  EXPECT_EQ(layerTable[0].groups[0]->surfaceVertexList, nullptr);

  Layer &L = layerTable[0];
  L.vertexCount = 3;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(3, sizeof(SurfaceVertex)));
  L.triangleCount = 1;
  snprintf(pathBuffer, sizeof pathBuffer, "%s/none.bin", folder.c_str());
  shownMessages.clear();
  EXPECT_EQ(ReadSurfaceTriangles(0), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Cannot read temporary file"});
  EXPECT_EQ(L.surfaceVertices, nullptr);
  EXPECT_EQ(L.vertexCount, 0u);
  EXPECT_EQ(L.triangleCount, 0u);
  // A record naming a vertex past the group's list is refused the same way.
  L.vertexCount = 3;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(3, sizeof(SurfaceVertex)));
  L.triangleCount = 1;
  L.groups[0]->firstSurfaceVertex = 0;
  unsigned char record[kSurfaceRecordSize] = {};
  const int32_t index[3] = {0, 1, 3};
  memcpy(record, index, 12);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  FILE *f = fopen(path.c_str(), "wb");
  fwrite(record, 1, sizeof record, f);
  fclose(f);
  EXPECT_EQ(ReadSurfaceTriangles(0), 1);
  EXPECT_EQ(L.surfaceVertices, nullptr);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(MolSurfaceTest, OwnersTiesSecondGroupAndGrowth) {
  LoadCarbons(3);
  // Corner slots 0 and 1 equally near: the first examined owns the vertex.
  OwnAllCorners(0, 0);
  cubeCornerPoints[0] = {0, 0, 1}, cubeCornerOwners[0] = GridOwner{1, 0, 0};
  cubeCornerPoints[1] = {0, 0, -1}, cubeCornerOwners[1] = GridOwner{2, 0, 0};
  Emit({0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0});
  EXPECT_EQ(layerTable[0].groups[1]->firstSurfaceVertex, 3);
  EXPECT_EQ(layerTable[0].groups[2]->surfaceVertexList, nullptr);
  // Now group 2 is nearest, group 1 second: the vertex already in group 1's
  // list is found there.
  cubeCornerPoints[1] = {0, 0, -0.5};
  Emit({0, 0, 0}, {0.1, 0, 0}, {0.2, 0.2, 0});
  EXPECT_EQ(layerTable[0].groups[1]->firstSurfaceVertex, 3);
  EXPECT_EQ(layerTable[0].groups[2]->firstSurfaceVertex, 1);
  // Unowned corners are skipped; with none owned, group 0 takes the vertices.
  for (GridOwner &o : cubeCornerOwners) o.group = int16_t(-1);
  Emit({7, 7, 7}, {8, 7, 7}, {7, 8, 7});
  EXPECT_EQ(layerTable[0].groups[0]->firstSurfaceVertex, 3);
  // The 129th vertex of a group grows its list; the new normals start at zero.
  OwnAllCorners(0, 0);
  for (int i = 0; layerTable[0].groups[0]->firstSurfaceVertex < 129; i++)
    Emit({20.0 + i, 0, 0}, {20.0 + i, 1, 0}, {20.0 + i, 0, 1});
  const Group *g = layerTable[0].groups[0];
  EXPECT_EQ(g->firstSurfaceVertex, 129);
  for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(g->surfaceVertexList[255].normal[i], 0);
}

// ContourMap hands the sink the owners of the cube's corners in the order of
// the corner points (0 1 4 5 3 2 7 6).
TEST_F(MolSurfaceTest, CubeCornerOwnersFollowTheCornerOrder) {
  LoadCarbons(1);
  MapSlot &m = mapSlots[0];
  m = MapSlot{};
  for (int i = 0; i < 3; i++) {
    m.size[i] = 2, m.lastIndex[i] = 1, m.shownLast[i] = 1, m.intervals[i] = 10, m.gridStep[i] = 1;
    m.cell[i] = 10, m.cell[i + 3] = 90;
  }
  m.values = static_cast<float *>(calloc(8, sizeof(float)));
  m.values[0] = -1;  // one corner inside: one triangle
  std::vector<GridOwner> owners(8);
  for (int i = 0; i < 8; i++) owners[size_t(i)] = GridOwner{int16_t(0), uint8_t(10 + i), 0};
  surfaceGridOwners = owners.data();
  renderTarget = kRenderSurfaceFile;
  ContourMap(-0.5f);
  surfaceGridOwners = nullptr;
  for (int k = 0; k < 8; k++) {
    const uint8_t *st = kCubeCornerSteps[kCubeOwnerOrder[k]];
    EXPECT_EQ(cubeCornerOwners[k].atom, 10 + st[0] + 2 * st[1] + 4 * st[2]) << k;
  }
  EXPECT_EQ(layerTable[0].triangleCount, 1u);
  EXPECT_EQ(layerTable[0].groups[0]->surfaceVertexList[0].atom, 10);
  free(m.values);
  m.values = nullptr;
}

// Every edge of the patch's triangles is used by exactly two of them.
bool ClosedMesh(const Layer &L, uint16_t patch, std::string *why) {
  std::map<std::pair<int32_t, int32_t>, int> edges;
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    const SurfaceTriangle &tri = L.surfaceTriangles[t];
    if (tri.patch != patch) continue;
    for (int k = 0; k < 3; k++) {
      int32_t a = tri.vertex[k], b = tri.vertex[(k + 1) % 3];
      edges[{std::min(a, b), std::max(a, b)}]++;
    }
  }
  for (auto &e : edges)
    if (e.second != 2) {
      *why = "edge " + std::to_string(e.first.first) + "-" + std::to_string(e.first.second) + " used " +
             std::to_string(e.second) + " times";
      return false;
    }
  return !edges.empty();
}

// The cavity follow-up as the commands run it: patches, a cavity table,
// areas and volumes.
void Cavities(short layer) {
  Layer &L = layerTable[layer];
  LabelSurfacePatches(layer);
  free(L.cavities);
  L.cavities = static_cast<CavityRecord *>(calloc(size_t(L.cavityCount) + 1, sizeof(CavityRecord)));
  for (uint32_t r = 0; r <= L.cavityCount; r++) L.cavities[r].rank = uint16_t(r);
  ComputeCavityAreaVolume(layer);
}

// Every edge of the layer's triangles, as directed by each triangle's
// winding, is used once in each direction: the mesh is closed and wound
// alike throughout.
bool ClosedAndWoundAlike(const Layer &L, std::string *why) {
  std::map<std::pair<int32_t, int32_t>, int> directed;
  for (uint32_t t = 0; t < L.triangleCount; t++)
    for (int k = 0; k < 3; k++) directed[{L.surfaceTriangles[t].vertex[k], L.surfaceTriangles[t].vertex[(k + 1) % 3]}]++;
  for (const auto &e : directed) {
    auto back = directed.find({e.first.second, e.first.first});
    if (e.second != 1 || back == directed.end() || back->second != 1) {
      *why = "edge " + std::to_string(e.first.first) + "-" + std::to_string(e.first.second) + " used " +
             std::to_string(e.second) + " times, back " + std::to_string(back == directed.end() ? 0 : back->second);
      return false;
    }
  }
  return !directed.empty();
}

// A made-up field on an nx x ny x nz grid of 1 A steps in map slot 0, every
// point owned by group 0, contoured at level 0 as the surface is.
class SurfaceGrid {
 public:
  SurfaceGrid(int nx, int ny, int nz) : n{nx, ny, nz}, owners(size_t(nx) * ny * nz, GridOwner{0, 0, 0}) {
    MapSlot &m = mapSlots[0];
    m = MapSlot{};
    for (int i = 0; i < 3; i++) {
      m.size[i] = n[i], m.lastIndex[i] = n[i] - 1, m.shownLast[i] = n[i] - 1, m.intervals[i] = 10, m.gridStep[i] = 1;
      m.cell[i] = 10, m.cell[i + 3] = 90;
    }
    m.values = static_cast<float *>(malloc(owners.size() * sizeof(float)));
    for (size_t i = 0; i < owners.size(); i++) m.values[i] = 1;
  }
  ~SurfaceGrid() {
    free(mapSlots[0].values);
    mapSlots[0].values = nullptr;
  }
  float &At(int x, int y, int z) { return mapSlots[0].values[(size_t(z) * n[1] + y) * n[0] + x]; }
  short Contour() {
    surfaceGridOwners = owners.data();
    short result = ContourSurfaceGrid(0, 0.0f);
    surfaceGridOwners = nullptr;
    return result;
  }
  int n[3];
  std::vector<GridOwner> owners;
};

// A face whose corners alternate above and below the level is settled by
// its own four values (the saddle of the bilinear interpolant against the
// level), alike in both cubes that share it, so the mesh closes.
TEST_F(MolSurfaceTest, AmbiguousFacesCloseTheMesh) {
  for (uint16_t quality : {1, 2}) {  // the polygons as fans, and split round their centres
    SCOPED_TRACE(quality);
    surfaceQuality = quality;
    LoadCarbons(1);
    SurfaceGrid grid(8, 4, 3);
    // The face between the cubes below and above z = 1 at x 1..2: the saddle
    // lies below the level, so the two points below meet across it; at x
    // 5..6 the points above are strong, the saddle lies above, and the
    // points below stay apart.
    grid.At(1, 1, 1) = grid.At(2, 2, 1) = -1, grid.At(2, 1, 1) = grid.At(1, 2, 1) = 0.2f;
    grid.At(5, 1, 1) = grid.At(6, 2, 1) = -1, grid.At(6, 1, 1) = grid.At(5, 2, 1) = 5;
    ASSERT_EQ(grid.Contour(), 0) << (shownMessages.empty() ? "" : shownMessages.back());
    Layer &L = layerTable[0];
    std::string why;
    EXPECT_TRUE(ClosedAndWoundAlike(L, &why)) << why;
    Cavities(0);
    ASSERT_EQ(L.cavityCount + 1, 3);
    // Each patch wraps points below the level with its right-handed
    // normals facing out: a positive signed volume.
    std::vector<double> signedVolume(3, 0);
    for (uint32_t t = 0; t < L.triangleCount; t++) {
      const float *a = L.surfaceVertices[L.surfaceTriangles[t].vertex[0]].position,
                  *b = L.surfaceVertices[L.surfaceTriangles[t].vertex[1]].position,
                  *c = L.surfaceVertices[L.surfaceTriangles[t].vertex[2]].position;
      signedVolume[L.surfaceTriangles[t].patch] += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                                                    a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
    }
    for (int p = 0; p < 3; p++) EXPECT_GT(signedVolume[size_t(p)], 0.05) << p;
    // The joined pair is one patch reaching from x 1 to 2, the others each
    // wrap one point.
    int joined = 0;
    for (const CavityRow &row : ListCavities(0)) {
      float lo = 99, hi = -99;
      for (uint32_t t = 0; t < L.triangleCount; t++)
        if (L.surfaceTriangles[t].patch == row.patch)
          for (int32_t v : L.surfaceTriangles[t].vertex) {
            lo = std::min(lo, L.surfaceVertices[v].position[0]);
            hi = std::max(hi, L.surfaceVertices[v].position[0]);
          }
      if (lo < 1 && hi > 2) joined++;
      else EXPECT_LT(hi - lo, 1.0f) << row.patch;
    }
    EXPECT_EQ(joined, 1);
    CloseLoadedLayers();
  }
}

// A seeded random field: every kind of cube, ambiguous faces settled both
// ways, and still a closed mesh wound alike.
TEST_F(MolSurfaceTest, RandomFieldGivesAClosedMesh) {
  for (uint16_t quality : {1, 2}) {
    SCOPED_TRACE(quality);
    surfaceQuality = quality;
    LoadCarbons(1);
    SurfaceGrid grid(12, 11, 10);
    uint32_t seed = 12345;
    for (int z = 1; z < 9; z++)
      for (int y = 1; y < 10; y++)
        for (int x = 1; x < 11; x++) {
          seed = seed * 1664525u + 1013904223u;
          grid.At(x, y, z) = float(seed >> 8) / float(1u << 24) * 2 - 1;
        }
    ASSERT_EQ(grid.Contour(), 0);
    EXPECT_GT(layerTable[0].triangleCount, 2000u);
    std::string why;
    EXPECT_TRUE(ClosedAndWoundAlike(layerTable[0], &why)) << why;
    CloseLoadedLayers();
  }
}

// Ubiquitin at every quality: the outer surface is closed and wound alike
// (the coarse grid of quality 0, the fans of the odd qualities and the rings
// of the even ones alike).
TEST_F(MolSurfaceTest, UbiquitinOuterSurfaceClosedAtEveryQuality) {
  ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  for (uint16_t quality = 0; quality <= 6; quality++) {
    SCOPED_TRACE(quality);
    surfaceQuality = quality;
    ASSERT_EQ(ComputeMolecularSurface(0), 0);
    Layer &L = layerTable[0];
    Cavities(0);
    const uint16_t outer = ListCavities(0).front().patch;
    std::map<std::pair<int32_t, int32_t>, int> directed;
    for (uint32_t t = 0; t < L.triangleCount; t++)
      if (L.surfaceTriangles[t].patch == outer)
        for (int k = 0; k < 3; k++) directed[{L.surfaceTriangles[t].vertex[k], L.surfaceTriangles[t].vertex[(k + 1) % 3]}]++;
    size_t bad = 0;
    for (const auto &e : directed) {
      auto back = directed.find({e.first.second, e.first.first});
      bad += e.second != 1 || back == directed.end() || back->second != 1;
    }
    EXPECT_GT(directed.size(), 3000u);
    EXPECT_EQ(bad, 0u) << "of " << directed.size() << " directed edges, " << L.triangleCount << " triangles";
  }
}

TEST_F(MolSurfaceTest, SingleAtomSphereAtTheFinestQuality) {
  Load(PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 3.3, -2.1, 0.7));
  surfaceQuality = 6;
  ASSERT_EQ(ComputeMolecularSurface(0), 0) << (shownMessages.empty() ? "" : shownMessages.back());
  const Layer &L = layerTable[0];
  ASSERT_GT(L.triangleCount, 100u);
  EXPECT_EQ(mapSlots[0].values, nullptr);  // the grid's slot is free again
  EXPECT_EQ(surfaceGridOwners, nullptr);
  EXPECT_NE(L.groups[0]->flags & kGroupMolSurface, 0u);
  Cavities(0);
  EXPECT_EQ(L.cavityCount, 0);
  const double r = 1.7 + 0.01;
  EXPECT_NEAR(L.cavities[0].area, 4 * kPi * r * r, 0.03 * 4 * kPi * r * r);
  EXPECT_NEAR(L.cavities[0].volume, 4.0 / 3 * kPi * r * r * r, 0.05 * 4.0 / 3 * kPi * r * r * r);
  std::string why;
  EXPECT_TRUE(ClosedMesh(L, 0, &why)) << why;
  // Every vertex lies on the sphere, its unit normal pointing out.
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const SurfaceVertex &s = L.surfaceVertices[v];
    double d[3] = {s.position[0] - 3.3, s.position[1] + 2.1, s.position[2] - 0.7};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    ASSERT_NEAR(len, r, 0.1);
    ASSERT_GT((d[0] * s.normal[0] + d[1] * s.normal[1] + d[2] * s.normal[2]) / len, 0.8);
  }
  // "tmpsrf.bin" is gone once read.
  EXPECT_NE(access((folder + "/tmpsrf.bin").c_str(), F_OK), 0);
}

// Carbons on a sphere of radius R, too close for the probe to pass: an
// outer surface and the cavity inside.
std::string HollowShell(double R, double spacing) {
  std::string pdb;
  int serial = 1;
  const int rings = int(kPi * R / spacing);
  for (int i = 0; i <= rings; i++) {
    double theta = kPi * i / rings;
    int around = std::max(1, int(2 * kPi * R * std::sin(theta) / spacing + 0.5));
    for (int j = 0; j < around; j++, serial++) {
      double phi = 2 * kPi * j / around;
      pdb += PdbAtom(true, serial, " C1 ", "SHL", 'A', 1 + serial / 20, R * std::sin(theta) * std::cos(phi),
                     R * std::sin(theta) * std::sin(phi), R * std::cos(theta));
    }
  }
  return pdb;
}

TEST_F(MolSurfaceTest, HollowShellGivesTwoRankedPatches) {
  Load(HollowShell(9.0, 1.2));
  surfaceQuality = 4;
  ASSERT_EQ(ComputeMolecularSurface(0), 0);
  const Layer &L = layerTable[0];
  Cavities(0);
  ASSERT_EQ(L.cavityCount, 1);
  std::vector<CavityRow> rows = ListCavities(0);
  ASSERT_EQ(rows.size(), 2u);
  // Rank 0 is the outer surface, the larger one, whatever its number.
  EXPECT_GT(rows[0].area, rows[1].area);
  const double outer = 9.0 + 1.7, inner = 9.0 - 1.7;
  EXPECT_NEAR(rows[0].area, 4 * kPi * outer * outer, 0.1 * 4 * kPi * outer * outer);
  EXPECT_NEAR(rows[1].area, 4 * kPi * inner * inner, 0.15 * 4 * kPi * inner * inner);
  // Volumes enclosed by each patch, measured the same wherever it lies.
  EXPECT_NEAR(rows[1].volume, 4.0 / 3 * kPi * inner * inner * inner, 0.2 * 4.0 / 3 * kPi * inner * inner * inner);
  EXPECT_GT(rows[0].volume, rows[1].volume);
  for (const CavityRow &row : rows) {
    std::string why;
    EXPECT_TRUE(ClosedMesh(L, row.patch, &why)) << row.patch << ": " << why;
  }
}

TEST_F(MolSurfaceTest, QualityTableAndCoarseAxis) {
  Load(PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 0, 0, 0) + PdbAtom(true, 2, " C1 ", "LIG", 'A', 2, 0, 0, 9));
  struct Case {
    uint16_t quality;
    bool coarse;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {7, false}};
  for (const Case &c : cases) {
    surfaceQuality = c.quality;
    ASSERT_EQ(ComputeMolecularSurface(0), 0) << c.quality;
    EXPECT_GT(layerTable[0].triangleCount, 10u) << c.quality;
    EXPECT_EQ(mapSlots[0].coarseZ, 0);  // flags of the slot restored
  }
}

// The triangles go through a private file of their own: a link planted
// under the old fixed name (or a file another program writes there) is
// neither written through nor removed, and no temporary file is left.
TEST_F(MolSurfaceTest, TheTriangleFileIsPrivateAndGoesOnceRead) {
  Load(PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 0, 0, 0));
  surfaceQuality = 1;
  const std::string victim = ScratchFolder("molsurface-victim") + "/victim.txt";
  WriteWholeFile(victim, "not to be written\n");
  const std::string planted = folder + "/tmpsrf.bin";
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  ASSERT_EQ(ComputeMolecularSurface(0), 0) << (shownMessages.empty() ? "" : shownMessages.back());
  EXPECT_GT(layerTable[0].triangleCount, 10u);
  EXPECT_EQ(ReadWholeFile(victim), "not to be written\n");
  struct stat st;
  ASSERT_EQ(lstat(planted.c_str(), &st), 0) << "the planted link was removed";
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  unlink(planted.c_str());
  DIR *d = opendir(folder.c_str());
  ASSERT_NE(d, nullptr);
  while (struct dirent *e = readdir(d)) EXPECT_EQ(strstr(e->d_name, "tmpsrf"), nullptr) << e->d_name;
  closedir(d);
}

// A held button cancels the grid passes: no surface, the slot free, the
// old surface gone.  A slot past the six is never written.
TEST_F(MolSurfaceTest, CancelledOrWithoutASlotNothingIsKept) {
  Load(PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 0, 0, 0));
  surfaceQuality = 1;
  ASSERT_EQ(ComputeMolecularSurface(0), 0);
  HoldButtonToCancelProgress();
  EXPECT_EQ(ComputeMolecularSurface(0), 1);
  HeadlessMouseUp(Point{0, 0});
  EXPECT_EQ(layerTable[0].surfaceVertices, nullptr);
  EXPECT_EQ(layerTable[0].triangleCount, 0u);
  EXPECT_EQ(mapSlots[0].values, nullptr);
  EXPECT_EQ(surfaceGridOwners, nullptr);
  EXPECT_NE(access((folder + "/tmpsrf.bin").c_str(), F_OK), 0);
  currentMapSlot = kMapSlotCount;
  EXPECT_EQ(ComputeMolecularSurface(0), 1);
  currentMapSlot = 0;
}

// Solvent never contributes; with "Ignore Selected Residues" a selected
// group leaves no surface of its own.
TEST_F(MolSurfaceTest, SolventAndIgnoredSelection) {
  loadIgnoreSolvent = 0;
  Load(PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 0, 0, 0) + PdbAtom(true, 2, " O  ", "HOH", 'A', 2, 20, 0, 0) +
       PdbAtom(true, 3, " C1 ", "LIG", 'A', 3, 0, 20, 0));
  surfaceQuality = 1;
  ASSERT_EQ(layerTable[0].groupCount, 3);
  ASSERT_NE(layerTable[0].groups[1]->flags & kGroupSolvent, 0u);
  layerTable[0].groups[2]->flags |= kGroupSelected;
  surfaceIgnoreSelected = 1;
  ASSERT_EQ(ComputeMolecularSurface(0), 0);
  Cavities(0);
  EXPECT_EQ(layerTable[0].cavityCount, 0);
  for (uint32_t v = 0; v < layerTable[0].vertexCount; v++) ASSERT_EQ(layerTable[0].surfaceVertices[v].group, 0);
  EXPECT_EQ(layerTable[0].groups[1]->flags & kGroupMolSurface, 0u);
  surfaceIgnoreSelected = 0;
}

// ---- Patches -----------------------------------------------------------------

// The labelling the patches are defined by: passes over the triangles until
// none changes a label, then numbering in vertex order with small patches
// merged (a small patch with no neighbour near keeps its own number).  Slow;
// small meshes only.
void ReferenceLabels(Layer &L, std::vector<float> *label, std::vector<uint16_t> *patch, int *highest) {
  std::vector<float> lab(L.vertexCount, 0);
  auto relabel = [&](float from, float to) {
    for (float &x : lab)
      if (x == from) x = to;
  };
  float next = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (uint32_t t = 0; t < L.triangleCount; t++) {
      const int32_t *v = L.surfaceTriangles[t].vertex;
      float a = lab[size_t(v[0])], b = lab[size_t(v[1])], c = lab[size_t(v[2])];
      if (a == b && b == c) {
        if (a == 0) lab[size_t(v[0])] = lab[size_t(v[1])] = lab[size_t(v[2])] = next++, changed = true;
      } else if (a == b || a == c || b == c) {
        float p = a == b ? a : a == c ? a : b, o = a == b ? c : a == c ? b : a;
        float to = p == 0 ? o : p;
        if (p != 0 && o != 0) relabel(o, p);
        lab[size_t(v[0])] = lab[size_t(v[1])] = lab[size_t(v[2])] = to;
        changed = true;
      } else if (a == 0) {
        lab[size_t(v[0])] = b, relabel(c, b);
      } else if (b == 0) {
        lab[size_t(v[1])] = a, relabel(c, a);
      } else if (c == 0) {
        lab[size_t(v[2])] = a, relabel(b, a);
      } else {
        relabel(b, a), relabel(c, a);
      }
    }
  }
  float N = 0;
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    if (!(lab[v] > 0)) continue;
    float l = lab[v];
    relabel(l, N);
    size_t count = size_t(std::count(lab.begin(), lab.end(), N));
    if (count <= 7) {
      bool merged = false;
      for (uint32_t i = 0; i < L.vertexCount && !merged; i++) {
        if (lab[i] != N) continue;
        for (uint32_t j = 0; j < L.vertexCount && !merged; j++) {
          if (lab[j] == N) continue;
          const float *p = L.surfaceVertices[i].position, *q = L.surfaceVertices[j].position;
          float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
          if (dx * dx + dy * dy + dz * dz < 0.01f) relabel(N, lab[j]), merged = true;
        }
      }
      if (!merged) N -= 1;
    } else {
      N -= 1;
    }
  }
  *label = lab;
  patch->clear();
  for (uint32_t t = 0; t < L.triangleCount; t++) patch->push_back(uint16_t(-lab[size_t(L.surfaceTriangles[t].vertex[0])]));
  *highest = int(-(N + 1));
}

// A made-up surface: fans of n vertices around a centre, each a patch.
struct FanMesh {
  std::vector<SurfaceVertex> v;
  std::vector<SurfaceTriangle> t;
  void Fan(double x, double y, int n, double radius = 1.0) {
    int32_t centre = int32_t(v.size());
    v.push_back(Vertex(x, y));
    for (int i = 0; i < n - 1; i++)
      v.push_back(Vertex(x + radius * std::cos(2 * kPi * i / (n - 1)), y + radius * std::sin(2 * kPi * i / (n - 1))));
    for (int i = 0; i < n - 1; i++) t.push_back({{centre, centre + 1 + i, centre + 1 + (i + 1) % (n - 1)}, 0});
  }
  static SurfaceVertex Vertex(double x, double y) {
    SurfaceVertex s = {};
    s.position[0] = float(x), s.position[1] = float(y);
    return s;
  }
  void Into(Layer &L) {
    DiscardSurface(0);
    L.surfaceVertices = static_cast<SurfaceVertex *>(malloc(v.size() * sizeof(SurfaceVertex)));
    memcpy(L.surfaceVertices, v.data(), v.size() * sizeof(SurfaceVertex));
    L.surfaceTriangles = static_cast<SurfaceTriangle *>(malloc(t.size() * sizeof(SurfaceTriangle)));
    memcpy(L.surfaceTriangles, t.data(), t.size() * sizeof(SurfaceTriangle));
    L.vertexCount = uint32_t(v.size());
    L.triangleCount = uint32_t(t.size());
  }
};

void ExpectSameLabelsAsReference(Layer &L, const char *what) {
  std::vector<float> label;
  std::vector<uint16_t> patch;
  int highest = 0;
  ReferenceLabels(L, &label, &patch, &highest);
  LabelSurfacePatches(0);
  EXPECT_EQ(L.cavityCount, std::max(highest, 0)) << what;
  for (uint32_t t = 0; t < L.triangleCount; t++) ASSERT_EQ(L.surfaceTriangles[t].patch, patch[t]) << what << " triangle " << t;
  for (uint32_t v = 0; v < L.vertexCount; v++) ASSERT_EQ(L.surfaceVertices[v].potential, label[v]) << what << " vertex " << v;
}

TEST_F(MolSurfaceTest, SmallPatchesJoinANeighbourWithinATenthOfAnAngstrom) {
  LoadCarbons(1);
  struct Case {
    int smallVertices;
    double gap;
    int patches;
  } cases[] = {{7, 0.05, 1}, {8, 0.05, 2}, {7, 0.2, 2}};
  for (const Case &c : cases) {
    FanMesh m;
    m.Fan(0, 0, 10);
    m.Fan(1 + c.gap + 1, 0, c.smallVertices);  // its vertex at angle pi lies gap from the first fan's rim
    if (c.smallVertices == 7) {
      // a hexagon rim has no vertex at angle pi: put the centre there instead
      m.v[10].position[0] = float(1 + c.gap);
    }
    m.Into(layerTable[0]);
    ExpectSameLabelsAsReference(layerTable[0], "fans");
    EXPECT_EQ(layerTable[0].cavityCount + 1, c.patches) << c.smallVertices << " " << c.gap;
  }
}

TEST_F(MolSurfaceTest, UnionFindNumbersPatchesAsThePassesDo) {
  LoadCarbons(1);
  FanMesh m;
  // Interleaved patches whose triangles come in an order that needs merges.
  for (int i = 0; i < 6; i++) m.Fan(5.0 * i, 0, 9 + i);
  std::vector<SurfaceTriangle> mixed;
  for (size_t k = 0; k < m.t.size(); k++) mixed.push_back(m.t[(k * 7) % m.t.size()]);
  m.t = mixed;
  m.v.push_back(FanMesh::Vertex(100, 100));  // a vertex no triangle uses
  m.Into(layerTable[0]);
  ExpectSameLabelsAsReference(layerTable[0], "mixed fans");
  EXPECT_EQ(layerTable[0].cavityCount, 5);
  // And on a computed surface with a cavity.
  CloseLoadedLayers();
  Load(HollowShell(6.0, 1.2));
  surfaceQuality = 1;
  ASSERT_EQ(ComputeMolecularSurface(0), 0);
  ExpectSameLabelsAsReference(layerTable[0], "hollow shell");
}

// ---- Areas, volumes and ranks ------------------------------------------------------

// The mesh as layer 0's surface with a cavity table of highest patch
// number highest, ranked in patch order, its areas and volumes computed.
Layer &WithCavityTable(FanMesh *m, uint16_t highest) {
  Layer &L = layerTable[0];
  m->Into(L);
  L.cavityCount = highest;
  L.cavities = static_cast<CavityRecord *>(calloc(size_t(highest) + 1, sizeof(CavityRecord)));
  for (int r = 0; r <= highest; r++) L.cavities[r].rank = uint16_t(r);
  ComputeCavityAreaVolume(0);
  return L;
}

// A closed unit cube of 12 triangles at origin o, wound outward or inward.
void Cube(FanMesh *m, double ox, double oy, double oz, bool inward, uint16_t patch) {
  int32_t base = int32_t(m->v.size());
  for (int i = 0; i < 8; i++) {
    SurfaceVertex s = {};
    s.position[0] = float(ox + (i & 1)), s.position[1] = float(oy + ((i >> 1) & 1)), s.position[2] = float(oz + (i >> 2));
    m->v.push_back(s);
  }
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto &f : faces) {
    SurfaceTriangle t = {{base + f[0], base + (inward ? f[2] : f[1]), base + (inward ? f[1] : f[2])}, patch};
    m->t.push_back(t);
  }
}

TEST_F(MolSurfaceTest, AreaAndVolumeWhereverThePatchLies) {
  LoadCarbons(1);
  FanMesh m;
  Cube(&m, 0, 0, 0, false, 0);
  Cube(&m, 40, -70, 12, false, 1);
  Cube(&m, -300, 5, 90, true, 2);
  m.t.push_back({{0, 0, 1}, 1});  // two coincident vertices: nothing added
  Layer &L = WithCavityTable(&m, 2);
  for (int r = 0; r < 3; r++) {
    EXPECT_NEAR(L.cavities[r].area, 6.0, 1e-4) << r;
    EXPECT_NEAR(L.cavities[r].volume, 1.0, 1e-4) << r;
  }
  // Equal areas keep their order.
  EXPECT_EQ(L.cavities[0].rank, 0);
  EXPECT_EQ(L.cavities[1].rank, 1);
  EXPECT_EQ(L.cavities[2].rank, 2);
}

TEST_F(MolSurfaceTest, RanksByAreaLargestFirst) {
  LoadCarbons(1);
  FanMesh m;
  m.Fan(0, 0, 6, 1.0);
  m.Fan(10, 0, 6, 3.0);
  m.Fan(20, 0, 6, 2.0);
  for (size_t t = 0; t < m.t.size(); t++) m.t[t].patch = uint16_t(t / 5);
  Layer &L = WithCavityTable(&m, 2);
  EXPECT_EQ(L.cavities[0].rank, 2);
  EXPECT_EQ(L.cavities[1].rank, 0);
  EXPECT_EQ(L.cavities[2].rank, 1);
  std::vector<CavityRow> rows = ListCavities(0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].patch, 1);
  EXPECT_EQ(rows[1].patch, 2);
  EXPECT_EQ(rows[2].patch, 0);
}

}  // namespace
