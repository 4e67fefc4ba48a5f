// Saves on a full disk (a file-size limit in a child process stands for
// it): every writer writes aside and renames, so the old file is kept whole,
// the message names the chosen file and the reason, and no temporary file
// is left.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "building/alignoutput.h"
#include "model/layers.h"
#include "model/rama.h"
#include "model/records.h"
#include "model/replacefile.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "surfaces/potentialfiles.h"
#include "windows/messages.h"

namespace {

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("fullwriters");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ResetHeadlessDialogs();
    // Every residue in the phi/psi table; a small surface and potential map to save.
    Layer &L = layerTable[0];
    for (uint16_t g = 0; g < L.groupCount; g++) L.groups[g]->flags |= kGroupSelected;
    L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(3, sizeof(SurfaceVertex)));
    L.surfaceTriangles = static_cast<SurfaceTriangle *>(calloc(1, sizeof(SurfaceTriangle)));
    L.vertexCount = 3;
    L.triangleCount = 1;
    L.surfaceTriangles[0].vertex[1] = 1;
    L.surfaceTriangles[0].vertex[2] = 2;
    MapSlot &m = mapSlots[0];
    m.size[0] = m.size[1] = m.size[2] = 4;
    m.values = static_cast<float *>(calloc(64, sizeof(float)));
    m.kind = 3;
  }
  void TearDown() override {
    free(mapSlots[0].values);
    mapSlots[0].values = nullptr;
    mapSlots[0].kind = 0;
  }
  std::string folder;
};

TEST_F(FullDisk, AFailedSaveKeepsTheOldFile) {
  const struct {
    const char *name;
    std::function<short(const char *)> save;
  } writers[] = {
      {"sequence.fasta", [](const char *p) { return WriteFastaSequence(0, p); }},
      {"alignment.txt", [](const char *p) { return WriteSequenceAlignment(p, 60); }},
      {"surface.srf", [](const char *p) { return WriteSurfaceFile(0, p); }},
      {"potential.pot", [](const char *p) { return WritePotentialMapFile(0, p); }},
      {"phipsi.txt", [](const char *p) { return WritePhiPsiTable(0, p); }},
  };
  const std::string old(200, 'k');
  for (const auto &w : writers) {
    SCOPED_TRACE(w.name);
    const std::string path = folder + "/" + w.name;
    // Each writer works when there is room.
    ASSERT_EQ(w.save(path.c_str()), 0);
    EXPECT_GT(ReadWholeFile(path).size(), 16u);
    WriteWholeFile(path, old);
    const std::string report = SaveWithFileSizeLimit(16, [&] { return w.save(path.c_str()); });
    EXPECT_EQ(report.substr(0, 2), "1\n");
    EXPECT_NE(report.find("Cannot write file: " + path + " (File too large)"), std::string::npos) << report;
    EXPECT_EQ(ReadWholeFile(path), old);
  }
  for (const std::string &name : FolderListing(folder)) EXPECT_EQ(name.find(kReplacementPrefix), std::string::npos) << name;
}

}  // namespace
