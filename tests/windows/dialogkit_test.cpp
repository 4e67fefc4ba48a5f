// The dialog toolkit on the headless host: placement, the key filter as a
// table of synthetic events, the item routines, the default ring and the
// RMS pop-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Controls.h"
#include "Dialogs.h"
#include "Events.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "Quickdraw.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "windows/dialogkit.h"

namespace {

// Whole-number division throughout. The second case gives (768 - 35 - 145) / 3 + 35 = 231 and
// (1024 - 377) / 2 = 323. In the third, 768 - 35 - 900 is negative, so the top is held at 35 and
// the bottom lands at 935, past the screen's edge.
TEST(Placement, CentredAcrossAndAThirdDownBelowTheMenuBar) {
  struct {
    Rect dlog, screen;
    short menuBar;
    Rect placed;
  } cases[] = {
      // (768 - 35 - 300) / 3 + 35 = 179; (1024 - 100) / 2 = 462.
      {{40, 40, 340, 140}, {0, 0, 768, 1024}, 20, {179, 462, 479, 562}},
      {{0, 0, 145, 377}, {0, 0, 768, 1024}, 20, {231, 323, 376, 700}},
      // Taller than the screen: it stays below the menu bar.
      {{0, 0, 900, 200}, {0, 0, 768, 1024}, 20, {35, 412, 935, 612}},
  };
  for (auto &c : cases) {
    Rect r = c.dlog;
    PlaceDialogRect(&r, c.screen, c.menuBar);
    EXPECT_EQ(r.top, c.placed.top);
    EXPECT_EQ(r.left, c.placed.left);
    EXPECT_EQ(r.bottom, c.placed.bottom);
    EXPECT_EQ(r.right, c.placed.right);
  }
}

// Opens dialog 135 afresh for each test, so a field or control that one test changes does not
// reach the next. Item 8 is its edit field and item 10 its check box.
class DialogKit : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    stereoOn = 0;
    d = GetNewDialogPlaced(135, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr);
    // The ring's drawing routine goes in before the window is shown, so the first draw of the
    // dialog already has it.
    InstallUserItem(d, kDefaultRingItem, DrawDefaultButtonOutline);
    ShowWindow(d);
  }
  void TearDown() override {
    // GoogleTest runs TearDown after a failed assertion in SetUp too, when d may still be null.
    if (d) DisposeDialog(d);
  }
  DialogPtr d = nullptr;
};

TEST_F(DialogKit, GetNewDialogPlacedPutsTheDialogWhereTheRuleSays) {
  Rect expected = {40, 40, 276, 355};  // DLOG 135 as stored
  PlaceDialogRect(&expected, (*GetMainDevice())->gdRect, GetMBarHeight());
  HeadlessWindowState st;
  ASSERT_TRUE(HeadlessGetWindow(d, &st));
  EXPECT_EQ(st.content.top, expected.top);
  EXPECT_EQ(st.content.left, expected.left);
  EXPECT_EQ(GetNewDialogPlaced(999, nullptr, reinterpret_cast<WindowPtr>(-1)), nullptr);
}

TEST_F(DialogKit, AboveBelowStereoPutsTheDialogInTheUpperHalf) {
  stereoOn = 1;
  stereoMode = 1;
  DialogPtr s = GetNewDialogPlaced(160, nullptr, reinterpret_cast<WindowPtr>(-1));
  // Switched off before the first assertion, which on failure would leave the test with stereo
  // still on.
  stereoOn = 0;
  ASSERT_NE(s, nullptr);
  Rect screen = (*GetMainDevice())->gdRect;
  HeadlessWindowState st;
  ASSERT_TRUE(HeadlessGetWindow(s, &st));
  EXPECT_EQ(st.content.left, (screen.right - screen.left - 377) / 2);
  // Half the screen's height takes the place of the whole: on a screen 768 high, (384 - 145 - 25)
  // / 3 + 25 = 96. 377 and 145 are the width and height of dialog 160.
  EXPECT_EQ(st.content.top, ((screen.bottom - screen.top) / 2 - 145 - 25) / 3 + 25);
  DisposeDialog(s);
}

