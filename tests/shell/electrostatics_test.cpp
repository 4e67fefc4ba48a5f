// Tools > Compute Electrostatic Potential, Save > Surface and Potential and
// the first items of Open Surface and Open Potential, on the headless host
// with 1ubq.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Events.h"
#include "HeadlessTest.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/electrostatics.h"
#include "shell/menus.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// The slot is reset after its grid is freed, so a second call meets a null pointer and does
// nothing; SetUp and TearDown can both call it however far a test got.
void FreeSlots() {
  for (MapSlot &m : mapSlots) free(m.values), m = MapSlot{};
  mapSlotCount = currentMapSlot = 0;
}

// The menu goes in the high 16 bits and the item in the low 16, so Tools item 3 becomes 131 *
// 65536 + 3 = 8585219. The casts through uint16_t keep a negative item from spreading its sign
// into the menu half. The modifiers are cleared so that keys left by an earlier event cannot alter
// the command.
short ChooseCommand(short menu, short item) {
  currentEvent.modifiers = 0;
  return DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

enum { kToolsMenu = 131, kSaveMenu = 141, kOpenSurfaceMenu = 139, kOpenPotentialMenu = 140 };

class Electrostatics : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    folder = ScratchFolder("electrostatics");
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);  // the shipped force field
    // Maps left by an earlier test would shift the slot numbers checked below, so the table is
    // emptied before the model loads.
    FreeSlots();
    ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
    // These settings are globals that the tests change, so they are set again here: a potential is
    // both kept as a map and put on the surface unless a test says otherwise.
    controlLayer = 0;
    surfaceQuality = 0;
    surfaceColourMode = 1;
    solventDielectric = 80;
    electrostaticMethod = 0;
    usePartialCharges = 1;
    keepPotentialMap = 1;
    mapPotentialToSurface = 1;
    // Comes after the load, so that the message list and the queued answers start empty for the
    // test itself.
    ResetHeadlessDialogs();
    redrawFlags = 0;
  }
  void TearDown() override {
    FreeSlots();
    CloseLoadedLayers();
    FreeForceField();
  }
  // Counts the atoms of layer 0 with a charge other than zero. The count is 0 while nothing has
  // been computed, which makes it a sign of whether a run got as far as assigning charges.
  long ChargedAtoms() const {
    const Layer &L = layerTable[0];
    long n = 0;
    for (uint16_t g = 0; g < L.groupCount; g++)
      for (uint16_t a = 0; a < AllAtoms(L.groups[g]); a++) n += L.atomRecords[g][a].charge != 0;
    return n;
  }
  std::string folder;
};

TEST_F(Electrostatics, ToolsCommandKeepsANamedMapAndSwitchesToCoulomb) {
  // Starts from the method that is not available, so that both the message and the fall back to 0
  // can be seen. Mapping is off because this test has no surface.
  electrostaticMethod = 1;
  mapPotentialToSurface = 0;
  // The answer is queued first, since the dialog is shown and answered inside the command's own
  // call.
  HeadlessAnswerDialog(1);  // OK in the preferences
  ChooseCommand(kToolsMenu, 3);
  EXPECT_EQ(shownMessages,
            std::vector<std::string>{"Poisson-Boltzman not yet available. You have been switched to Coulomb"});
  EXPECT_EQ(electrostaticMethod, 0);
  ASSERT_EQ(mapSlotCount, 1);
  EXPECT_EQ(currentMapSlot, 0);
  const MapSlot &s = mapSlots[0];
  EXPECT_STREQ(s.name, "1ubq.pot");
  EXPECT_EQ(s.kind, 3);
  EXPECT_EQ(s.ownerLayer, 0);
  EXPECT_GT(ChargedAtoms(), 100);
  EXPECT_EQ(chargeModel, 0);
  // Both limits start at 0, so the checks below pass only if the grid holds values well to either
  // side of zero.
  float lo = 0, hi = 0;
  for (size_t i = 0; i < size_t(s.size[0]) * s.size[1] * s.size[2]; i++)
    lo = std::min(lo, s.values[i]), hi = std::max(hi, s.values[i]);
  EXPECT_LT(lo, -1.0f);
  EXPECT_GT(hi, 1.0f);
  // The bits 0x40, 0x02 and 0x01 must all be set; other redraw bits are masked out and may be
  // either.
  EXPECT_EQ(redrawFlags & 0x43, 0x43);
}

