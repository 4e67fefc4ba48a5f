// Closing asks before it throws edits away: a layer changed by an edit asks
// "Save changes?" before File > Close All Layers, File > Close, Delete and
// Quit discard it; Cancel keeps everything, Save writes it first, Don't Save
// closes.  Unchanged layers, and layers saved since their last edit, close
// without a question.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "HeadlessTest.h"
#include "building/torsiontool.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/session.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "model/settings.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

short Choose(short menu, short item, uint16_t modifiers = 0) {
  currentEvent.modifiers = modifiers;
  return DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

constexpr short kCloseAllLayersItem = 12;

class CloseEdited : public testing::Test {
 protected:
  std::string folder;
  void SetUp() override {
    UseProgramDialogs();
    folder = ResetLayerState("closeedited");
    ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
    ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
    HeadlessReset();
    ResetHeadlessDialogs();
  }
  // A real edit: Leu 8's chi1 turned by 30 degrees, as the torsion tool turns it.
  void EditLayer(short layer) { RotateAtomsAfter(layer, 7, 1, 4, 30); }
};

TEST_F(CloseEdited, ALoadedLayerIsUnchangedAndClosesWithoutAQuestion) {
  EXPECT_FALSE(layerTable[0].modified);
  Choose(kFileMenu, kCloseAllLayersItem);
  EXPECT_EQ(-1, lastLayerIndex);
  EXPECT_EQ(0, HeadlessUnansweredCount());
}

TEST_F(CloseEdited, CancelKeepsEveryLayerAndDontSaveCloses) {
  EditLayer(1);
  ASSERT_TRUE(layerTable[1].modified);
  ASSERT_FALSE(layerTable[0].modified);
  HeadlessAnswerAlert(kSaveChangesCancel);
  Choose(kFileMenu, kCloseAllLayersItem);
  EXPECT_EQ(1, lastLayerIndex) << "Cancel must close nothing";
  EXPECT_EQ(0, HeadlessUnansweredCount());
  HeadlessAnswerAlert(kSaveChangesDiscard);
  Choose(kFileMenu, kCloseAllLayersItem);
  EXPECT_EQ(-1, lastLayerIndex);
  EXPECT_EQ(0, HeadlessUnansweredCount());
}

TEST_F(CloseEdited, SaveWritesTheLayerBeforeItCloses) {
  EditLayer(0);
  std::string path = folder + "/edited.pdb";
  HeadlessAnswerAlert(kSaveChangesSave);
  HeadlessAnswerFile(path.c_str());
  Choose(kFileMenu, kCloseAllLayersItem);
  EXPECT_EQ(-1, lastLayerIndex);
  EXPECT_EQ(0, HeadlessUnansweredCount());
  FILE *f = fopen(path.c_str(), "r");
  ASSERT_NE(nullptr, f) << "the layer was not saved";
  fclose(f);
  // The saved file reads back as an unchanged layer.
  ASSERT_EQ(1, LoadForTest(path));
  EXPECT_FALSE(layerTable[0].modified);
}

TEST_F(CloseEdited, ASaveClearsTheMarkAndTheNextEditSetsItAgain) {
  EditLayer(0);
  std::string path = folder + "/saved.pdb";
  ASSERT_EQ(0, SaveLayerToFile(0, path.c_str(), true));
  EXPECT_FALSE(layerTable[0].modified);
  EditLayer(0);
  EXPECT_TRUE(layerTable[0].modified);
}

TEST_F(CloseEdited, QuitAsksAndCancelKeepsTheProgramRunning) {
  EditLayer(0);
  HeadlessAnswerAlert(kSaveChangesCancel);
  Choose(kFileMenu, 19);
  EXPECT_EQ(0, quitRequested);
  EXPECT_EQ(1, lastLayerIndex);
}

}  // namespace

namespace {

// Delete closing the last layer closes the layer windows because nothing is
// left: a later quit must not record them as closed by the user, and the next
// load opens them again.
TEST_F(CloseEdited, TheLayerWindowsClosedWithTheLastLayerReopenWithTheNextLoad) {
  OpenControlPanel(0);
  ASSERT_NE(nullptr, controlPanelSlot.window);
  Choose(kFileMenu, kCloseAllLayersItem);
  ASSERT_EQ(-1, lastLayerIndex);
  EXPECT_EQ(nullptr, controlPanelSlot.window);
  Choose(kFileMenu, kCloseAllLayersItem);  // closing again with nothing loaded
  EXPECT_EQ(1, controlPanelWasOpen);
  ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
  EXPECT_NE(nullptr, controlPanelSlot.window);
}

}  // namespace