// The command-key rows fix how a title is found: case does not matter ('o' finds "OK"), inactive
// items are passed over, and the lowest-numbered match wins. With item 4 inactive 'a' gives 7 and
// not 10, though "Act on all Layers" has the same first letter.
TEST_F(DialogKit, KeyFilterTable) {
  struct {
    char key;
    UInt16 modifiers;
    short inactive;  // an item made inactive first (0 none)
    bool handled;
    short item;
  } cases[] = {
      {13, 0, 0, true, 1},        // Return
      {3, 0, 0, true, 1},         // Enter
      {27, 0, 0, true, 2},        // Esc
      {27, 0, 2, false, 0},       // Esc with Cancel inactive
      {13, 0, 1, false, 0},       // Return with OK inactive
      {'x', 0, 0, false, 0},      // typed into the field
      {'o', cmdKey, 0, true, 1},  // the first letter of "OK"
      {'C', cmdKey, 0, true, 2},
      {'d', cmdKey, 0, true, 5},  // "Display only groups ..."
      {'a', cmdKey, 4, true, 7},  // "Add to view" inactive: "Add to Selection"
      {'s', cmdKey, 0, true, 6},
      {'.', cmdKey, 0, true, 0},  // command-period: nothing at all
      {'z', cmdKey, 0, false, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " mods " << c.modifiers);
    if (c.inactive) HiliteControl(GetItemControl(d, c.inactive), 255);
    EventRecord e = {};
    e.what = keyDown;
    e.message = UInt8(c.key);
    e.modifiers = c.modifiers;
    short item = 0;
    UInt32 before = TickCount();
    EXPECT_EQ(bool(DialogKeyFilter(d, &e, &item)), c.handled);
    if (c.handled) {
      EXPECT_EQ(item, c.item);
    }
    if (c.handled && !(c.modifiers & cmdKey)) EXPECT_GE(TickCount() - before, 8u) << "the button flashes";
    // Made active again, since all the rows share one dialog.
    if (c.inactive) HiliteControl(GetItemControl(d, c.inactive), 0);
  }
}

TEST_F(DialogKit, StandardFilterLeavesEveryOtherEventToTheDialogManager) {
  EventRecord e = {};
  e.what = updateEvt;
  short item = 0;
  EXPECT_FALSE(StandardDialogFilter(d, &e, &item));
  e.what = autoKey;
  e.message = 13;
  EXPECT_TRUE(StandardDialogFilter(d, &e, &item));
  EXPECT_EQ(item, 1);
}

TEST_F(DialogKit, RealFields) {
  // Only an empty field gives kKeepValue, so it can be told from a typed 0; text that does not
  // start with a number gives 0, and anything after a number is dropped.
  struct {
    const char *text;
    double value;
  } cases[] = {{"", kKeepValue}, {"12.5abc", 12.5}, {"garbage", 0}, {"-3e2", -300}, {"  7", 7}};
  for (auto &c : cases) {
    SetItemText(d, 8, c.text);
    EXPECT_DOUBLE_EQ(GetItemReal(d, 8), c.value) << c.text;
  }
  double kept = 4.5;
  SetItemText(d, 8, "");
  GetItemRealKeep(d, 8, &kept);
  EXPECT_EQ(kept, 4.5) << "an empty field keeps the value";
  SetItemReal(1.23456, d, 8);
  char buf[32];
  GetItemText(d, 8, buf, sizeof buf);
  EXPECT_STREQ(buf, "1.235");
}

TEST_F(DialogKit, IntegerFieldsAndValues) {
  SetItemInt(-42, d, 8);
  EXPECT_EQ(GetItemInt(d, 8), -42);
  long kept = 9;
  SetItemText(d, 8, "");
  GetItemIntKeep(d, 8, &kept);
  EXPECT_EQ(kept, 9);
  SetItemValue(d, 10, 1);
  EXPECT_EQ(GetItemValue(d, 10), 1);
  SetItemValue(d, 10, 256);  // the low 8 bits only
  EXPECT_EQ(GetItemValue(d, 10), 0);
}

TEST_F(DialogKit, TextsReadBackAreBoundedByTheirDestination) {
  SetItemText(d, 8, "abcdefghij");
  char small[5];
  // Filled with 'Z' so that the closing zero has to come from GetItemText: a size of 5 leaves room
  // for four characters and the zero.
  memset(small, 'Z', sizeof small);
  GetItemText(d, 8, small, sizeof small);
  EXPECT_STREQ(small, "abcd");
  std::string longText(300, 'q');
  SetItemText(d, 8, longText.c_str());
  char big[400];
  GetItemText(d, 8, big, sizeof big);
  EXPECT_EQ(strlen(big), 255u) << "one length-prefixed string at most";
}

TEST_F(DialogKit, TheDefaultRingIsDrawnRoundOK) {
  DrawDialog(d);
  EventRecord e;
  EventAvail(0, &e);  // presents what was drawn
  short type;
  Handle h;
  Rect ok;
  GetDialogItem(d, 1, &type, &h, &ok);
  short mid = short((ok.top + ok.bottom) / 2);
  EXPECT_EQ(HeadlessPixel(d, short(ok.left - 3), mid) & 0xFFFFFF, 0u);
  // ok.right is one past the button's last pixel, so right + 2 is the third pixel outside it, the
  // mirror of left - 3.
  EXPECT_EQ(HeadlessPixel(d, short(ok.right + 2), mid) & 0xFFFFFF, 0u);
  EXPECT_NE(HeadlessPixel(d, short(ok.left - 6), mid) & 0xFFFFFF, 0u);
}

}  // namespace
