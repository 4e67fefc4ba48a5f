// The drawing state a command holds while it works (the busy flag that keeps
// redraws out, the render target of its walk) is as the command found it on
// every way out: after a load, a failed load, a load of the first model only,
// Tools > Compute Molecular Surface, Tools > Energy Minimisation with nothing
// selected, a POV-Ray scene and the neighbour search between layers.  Found
// clear or held by an outer operation (the mutation pop-up holds the view
// while the menus still work).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "HeadlessTest.h"
#include "display/povscene.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/mapslots.h"
#include "model/neighbours.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "surfaces/rendertarget.h"

namespace {

class HeldDrawingState : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    UseProgramDialogs();
    folder = ScratchFolder("heldstate");
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    loadLogFlags = 0;
    for (MapSlot &m : mapSlots) free(m.values), m.values = nullptr;
    mapSlotCount = 0;
  }
  void TearDown() override {
    for (MapSlot &m : mapSlots) free(m.values), m.values = nullptr;
    mapSlotCount = 0;
    CloseLoadedLayers();
    drawingBusy = 0;
    renderTarget = kRenderGL;
  }
  std::string folder;
};

void LoadPath(const std::string &path, bool complete) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  LoadStructureFiles(kLoadStructure, false, complete);
}

TEST_F(HeldDrawingState, EveryCommandLeavesTheBusyFlagAndTargetAsItFoundThem) {
  const std::string fifo = folder + "/pipe.pdb";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char *command;
    bool ubiquitinLoaded;  // 1ubq is the current layer first
    std::function<void()> run;
  } cases[] = {
      {"a load", false, [] { LoadPath(FixturePath("1ubq.pdb"), true); }},
      {"a load of what is not a file", false, [&] { LoadPath(fifo, true); }},
      {"a load of the first model only", false, [] {
         ScriptModelCount(true, 2);
         LoadPath(FixturePath("1d3z.pdb"), false);
       }},
      {"Tools > Compute Molecular Surface", true, [] { HandleToolsMenu(2); }},
      {"Tools > Energy Minimisation with nothing selected", true, [] { HandleToolsMenu(7); }},
      {"a POV-Ray scene", true, [&] { WritePovScene((folder + "/scene.pov").c_str()); }},
      {"the neighbours between layers", true, [] { MarkInterLayerNeighbours(false); }},
  };
  for (const auto &c : cases)
    for (uint8_t outer : {0, 1}) {
      SCOPED_TRACE(std::string(c.command) + (outer ? ", held by another operation" : ""));
      CloseLoadedLayers();
      if (c.ubiquitinLoaded) {
        ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
        controlLayer = 0;
        surfaceQuality = 1;
      }
      drawingBusy = outer;
      renderTarget = kRenderGL;
      c.run();
      EXPECT_EQ(drawingBusy, outer);
      EXPECT_EQ(renderTarget, kRenderGL);
      drawingBusy = 0;
    }
}

}  // namespace
