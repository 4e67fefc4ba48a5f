// The preference dialogs on scripted answers: every binding names a setting
// and an item of the right kind, OK without edits changes no setting (a
// binding to the wrong item would), the bounds the values are stored
// within, and the refusals of the network dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Dialogs.h"
#include "HeadlessTest.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "windows/displayprefs.h"
#include "windows/generalprefs.h"
#include "windows/messages.h"
#include "windows/prefitems.h"

namespace {

struct Table {
  const PrefDialog *dialogs;
  size_t count;
};
// The pointers lead into the two global tables, so nothing here is owned or copied. General
// dialogs come first, then the display ones; a test looping over this list covers both tables.
std::vector<const PrefDialog *> AllDialogs() {
  std::vector<const PrefDialog *> all;
  for (size_t i = 0; i < generalPrefDialogCount; i++) all.push_back(&generalPrefDialogs[i]);
  for (size_t i = 0; i < displayPrefDialogCount; i++) all.push_back(&displayPrefDialogs[i]);
  return all;
}

// Every setting as text: numbers, colours and texts alike.
std::vector<std::string> Snapshot() {
  std::vector<std::string> s;
  for (int i = 0; i < settingCount; i++) {
    const SettingRow &row = settingsTable[i];
    const void *p = SettingAddress(row);
    char text[1100];
    // A row without an address still adds an entry, so two snapshots have the same length and the
    // same setting at the same index.
    if (!p) {
      snprintf(text, sizeof text, "%s -", row.name);
    } else if (row.type == kSetColour) {
      const RGBColor *c = static_cast<const RGBColor *>(p);
      snprintf(text, sizeof text, "%s %u %u %u", row.name, c->red, c->green, c->blue);
    } else if (row.type == kSetText) {
      snprintf(text, sizeof text, "%s \"%s\"", row.name, static_cast<const char *>(p));
    } else {
      // Seventeen significant digits tell any two different doubles apart, so even a change in the
      // last bit shows up when snapshots are compared.
      snprintf(text, sizeof text, "%s %.17g", row.name, SettingValue(row));
    }
    s.push_back(text);
  }
  return s;
}

// Values of the dialog's settings that differ from item to item and stay
// inside their bounds, so that two swapped items would show.
void Perturb(const PrefDialog &d) {
  for (size_t i = 0; i < d.count; i++) {
    const PrefItem &p = d.items[i];
    const SettingRow *row = FindSetting(p.setting);
    // A fatal assertion in a helper leaves just the helper: the calling test goes on, with the
    // remaining items unperturbed but the failure recorded.
    ASSERT_NE(row, nullptr) << p.setting;
    // Counting from 1 gives the first check box the value 1 and the second item 2 % 2 = 0, so
    // neighbouring check boxes differ.
    const int k = int(i) + 1;
    switch (p.kind) {
      case kItemCheck: SetSettingValue(*row, k % 2); break;
      case kItemRadio: SetSettingValue(*row, k % p.buttons); break;
      case kItemInt:
        // Equal bounds are taken as no bounds, and the value is then 10 + k. Otherwise the
        // remainder wraps inside the range: with bounds 1 and 6 and k = 8 it is 1 + 8 % 6 = 3.
        SetSettingValue(*row, p.low != p.high ? p.low + (k % int(p.high - p.low + 1)) : 10 + k);
        break;
      case kItemReal:
        // The range is divided into 64 steps, so the value stays inside the bounds as long as a
        // dialog has at most 64 items; k = 32 gives the middle.
        SetSettingValue(*row, p.low != p.high ? p.low + (p.high - p.low) * k / 64.0 : 1.25 + 0.5 * k);
        break;
      case kItemText: {
        char *t = static_cast<char *>(SettingAddress(*row));
        // The network dialog checks its address on OK, so plain "text 4" would be refused there
        // and the dialog would stay open. A dotted address passes.
        if (strcmp(row->name, "serverSettings.address") == 0) snprintf(t, row->capacity, "10.0.0.%d", k);
        else snprintf(t, row->capacity, "text %d", k);
        break;
      }
    }
  }
}

// Every test starts from a reset layer state, the program's own dialogs and an empty script of
// answers, so answers left over by one test cannot reach the next one's dialog.
class PrefDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("prefdialogs");
    UseProgramDialogs();
    ResetHeadlessDialogs();
  }
};

