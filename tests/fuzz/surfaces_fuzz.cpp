// Imported surfaces (GRASP, MSMS) through the readers the Open Surface menu
// uses, into a loaded one-atom layer; the GRASP potentials question answered
// Yes.  An MSMS input holds the vertex file, a NUL byte, then the face file.
// And the triangle file a molecular surface writes and reads back: the first
// byte says how many triangles more than the file holds the surface counts
// (0 to 2), the rest is the file, read against the vertices of the peptide's
// groups; a surface read is then cut into its patches.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HeadlessTest.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "support/loading.h"
#include "model/textutil.h"
#include "surfaces/cavities.h"
#include "surfaces/surface.h"
#include "surfaces/surfaceimport.h"

namespace {

bool LoadOneAtom() {
  const char pdb[] = "HETATM    1  C1  LIG A   1       0.000   0.000   0.000  1.00 20.00\n";
  std::string path = FuzzWriteInput("atom.pdb", reinterpret_cast<const uint8_t *>(pdb), sizeof pdb - 1);
  return LoadAllModelsQuietly(path.c_str()) == 1;
}

}  // namespace

int FuzzGrasp(const uint8_t *data, size_t size) {
  FuzzBegin();
  if (LoadOneAtom()) {
    std::string path = FuzzWriteInput("surface.srf", data, size);
    HeadlessAnswerAlert(1);
    if (ReadGraspSurface(0, path.c_str()) == 0) AssignSurfaceToAtoms(0);
  }
  FuzzEnd();
  return 0;
}

int FuzzMsms(const uint8_t *data, size_t size) {
  FuzzBegin();
  if (LoadOneAtom()) {
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
    size_t vertexBytes = nul ? size_t(nul - data) : size;
    FuzzWriteInput("surface.vert", data, vertexBytes);
    std::string face = nul ? FuzzWriteInput("surface.face", nul + 1, size - vertexBytes - 1)
                           : FuzzWriteInput("surface.face", data, 0);
    if (ReadMsmsSurface(0, face.c_str()) == 0) AssignSurfaceToAtoms(0);
  }
  FuzzEnd();
  return 0;
}

namespace {

// Vertices a group of the peptide gets, as the contouring leaves them in
// its list before they are gathered into the layer's.
constexpr int kVerticesAGroup = 4;

// Each group's vertex list: points about its first atom, each with a unit
// normal of its own; false when a list could not be made.
bool GiveGroupsVertices(Layer &L) {
  for (int g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    G->surfaceVertexList = static_cast<SurfaceVertex *>(calloc(kVerticesAGroup, sizeof(SurfaceVertex)));
    if (!G->surfaceVertexList) return false;
    G->firstSurfaceVertex = kVerticesAGroup;
    const Point3D at = GroupAtoms(G)[0];
    for (int v = 0; v < kVerticesAGroup; v++) {
      SurfaceVertex &s = G->surfaceVertexList[v];
      s.position[0] = float(at.x);
      s.position[1] = float(at.y);
      s.position[2] = float(at.z);
      if (v > 0) s.position[v - 1] += 1;
      s.normal[v % 3] = 1;
      s.group = uint16_t(g);
    }
  }
  return true;
}

}  // namespace

int FuzzSurfaceTriangles(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  FuzzBegin();
  if (FuzzLoadPeptide()) {
    Layer &L = layerTable[0];
    const long total = long(L.groupCount) * kVerticesAGroup;
    L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(size_t(total), sizeof(SurfaceVertex)));
    if (L.surfaceVertices && GiveGroupsVertices(L)) {
      GatherSurfaceVertices(0, total);
      L.triangleCount = uint32_t((size - 1) / kSurfaceRecordSize + data[0] % 3);
      const std::string path = FuzzWriteInput("triangles.bin", data + 1, size - 1);
      snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
      if (ReadSurfaceTriangles(0) == 0) LabelSurfacePatches(0);
    }
  }
  FuzzEnd();
  return 0;
}
