// PDB entries (plain and gzip) and the program's own project files through
// the load front end, then the H-bond, secondary-structure and accessibility
// passes on every layer that loaded.
#include <zlib.h>
#include <cstdio>
#include <vector>

#include "fuzz/harness.h"
#include "model/accessibility.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/textutil.h"

namespace {

void LoadAndAnalyse(const std::string &path) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  LoadStructureFiles(kLoadStructure, false, true);
  drawingBusy = 0;
  for (short l = 0; l <= lastLayerIndex; l++) {
    ComputeLayerHBonds(l);
    DetectSecondaryStructure(l);
    ComputeAccessibility(l, true);
  }
}

}  // namespace

int FuzzPdb(const uint8_t *data, size_t size) {
  FuzzBegin();
  LoadAndAnalyse(FuzzWriteInput("entry.pdb", data, size));
  FuzzEnd();
  return 0;
}

// The input packed with gzip, so the reader behind the unpacking sees it.
// Stored, not compressed: the unpacking gives the same text either way, and
// compressing every input cost the harness more than the unpacking.  One
// packer serves every input: setting one up and freeing it again for each
// input cost more than the packing.
int FuzzPdbGzip(const uint8_t *data, size_t size) {
  FuzzBegin();
  struct Packer {
    z_stream z = {};
    bool ready = deflateInit2(&z, Z_NO_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    ~Packer() {
      if (ready) deflateEnd(&z);
    }
  };
  static Packer packer;
  std::vector<uint8_t> packed(compressBound(uLong(size)) + 64);
  z_stream &z = packer.z;
  size_t n = 0;
  if (packer.ready && deflateReset(&z) == Z_OK) {
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = uInt(size);
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    n = packed.size() - z.avail_out;
  }
  LoadAndAnalyse(FuzzWriteInput("entry.pdb.gz", packed.data(), n));
  FuzzEnd();
  return 0;
}