TEST_F(PrefDialogs, EveryBindingNamesASettingAndAnItemOfItsKind) {
  for (const PrefDialog *pd : AllDialogs()) {
    SCOPED_TRACE(pd->id);
    DialogPtr d = GetNewDialog(pd->id, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr);
    for (size_t i = 0; i < pd->count; i++) {
      const PrefItem &p = pd->items[i];
      SCOPED_TRACE(p.item);
      const SettingRow *row = FindSetting(p.setting);
      ASSERT_NE(row, nullptr) << p.setting;
      // Text settings and text items must go together in both directions: a number bound to a text
      // item would be overwritten with characters, and a text bound to a number item would be read
      // as a number.
      EXPECT_EQ(row->type == kSetText, p.kind == kItemText) << p.setting;
      // A radio binding names the first button of its group, and the others follow it in the item
      // list. With item 14 and 3 buttons, items 14, 15 and 16 are checked.
      const short buttons = p.kind == kItemRadio ? p.buttons : 1;
      for (short b = 0; b < buttons; b++) {
        // This has to stop the test, because an item number past the end of the list would leave
        // type, h and r without usable values for the checks below.
        ASSERT_LE(p.item + b, CountDITL(d));
        short type;
        Handle h;
        Rect r;
        GetDialogItem(d, short(p.item + b), &type, &h, &r);
        const short kind = short(type & ~itemDisable);
        // Whole numbers, reals and texts share one kind of item, the edit field; check boxes and
        // radio buttons have control types of their own.
        const short expected = p.kind == kItemCheck   ? ctrlItem + chkCtrl
                               : p.kind == kItemRadio ? ctrlItem + radCtrl
                                                      : editText;
        EXPECT_EQ(kind, expected);
      }
    }
    DisposeDialog(d);
  }
}