TEST_F(Electrostatics, CancelledPreferencesComputeNothing) {
  // The command returns before charges are assigned, so neither a map nor a charged atom may
  // appear.
  HeadlessAnswerDialog(2);  // Cancel
  ChooseCommand(kToolsMenu, 3);
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(ChargedAtoms(), 0);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(Electrostatics, NoSurfaceToMapOntoAndNoMapKept) {
  // SetUp leaves mapping on, so the surface is the one place left for the result. With no surface
  // loaded the call reports the error and returns 1.
  keepPotentialMap = 0;
  EXPECT_EQ(ComputeElectrostaticPotential(0, 0), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Error: No surface for potential calculation loaded."});
  EXPECT_EQ(mapSlotCount, 0);
  // With neither setting there is nothing to compute.
  mapPotentialToSurface = 0;
  // Drops the first call's message, so that the empty list below speaks for the second call alone.
  ResetHeadlessDialogs();
  EXPECT_EQ(ComputeElectrostaticPotential(0, 0), 0);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(mapSlotCount, 0);
}

// Every slot in use: the kept map has no place, nothing is computed.
TEST_F(Electrostatics, NoFreeSlotForTheMap) {
  // Raising the count is enough to make the table look full; no grids are allocated. The slot
  // passed below is then one past the last, and the count must come back unchanged.
  mapSlotCount = kMapSlotCount;
  EXPECT_EQ(ComputeElectrostaticPotential(0, short(mapSlotCount)), 1);
  EXPECT_EQ(shownMessages,
            (std::vector<std::string>{"Maximum numer of Maps exceeded.", "Can not allocate new potential map."}));
  EXPECT_EQ(mapSlotCount, kMapSlotCount);
  mapSlotCount = 0;
}

// The surface coloured by potential, saved, and read back through the menus.
TEST_F(Electrostatics, SurfaceAndPotentialSavedAndOpenedAgain) {
  // Without a surface or a potential map, both save commands stop at a message, so no file answer
  // is queued for them.
  ChooseCommand(kSaveMenu, 6);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"The current layer has no molecular surface."});
  ChooseCommand(kSaveMenu, 7);
  EXPECT_EQ(shownMessages.back(), "The current map is not an electrostatic potential map.");
  ResetHeadlessDialogs();

  surfaceColourMode = 2;  // the new surface is coloured by its potential
  ChooseCommand(kToolsMenu, 2);
  Layer &L = layerTable[0];
  ASSERT_NE(L.surfaceVertices, nullptr);
  // A copy, because the layer's own vertices are zeroed and then read from the file further down.
  const std::vector<SurfaceVertex> vertices(L.surfaceVertices, L.surfaceVertices + L.vertexCount);
  float lo = 0, hi = 0;
  for (const SurfaceVertex &v : vertices) lo = std::min(lo, v.potential), hi = std::max(hi, v.potential);
  EXPECT_LT(lo, -1.0f);
  EXPECT_GT(hi, 1.0f);
  EXPECT_EQ(mapSlotCount, 0);  // the surface's run keeps no map

  const std::string surface = folder + "/ubq.srf";
  // The surface is saved before the next potential run, so the file holds the values copied above.
  HeadlessAnswerFile(surface.c_str());
  ChooseCommand(kSaveMenu, 6);
  // keepPotentialMap is still 1 from SetUp, so this run leaves its map in slot 0, ready to be
  // saved.
  HeadlessAnswerDialog(1);
  ChooseCommand(kToolsMenu, 3);
  ASSERT_EQ(mapSlotCount, 1);
  const std::string map = folder + "/ubq.pot";
  HeadlessAnswerFile(map.c_str());
  ChooseCommand(kSaveMenu, 7);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];

  HeadlessAnswerFile(map.c_str());
  ChooseCommand(kOpenPotentialMenu, 1);
  ASSERT_EQ(mapSlotCount, 2);
  // The first factor is widened to size_t so that the whole product is computed at that width.
  const size_t points = size_t(mapSlots[0].size[0]) * mapSlots[0].size[1] * mapSlots[0].size[2];
  // A byte comparison: the grid must come back from the file exactly, not just within a tolerance.
  EXPECT_EQ(memcmp(mapSlots[0].values, mapSlots[1].values, points * sizeof(float)), 0);
  // The slot has the name of the map that was saved, not that of the file it was read from,
  // ubq.pot.
  EXPECT_STREQ(mapSlots[1].name, "1ubq.pot");

  // Wipes the potentials so that the comparison below cannot pass on values that were in memory
  // all along.
  for (uint32_t v = 0; v < L.vertexCount; v++) L.surfaceVertices[v].potential = 0;
  HeadlessAnswerFile(surface.c_str());
  ChooseCommand(kOpenSurfaceMenu, 1);
  // Must hold before the loop, which indexes the copy by the layer's vertex count.
  ASSERT_EQ(L.vertexCount, vertices.size());
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    ASSERT_EQ(L.surfaceVertices[v].potential, vertices[v].potential) << v;
    ASSERT_EQ(L.surfaceVertices[v].colourIndex, vertices[v].colourIndex) << v;
  }
  EXPECT_TRUE(shownMessages.empty()) << shownMessages[0];
}

TEST_F(Electrostatics, OpenPotentialReadsAPhimap) {
  const std::string path = folder + "/ubq.phi";
  // The grid has 17 points a side, so its middle is point (17 + 1) / 2 = 9, the 9 in the
  // firstIndex check below.
  const std::string command = "/usr/bin/python3 " CELVANE_SOURCE_DIR "/tools/make-phimap.py " + path + " 2 17 1 20 20 20";
  ASSERT_EQ(system(command.c_str()), 0);
  HeadlessAnswerFile(path.c_str());
  ChooseCommand(kOpenPotentialMenu, 2);
  ASSERT_EQ(mapSlotCount, 1);
  // Here the name does come from the file, and the kind is 2 where a computed map has 3.
  EXPECT_STREQ(mapSlots[0].name, "ubq.phi");
  EXPECT_EQ(mapSlots[0].kind, 2);
  EXPECT_EQ(mapSlots[0].firstIndex[0], 12);  // 20 + (1 - 9) / 1
  EXPECT_EQ(redrawFlags & 0x41, 0x41);
}

}  // namespace
