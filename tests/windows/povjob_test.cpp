// The POV-Ray job dialog: its resource, Render and Save storing the fields
// and making the scene's path, Cancel keeping everything.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include "Controls.h"
#include "Dialogs.h"
#include "HeadlessTest.h"
#include "Memory.h"
#include "Resources.h"
#include "display/povscene.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "windows/messages.h"

namespace {

// The settings the dialog reads are set afresh before every test, because AskPovJob writes its
// answers straight into these globals. pathBuffer starts empty so that a test can tell whether a
// scene path was made at all.
class PovJob : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetHeadlessDialogs();
    snprintf(povPath, sizeof povPath, "/scenes");
    povWidth = 640;
    povHeight = 480;
    povAntialias = 0;
    povStereo = 0;
    pathBuffer[0] = 0;
  }
};

TEST_F(PovJob, DialogResource) {
  Handle dlog = GetResource('DLOG', 201);
  ASSERT_NE(dlog, nullptr);
  DialogTemplate t = {};
  // The copy takes the smaller of the two sizes, since the resource's length need not match the
  // struct; whatever it does not fill stays zero.
  memcpy(&t, *dlog, std::min(size_t(GetHandleSize(dlog)), sizeof t));
  EXPECT_EQ(t.boundsRect.right - t.boundsRect.left, 387);
  EXPECT_EQ(t.boundsRect.bottom - t.boundsRect.top, 226);
  // The title is a Pascal string: its length stands in byte 0 and its characters start at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(t.title + 1), t.title[0]), "POV-Ray Batch Rendering");
  DialogPtr d = GetNewDialog(201, nullptr, reinterpret_cast<WindowPtr>(-1));
  ASSERT_NE(d, nullptr);
  struct {
    short item, kind;
    const char *title;
  } items[] = {{1, ctrlItem + btnCtrl, "Render"}, {2, ctrlItem + btnCtrl, "Cancel"}, {3, userItem, nullptr},
               {4, ctrlItem + btnCtrl, "Save"},   {5, editText, nullptr},          {6, editText, nullptr},
               {7, editText, nullptr},            {8, ctrlItem + chkCtrl, "Antialisaing"},
               {9, ctrlItem + chkCtrl, "Stereo"}};
  for (auto &it : items) {
    SCOPED_TRACE(it.item);
    short type;
    Handle h;
    Rect r;
    GetDialogItem(d, it.item, &type, &h, &r);
    // The disable bit is masked off, so an item matches whether or not it is enabled.
    EXPECT_EQ(type & ~itemDisable, it.kind);
    if (!it.title) continue;
    Str255 s;
    GetControlTitle(reinterpret_cast<ControlHandle>(h), s);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(s + 1), s[0]), it.title);
  }
  DisposeDialog(d);
}

TEST_F(PovJob, RenderAndSaveStoreTheFieldsAndThePath) {
  // The typed ending gives way to .pov, or .pov is added where there is none. Slashes become
  // underscores, so "../up/x.txt" gives ".._up_x.pov" and the file stays directly inside /scenes.
  struct {
    short button;
    const char *typed, *name;
  } cases[] = {{1, "model.pdb", "model.pov"}, {4, "model", "model.pov"}, {4, "../up/x.txt", ".._up_x.pov"}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.typed);
    HeadlessAnswerDialogText(5, c.typed);
    HeadlessAnswerDialogText(6, "800");
    HeadlessAnswerDialogText(7, "600");
    HeadlessAnswerDialog(8);
    HeadlessAnswerDialog(c.button);
    // Item 8 flips the check box, and the stored value carries over from case to case: 0 becomes
    // 1, then 0, then 1. The expected value is therefore taken before the dialog runs.
    bool antialias = !povAntialias;
    EXPECT_EQ(AskPovJob("layer.pov"), c.button);
    EXPECT_STREQ(povJobFileName, c.name);
    EXPECT_EQ(std::string(pathBuffer), std::string("/scenes/") + c.name);
    EXPECT_EQ(povWidth, 800);
    EXPECT_EQ(povHeight, 600);
    EXPECT_EQ(povAntialias, antialias);
    EXPECT_EQ(povStereo, 0);
  }
}

TEST_F(PovJob, CancelAndBadSizesKeepTheSettings) {
  snprintf(povJobFileName, sizeof povJobFileName, "kept.pov");
  HeadlessAnswerDialogText(5, "other");
  HeadlessAnswerDialog(9);
  HeadlessAnswerDialog(2);
  // Cancel is item 2 but comes back as 0, while Render and Save return their own item numbers.
  EXPECT_EQ(AskPovJob("layer.pov"), 0);
  EXPECT_STREQ(povJobFileName, "kept.pov");
  EXPECT_EQ(povStereo, 0);
  EXPECT_EQ(pathBuffer[0], 0);
  // Neither a negative nor an empty size stops Save: the old 640 and 480 stay. The name field was
  // not typed in, so the name passed to AskPovJob replaces "kept.pov".
  HeadlessAnswerDialogText(6, "-5");
  HeadlessAnswerDialogText(7, "");
  HeadlessAnswerDialog(4);
  EXPECT_EQ(AskPovJob("layer.pov"), 4);
  EXPECT_EQ(povWidth, 640);
  EXPECT_EQ(povHeight, 480);
  EXPECT_STREQ(povJobFileName, "layer.pov");
}

}  // namespace