TEST_F(PrefDialogs, OkWithoutEditsChangesNoSetting) {
  for (const PrefDialog *pd : AllDialogs()) {
    SCOPED_TRACE(pd->id);
    // Defaults are restored for each dialog before its settings are perturbed, so values set for
    // the previous dialog do not mix into this one's snapshot.
    ASSERT_EQ(InitDefaults(), 1);
    Perturb(*pd);
    const std::vector<std::string> before = Snapshot();
    HeadlessAnswerDialog(1);
    // RunPrefDialog gives 0 for OK and 1 for Cancel. Since OK stores whatever the items show, an
    // unchanged snapshot means every value went to its item and came back intact.
    EXPECT_EQ(RunPrefDialog(*pd), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(HeadlessUnansweredCount(), 0);
  }
}

TEST_F(PrefDialogs, CancelAfterEditsChangesNoSetting) {
  for (const PrefDialog *pd : AllDialogs()) {
    SCOPED_TRACE(pd->id);
    ASSERT_EQ(InitDefaults(), 1);
    const std::vector<std::string> before = Snapshot();
    for (size_t i = 0; i < pd->count; i++) {
      const PrefItem &p = pd->items[i];
      // A check box is clicked itself, but for a radio group the second button is clicked, as a
      // click on the first could fall on the one already chosen and edit nothing.
      if (p.kind == kItemCheck || p.kind == kItemRadio) HeadlessAnswerDialog(short(p.item + (p.kind == kItemRadio)));
      else HeadlessAnswerDialogText(p.item, "7");
    }
    HeadlessAnswerDialog(2);
    EXPECT_EQ(RunPrefDialog(*pd), 1);
    EXPECT_EQ(Snapshot(), before);
  }
}

// Typed values and what is stored: the bounds of each dialog, an empty
// field keeping the value, a text cut to its setting's room.
TEST_F(PrefDialogs, ValuesAreStoredWithinTheirBounds) {
  // A hundred characters are more than the user name's setting can hold, so the stored text must
  // be cut.
  const std::string longName(100, 'n');
  // One row runs one dialog: the text is typed into the given item, OK is pressed, and the named
  // setting is compared with the stored number. For a text setting the number is ignored and the
  // length is checked instead.
  struct Case {
    std::function<short()> edit;
    short item;
    std::string typed;
    const char *setting;
    double stored;  // numbers
    const char *text;  // texts
  } cases[] = {
      {EditElectrostaticPrefs, 6, "0.5", "proteinDielectric", 1},
      {EditElectrostaticPrefs, 6, "300", "proteinDielectric", 255},
      {EditElectrostaticPrefs, 16, "0", "solventDielectric", 1},
      {EditElectrostaticPrefs, 17, "-1", "ionicStrength", 0},
      {EditElectrostaticPrefs, 17, "2500", "ionicStrength", 2000},
      {EditElectrostaticPrefs, 15, "-3", "pbUpdateCycles", 0},
      {EditElectrostaticPrefs, 6, "", "proteinDielectric", 4},  // empty: kept
      {EditGeneralPrefs, 15, "", "bondDistanceThreshold", 2.0},
      {EditGeneralPrefs, 15, "1.85", "bondDistanceThreshold", 1.85},
      {EditHBondPrefs, 5, "3.1", "hbondMaxDistH", 3.1},
      {EditHBondPrefs, 9, "", "hbondMaxDistNoH", 3.3},
      {EditNetworkPrefs, 5, "8080", "serverSettings.port", 8080},
      {EditModellingPrefs, 6, longName, "modelServiceSettings.userName", 0, nullptr},
      {EditRenderPrefs, 35, "80", "caSizePercent", 100},
      {EditRenderPrefs, 6, "20", "cylinderSmoothness", 13},
      {EditRenderPrefs, 8, "14", "atomSmoothness", 13},
      {EditRenderPrefs, 7, "0.1", "atomSphereRadius", 0.2},  // raised to the bond radius
      {EditRealTimePrefs, 6, "0", "motionGroupStride", 1},
      {EditSurfacePrefs, 7, "9", "surfaceQuality", 6},
      {EditRibbonPrefs, 5, "30", "ribbonSettings.strands", 21},
      {EditRibbonPrefs, 5, "0", "ribbonSettings.strands", 1},
      {EditRibbonPrefs, 6, "25", "ribbonSettings.strandsWhileMoving", 21},
      {EditLabelPrefs, 24, "5", "labelDecimals", 3},
      {EditLightPrefs, 17, "0.25", "lights[1].intensity", 0.25},
      {EditRockAndRollPrefs, 7, "2.5", "rockAngleStep", 2.5},
      {EditStereoPrefs, 11, "12", "stereoVerticalOffset", 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " <- \"" + c.typed + "\"");
    // The rows with an empty field depend on this: the values they expect, such as 4 for
    // proteinDielectric and 3.3 for hbondMaxDistNoH, are the defaults that must survive.
    ASSERT_EQ(InitDefaults(), 1);
    HeadlessAnswerDialogText(c.item, c.typed.c_str());
    HeadlessAnswerDialog(1);
    EXPECT_EQ(c.edit(), 0);
    const SettingRow *row = FindSetting(c.setting);
    ASSERT_NE(row, nullptr);
    if (row->type == kSetText) {
      const char *t = static_cast<const char *>(SettingAddress(*row));
      // One byte of the capacity goes to the terminating zero, so a text that fills its room is
      // capacity - 1 characters long.
      EXPECT_EQ(strlen(t), row->capacity - 1) << "a long text is cut to its room";
    } else {
      EXPECT_NEAR(SettingValue(*row), c.stored, 1e-6);
    }
  }
}

TEST_F(PrefDialogs, ShowLogKeepsTheOtherLoadLogBits) {
  // Bits 1 to 3 are set and bit 0 is clear. Item 8 must turn on bit 0 alone, taking 0xE to 0xF;
  // storing the check box as a plain 1 would lose the other three.
  loadLogFlags = 0xE;
  HeadlessAnswerDialog(8);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditGeneralPrefs(), 0);
  EXPECT_EQ(loadLogFlags, 0xFu);
}

TEST_F(PrefDialogs, RadioButtonsChooseOneValue) {
  loadAppearance = 1;
  loadColouring = 0;
  // The two clicks fall in different groups, so the second must not undo the first: one OK stores
  // both choices.
  HeadlessAnswerDialog(15);
  HeadlessAnswerDialog(21);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditLoadPrefs(), 0);
  EXPECT_EQ(loadAppearance, 2);
  EXPECT_EQ(loadColouring, 4);
}

