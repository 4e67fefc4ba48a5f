// Imported surfaces (GRASP, MSMS) through the readers the Open Surface menu
// uses, into a loaded one-atom layer; the GRASP potentials question answered
// Yes.  An MSMS input holds the vertex file, a NUL byte, then the face file.
#include <cstdio>
#include <cstring>

#include "HeadlessTest.h"
#include "fuzz/harness.h"
#include "model/layers.h"
#include "support/loading.h"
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