// The file server's address: a dotted IPv4 address or a host name that fits;
// anything else is refused with the dialog left open, and Cancel then keeps
// what was there.
TEST_F(PrefDialogs, NetworkAddressAndPortAreCheckedBeforeOk) {
  const struct {
    const char *address, *port;
    bool taken;
  } cases[] = {
      {"192.168.1.20", "4000", true},   {"files.lab", "21", true},       {"0.0.0.0", "0", true},
      {"999.1.1.1", "4000", false},     {"1.2.3", "4000", false},        {"server.example.org", "4000", false},
      {"bad host", "4000", false},      {"-lead.org", "4000", false},    {"10.0.0.1; rm", "4000", false},
      {"10.0.0.1", "70000", false},     {"10.0.0.1", "-1", false},       {"10.0.0.1", "80x", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.address) + ":" + c.port);
    ASSERT_EQ(InitDefaults(), 1);
    // These values occur in none of the cases, so a kept setting cannot be mistaken for a stored
    // one.
    strcpy(serverSettings.address, "10.9.9.9");
    serverSettings.port = 1234;
    shownMessages.clear();
    HeadlessAnswerDialogText(4, c.address);
    HeadlessAnswerDialogText(5, c.port);
    HeadlessAnswerDialog(1);
    // A refused OK leaves the dialog waiting, so the script needs a Cancel to end it; that is also
    // why the expected result is 1 for these rows.
    if (!c.taken) HeadlessAnswerDialog(2);
    EXPECT_EQ(EditNetworkPrefs(), c.taken ? 0 : 1);
    EXPECT_EQ(shownMessages.size(), c.taken ? 0u : 1u);
    EXPECT_STREQ(serverSettings.address, c.taken ? c.address : "10.9.9.9");
    EXPECT_EQ(serverSettings.port, c.taken ? atoi(c.port) : 1234);
  }
}

// A host name the dialog takes is read back from the preference file too.
TEST_F(PrefDialogs, AHostNameSurvivesThePreferenceFile) {
  HeadlessAnswerDialogText(4, "files.lab");
  HeadlessAnswerDialogText(5, "2100");
  HeadlessAnswerDialog(1);
  ASSERT_EQ(EditNetworkPrefs(), 0);
  const std::string path = MakeDataPath("usrstuff", nullptr, "hosts.prf");
  ASSERT_EQ(WritePreferences(path.c_str()), 0);
  // Going back to the defaults between writing and reading makes sure the address and port checked
  // below can come from the file alone.
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadPreferences(path.c_str()), 0);
  EXPECT_STREQ(serverSettings.address, "files.lab");
  EXPECT_EQ(serverSettings.port, 2100);
}

TEST_F(PrefDialogs, StereoButtonsSwapAndAnotherHardwareModeIsKept) {
  hardwareStereo = 0;
  HeadlessAnswerDialog(5);  // the chosen one: the other is chosen
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditStereoPrefs(), 0);
  EXPECT_EQ(hardwareStereo, 1);
  // The value 2 belongs to neither button. OK without a click must leave it alone rather than
  // force it to 0 or 1, while a click on item 6 does replace it with 0.
  hardwareStereo = 2;
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditStereoPrefs(), 0);
  EXPECT_EQ(hardwareStereo, 2);
  HeadlessAnswerDialog(6);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditStereoPrefs(), 0);
  EXPECT_EQ(hardwareStereo, 0);
}

TEST_F(PrefDialogs, RealTimeHydrogensBringSideChainsAndDirectDrawingStaysOff) {
  motionHydrogens = 0;
  motionSideChains = 0;
  // Direct drawing starts switched on, so the 0 expected at the end has to be written by the
  // dialog; starting from 0 would prove nothing.
  drawDirectlyOnScreen = 1;
  HeadlessAnswerDialog(11);
  HeadlessAnswerDialog(7);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditRealTimePrefs(), 0);
  EXPECT_EQ(motionHydrogens, 1);
  EXPECT_EQ(motionSideChains, 1);
  EXPECT_EQ(drawDirectlyOnScreen, 0);
}

// Colours: the buttons work on copies stored on OK; the background and the
// default label colour take effect however the dialog ends.
TEST_F(PrefDialogs, ColourButtonsAndTheBackgroundChosenThenCancelled) {
  const RGBColor picked = {1000, 2000, 3000};
  const RGBColor oldC = colourSettings[kColourC], oldBackground = defaultColour;
  // Each click on a colour button is followed by the answer its colour picker will take, so the
  // order of these calls has to match the order in which the dialog asks.
  HeadlessAnswerDialog(6);  // "C"
  HeadlessAnswerColor(&picked);
  HeadlessAnswerDialog(28);  // "Background"
  HeadlessAnswerColor(&picked);
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditColorPrefs(), 1);
  EXPECT_EQ(colourSettings[kColourC].red, oldC.red) << "Cancel kept a colour";
  EXPECT_EQ(defaultColour.red, picked.red) << "the background waits for OK";
  // Guards the check above: if the old background already had the picked red, an unchanged
  // background would pass for a changed one.
  EXPECT_NE(oldBackground.red, picked.red);

  // The same pick is now confirmed with OK, which copies the working colours back into the
  // settings.
  HeadlessAnswerDialog(6);
  HeadlessAnswerColor(&picked);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditColorPrefs(), 0);
  EXPECT_EQ(colourSettings[kColourC].blue, picked.blue);

  const RGBColor label = {4000, 5000, 6000};
  // The default label colour is picked and the dialog then cancelled, yet the new colour must
  // stay, unlike the colour of button 6 above.
  HeadlessAnswerDialog(10);
  HeadlessAnswerColor(&label);
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditLabelPrefs(), 1);
  EXPECT_EQ(labelColour.green, label.green);
}

// The 3D window's attributes: the width's lower bound, proportions, the view
// angle and dot densities held in their ranges, a height of 0 refused.
TEST_F(PrefDialogs, DisplayAttributesKeepTheirBounds) {
  // Every case starts from 600 x 400, an angle of 20 and a dot density of 5. With proportions
  // kept, a typed width of 150 is first raised to 200 and the height follows from that: 400 * 200
  // / 600 = 133. A width of 900 gives 600 in the same way. Angles end within 1 to 179, and a
  // height of 0 is stored as 1.
  struct Case {
    short item;
    const char *typed;
    bool proportions;
    int width, height;
    double angle;
    int dots;
  } cases[] = {
      {4, "150", false, 200, 400, 20, 5}, {4, "150", true, 200, 133, 20, 5}, {6, "0", false, 600, 400, 1, 5},
      {6, "200", false, 600, 400, 179, 5}, {7, "20", false, 600, 400, 20, 13}, {5, "0", false, 600, 1, 20, 5},
      {4, "", false, 600, 400, 20, 5},    {4, "900", true, 900, 600, 20, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " <- " + c.typed);
    ASSERT_EQ(InitDefaults(), 1);
    viewWidth = 600, viewHeight = 400, viewAngle = 20, vdwDotDensity = 5;
    keepViewProportions = c.proportions;
    HeadlessAnswerDialogText(c.item, c.typed);
    HeadlessAnswerDialog(c.item);  // the field reports the typing
    HeadlessAnswerDialog(1);
    EXPECT_EQ(EditDisplayAttributes(1L << 30), 0);
    EXPECT_EQ(viewWidth, c.width);
    EXPECT_EQ(viewHeight, c.height);
    EXPECT_DOUBLE_EQ(viewAngle, c.angle);
    EXPECT_EQ(vdwDotDensity, c.dots);
  }
}

TEST_F(PrefDialogs, DisplayAttributesOkWithoutEditsChangesNoSetting) {
  viewWidth = 640, viewHeight = 480, viewAngle = 31, vdwDotDensity = 7, surfaceDotDensity = 9;
  // The slab values agree with each other: centre 1 minus depth 3.25 is the near end -2.25, and 1
  // plus 3.25 is the far end 4.25. These fractions are also exact in binary, so a trip through the
  // edit fields need not round them.
  slabDepth = 3.25, slabCentre = 1, slabNear = -2.25, slabFar = 4.25, autoCentreRadius = 8.125;
  stereoAngle = 5.5, stereoSeparation = 150, strictStereoSeparation = 0, keepViewProportions = 1;
  adjustStereoSeparation = 1;
  const std::vector<std::string> before = Snapshot();
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditDisplayAttributes(1L << 30), 0);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
