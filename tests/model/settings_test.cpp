// Settings: every default, the table rows, the screen-dependent sizes, the
// map-slot and recent-file start values.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/loading.h"
#include "windows/windowslots.h"

namespace {

// Pins the values found in the global settings, window slots, map slots, recent files and layer
// table once start-up code has run. SettingsTest resets the shared globals and runs InitDefaults
// before a test body, so its tests read fresh state and may change it. Preferences are looked up
// by name: FindSetting gives a table row, and SettingValue or SettingAddress reads the storage
// behind it. The ScreenDefaults tests do without the fixture and call SetScreenDefaults or
// InitDefaults themselves, since the screen size is their input. A changed default needs the same
// change in the expected values here.
class SettingsTest : public ::testing::Test {
 protected:
  // The reset comes first so that InitDefaults has the last word. The ASSERT makes any return
  // other than 1 a fatal failure, and gtest then skips the test body instead of checking half-set
  // globals.
  void SetUp() override {
    ResetForLoading();
    ASSERT_EQ(InitDefaults(), 1);
  }
};

// The name goes to FindSetting as it stands, so it must include the subscript or member path that
// belongs to it, such as lights[0].x.
struct Expected {
  const char *name;
  // A double holds the integer settings exactly, while a fraction such as 0.075 is a near value,
  // which matters for settings stored as float.
  double value;
};

// The scalar defaults, by name, as the settings list gives them.
const Expected kScalarDefaults[] = {
    {"programVersion", 350}, {"programBuild", 0}, {"serverNoticeFlags", -1}, {"showSplash", 1},
    {"alertDepthChange", 1}, {"autoAcceptDisplayAttributes", 0}, {"viewAngle", 20}, {"slabOn", 0},
    {"slabDepth", 5}, {"slabCentre", 0}, {"slabNear", -5}, {"slabFar", 5},
    {"autoCentreRadius", 7.5}, {"vdwDotDensity", 5}, {"surfaceDotDensity", 4},
    {"keepViewProportions", 1}, {"glWindowWidth", 600}, {"glWindowHeight", 400}, {"showAxis", 0},
    {"render3D", 0}, {"ditherImage", 0}, {"lineWidth", 2}, {"rotationCentreMode", 1},
    {"saveInOriginalOrientation", 1}, {"linkToolAndGraphicWindow", 1}, {"linkWindowsSaved", 1},
    {"stereoOn", 0}, {"stereoMode", 0}, {"hardwareStereo", 0}, {"stereoAngle", 4},
    {"stereoAngleHardware", 4}, {"stereoSeparation", 160}, {"stereoVerticalOffset", 0},
    {"strictStereoSeparation", 1}, {"adjustStereoSeparation", 0}, {"realTimeStereo", 1},
    {"renderImageEye", 1}, {"motionSideChains", 1}, {"motionHydrogens", 0}, {"motionHBonds", 0},
    {"motionDensity", 0}, {"liveRotationLabels", 0}, {"drawDirectlyOnScreen", 0},
    {"motionLineLimit", 10000}, {"motionGroupStride", 1}, {"bondCylinderRadius", 0.2},
    {"hbondCylinderRadius", 0.075}, {"cylinderSmoothness", 2}, {"atomSphereRadius", 0.2},
    {"atomSmoothness", 2}, {"spacefillSmoothness", 4}, {"showAtomSpheres", 0},
    {"keepAtomProportions", 0}, {"caSizePercent", 100}, {"otherAtomsLikeBonds", 1},
    {"carbonsLikeBonds", 0}, {"solidInMotion", 0}, {"useMeshes", 0}, {"dottedHBonds", 1},
    {"labelNotation", 0}, {"labelTextSize", 9}, {"measureTextSize", 9}, {"labelDecimals", 2},
    {"labelKind", 1}, {"colourTarget", 0}, {"scaleBFactorColours", 0}, {"scaleRmsColours", 0},
    {"hbondMinDistH", 1.2}, {"hbondMaxDistH", 2.76}, {"hbondDistToleranceH", 0.05},
    {"hbondMinAngleH", 120}, {"hbondMinDistNoH", 2.195}, {"hbondMaxDistNoH", 3.3},
    {"hbondDistToleranceNoH", 0.05}, {"hbondMinAngleNoH", 90}, {"bondDistanceThreshold", 2.0},
    {"ssBondMaxDist2", 4.84}, {"omegaSelectLimit", 175}, {"accessibilityThreshold", 30},
    {"neighbourRadius", 6}, {"neighbourConeAngle", 200}, {"neighbourAction", 0},
    {"neighbourAllLayers", 0}, {"loadDetectSS", 1}, {"centreOnLoad", 0}, {"loadMagicFit", 0},
    {"loadStructuralAlignment", 0}, {"loadThreadingEnergy", 0}, {"loadAppearance", 1},
    {"loadColouring", 0}, {"loadDefaultsOnlyForeign", 1}, {"loadIgnoreSolvent", 1},
    {"loadShowHydrogens", 1}, {"loadShowSolvent", 1}, {"loadLogFlags", 15},
    {"alertMissingConect", 1}, {"alertUnknownAsHetatm", 1}, {"alertSideChainRebuilt", 1},
    {"rebuildSideChains", 1}, {"alertIgnoredConect", 1}, {"nmrModelsToLoad", 4},
    {"surfaceDrawStyle", 1}, {"cavityDrawStyle", 0}, {"surfaceColourMode", 1},
    {"surfaceQuality", 1}, {"surfaceTransparency", 0}, {"surfaceIgnoreSelected", 0},
    {"electrostaticMethod", 0}, {"usePartialCharges", 0}, {"proteinDielectric", 4},
    {"solventDielectric", 80}, {"ionicStrength", 0}, {"mapPotentialToSurface", 1},
    {"keepPotentialMap", 1}, {"potentialRampRed", -1.8}, {"potentialRampWhite", 0},
    {"potentialRampBlue", 1.8}, {"pbUpdateDisplay", 1}, {"pbUpdateCycles", 20},
    {"alignBlackBackground", 1}, {"alignColourSequence", 1}, {"alignWriteNumbers", 1},
    {"alignChunksOfTen", 1}, {"alignDotIdentical", 0}, {"alignConsensusLine", 1},
    {"alignIncludeSS", 0}, {"alignLineLength", 50}, {"similarityMinScore", 1},
    {"gapOpenPenalty", 6}, {"gapExtendPenalty", 4}, {"showIgnoredAsStar", 0},
    {"energySmoothing", 2}, {"energyPlotKind", 0}, {"ramaBlackBackground", 1},
    {"ramaIgnoreGly", 0}, {"ramaIgnorePro", 0}, {"ramaWhiteImages", 0}, {"ramaZoneLevel", 1},
    {"moveCTermPart", 1}, {"fitAtomSet", 0}, {"rmsCutoff", 2.0}, {"rmsLayerA", 0},
    {"rmsLayerB", 1}, {"matrixAllLayers", 0}, {"matrixReverse", 0}, {"forceFieldTerms", 239},
    {"emTerms", 239}, {"emReportFlags", 0}, {"emStopOnDeltaE", 0}, {"emDeltaEThreshold", 0.05},
    {"emStopOnForce", 0}, {"emForceThreshold", 10}, {"emMaxStep", 0.05}, {"neighbourCutoff", 10},
    {"harmonicLockMode", 0}, {"harmonicForceSelected", 50}, {"harmonicForceOther", 5000},
    {"charmmForce", 2.0}, {"fixedAtomSet", 1}, {"amberMaxCycles", 200}, {"amberOption", 0},
    {"gromosHarmonicConstraint", 0}, {"gromosForceSelected", 50}, {"gromosForceOther", 5000},
    {"rockAndRollOn", 0}, {"rockMaxAngle", 30}, {"rockAngleStep", 5}, {"rockFrameDelay", 100},
    {"rockReverse", 1}, {"rockAngle", 0}, {"rockDirection", 1}, {"povWidth", 640},
    {"povHeight", 480}, {"povAntialias", 0}, {"povStereo", 0}, {"buildFixDeletions", 0},
    {"buildInsertions", 0}, {"prefSpare31Flag", 0}, {"prefSpare31Count", 50},
    {"prefSpare32Step", 0.01}, {"prefSpare32Low", -1.6}, {"prefSpare32High", 1.6},
    {"prefSpare32CountA", 50}, {"prefSpare32CountB", 50}, {"prefSpare23", 2.0},
    {"prefSpare20", 0}, {"prefSpare261", 0},
    // Values only the preference sections name.
    {"pictureWidth", 600}, {"pictureHeight", 400}, {"addToRecentFiles", 1}, {"lastPrefsItem", 6},
    {"newMapContourLevel1", 1.0}, {"newMapContourLevel2", 1.5}, {"contourMode", 0},
    {"controlPanelWasOpen", 1}, {"alignWindowWasOpen", 0}, {"layersInfoWasOpen", 0},
    {"serverSettings.port", 0}, {"serverSettings.socket", 0},
    {"modelServiceSettings.browser", 0}, {"modelServiceSettings.updateThreading", 1},
    {"modelServiceSettings.alertExcluded", 1}, {"modelServiceSettings.closeAlignFromMenu", 0},
    {"modelServiceSettings.colourByThreading", 0},
    {"lights[0].x", -15}, {"lights[0].y", 15}, {"lights[0].z", 12}, {"lights[0].intensity", 0.8},
    {"lights[0].on", 1}, {"lights[0].shadows", 0},
    {"lights[1].x", 0}, {"lights[1].y", 20}, {"lights[1].z", 20}, {"lights[1].intensity", 0.5},
    {"lights[1].on", 0}, {"lights[1].shadows", 0},
    {"lights[2].x", 20}, {"lights[2].y", 20}, {"lights[2].z", 20}, {"lights[2].intensity", 0.5},
    {"lights[2].on", 0}, {"lights[2].shadows", 0},
    {"annealSettings.heatingSteps", 20}, {"annealSettings.heatingStart", 1000},
    {"annealSettings.heatingEnd", 1000}, {"annealSettings.annealingSteps", 200},
    {"annealSettings.annealingStart", 1000}, {"annealSettings.annealingEnd", 300},
    {"annealSettings.equilibrationSteps", 100}, {"annealSettings.equilibrationStart", 300},
    {"annealSettings.equilibrationEnd", 300}, {"annealSettings.randomSeed", 0},
    {"annealSettings.experiments", 1},
    {"ribbonSettings.helixWidth", 3.0}, {"ribbonSettings.helixHeight", 1.0},
    {"ribbonSettings.helixArrowWidth", 165}, {"ribbonSettings.helixArrowHeight", 100},
    {"ribbonSettings.sheetWidth", 2.0}, {"ribbonSettings.sheetHeight", 0.5},
    {"ribbonSettings.sheetArrowWidth", 175}, {"ribbonSettings.sheetArrowHeight", 100},
    {"ribbonSettings.coilWidth", 0.4}, {"ribbonSettings.coilHeight", 0.4},
    {"ribbonSettings.strands", 5}, {"ribbonSettings.strandsWhileMoving", 1},
    {"ribbonSettings.helixShape", 1}, {"ribbonSettings.sheetShape", 0},
    {"ribbonSettings.coilShape", 2}, {"ribbonSettings.solidRibbon", 0},
    {"ribbonSettings.helixArrow", 0}, {"ribbonSettings.sheetArrow", 1},
    {"ribbonSettings.useHelixColour[1]", 1}, {"ribbonSettings.useSheetColour[1]", 1},
    {"ribbonSettings.useCoilColour[1]", 0}, {"ribbonSettings.useHelixColour[0]", 0},
};

// Goes from name to row to value, so a renamed or dropped setting fails as well as a changed
// number. A new row that is not listed here is still checked against its own default by
// EveryRowOfTheTable.
TEST_F(SettingsTest, EveryScalarDefault) {
  for (const Expected &e : kScalarDefaults) {
    // A missing row ends the test, as the next lines read through the pointer. A wrong value is
    // only recorded and the loop goes on.
    const SettingRow *row = FindSetting(e.name);
    ASSERT_NE(row, nullptr) << e.name;
    double v = SettingValue(*row);
    // A float setting loses digits when stored: 0.2 becomes about 0.200000003 and would differ
    // from the double 0.2. Narrowing both sides gives them the same loss, so the comparison can
    // stay exact.
    if (row->type == kSetFloat)
      EXPECT_EQ(float(v), float(e.value)) << e.name;
    else
      EXPECT_EQ(v, e.value) << e.name;
  }
}

// Start-up state that is not a preference.
struct ExpectedState {
  const char *name;
  // Both are copied when the array is built, so a row holds a snapshot taken after SetUp and does
  // not follow the global.
  double actual, expected;
};

// Reads the variables directly, not through FindSetting. The casts to double let integer and
// floating variables share one row shape.
TEST_F(SettingsTest, StartUpState) {
  // Zero is not the start value throughout: lastLayerIndex is -1 because 0 is already a usable
  // index, pickMode and pickStage are 999, viewZoom is 1 and the enlargements are 100. Clearing
  // this state to zero in bulk would break those rows.
  const ExpectedState state[] = {
    {"lastLayerIndex", double(lastLayerIndex), -1},
    {"controlLayer", double(controlLayer), 0},
    {"referenceLayer", double(referenceLayer), 0},
    {"undoKind", double(undoKind), 0},
    {"redoKind", double(redoKind), 0},
    {"toolMode", double(toolMode), 0},
    {"moveSelectionOnly", double(moveSelectionOnly), 0},
    {"pickMode", double(pickMode), 999},
    {"pickStage", double(pickStage), 999},
    {"redrawFlags", double(redrawFlags), 0},
    {"drawingBusy", double(drawingBusy), 0},
    {"viewZoom", double(viewZoom), 1},
    {"eyeDistance", double(eyeDistance), 10},
    {"rotationAngleX", double(rotationAngleX), 0},
    {"rotationAngleY", double(rotationAngleY), 0},
    {"rotationAngleZ", double(rotationAngleZ), 0},
    {"lastTranslationX", double(lastTranslationX), 0},
    {"lastTranslationY", double(lastTranslationY), 0},
    {"lastTranslationZ", double(lastTranslationZ), 0},
    {"lastEnlargementX", double(lastEnlargementX), 100},
    {"lastEnlargementY", double(lastEnlargementY), 100},
    {"lastEnlargementZ", double(lastEnlargementZ), 100},
    {"mutationActive", double(mutationActive), 0},
    {"torsionToolActive", double(torsionToolActive), 0},
    {"loopsFoundCount", double(loopsFoundCount), 0},
    {"sequenceLoadMode", double(sequenceLoadMode), 0},
    {"motifSearchStart", double(motifSearchStart), 0},
    {"loopSortKey", double(loopSortKey), 0},
    {"alignHoverActive", double(alignHoverActive), 0},
    {"alignMutatePending", double(alignMutatePending), 0},
    {"dotColumnMode", double(dotColumnMode), 0},
    {"loadLogCounter", double(loadLogCounter), 0},
    {"energyReportCounter", double(energyReportCounter), 0},
    {"errorListCounter", double(errorListCounter), 0},
    {"loopResultCounter", double(loopResultCounter), 0},
    {"alignPreviewCounter", double(alignPreviewCounter), 0},  };
  for (const ExpectedState &s : state) EXPECT_EQ(s.actual, s.expected) << s.name;
  // The leading blanks belong to the prompt. EXPECT_STREQ compares the characters, where EXPECT_EQ
  // on char arrays would compare addresses.
  EXPECT_STREQ(promptText, "        Move All");
  EXPECT_STREQ(messageLine, "");
  EXPECT_STREQ(currentFileName, "untitled");
  EXPECT_EQ(ramaZones, nullptr);
  EXPECT_EQ(textWindowCount, 0);
}

// Kept apart from Expected because a colour row holds three numbers, not one.
struct ExpectedColour {
  const char *name;
  // Channels run from 0 to 65535, so 32768 is about a half and 52428 is four fifths.
  uint16_t r, g, b;
};

// The subscript is part of the name, so the row's address must lead to the right element:
// colourSettings[3] has to be found as 65535, 0, 0 and not as one of its neighbours.
TEST_F(SettingsTest, ColourDefaults) {
  const ExpectedColour colours[] = {
      {"labelColour", 65535, 65535, 65535}, {"distanceLabelColour", 65535, 65535, 0},
      {"defaultColour", 0, 0, 8192}, {"selectionColour", 0, 65535, 65535},
      {"neutralColour", 32768, 32768, 32768},
      {"alignSelectionColourBlack", 40000, 1000, 40000},
      {"alignSelectionColourWhite", 53248, 53248, 53248},
      {"colourSettings[0]", 65535, 65535, 65535}, {"colourSettings[1]", 19661, 52428, 65535},
      {"colourSettings[2]", 15728, 20971, 65535}, {"colourSettings[3]", 65535, 0, 0},
      {"colourSettings[4]", 65535, 43253, 5898}, {"colourSettings[5]", 65535, 61603, 0},
      {"colourSettings[6]", 40959, 40959, 40959}, {"colourSettings[7]", 65535, 0, 0},
      {"colourSettings[8]", 16384, 16384, 58982}, {"colourSettings[9]", 65535, 58982, 0},
      {"colourSettings[10]", 40959, 40959, 40959}, {"colourSettings[11]", 65535, 61603, 0},
      {"colourSettings[12]", 0, 65535, 0}, {"colourSettings[13]", 36863, 45055, 36863},
      {"colourSettings[14]", 65535, 28180, 65535}, {"colourSettings[15]", 65535, 0, 0},
      {"colourSettings[16]", 65535, 65535, 0}, {"colourSettings[17]", 40959, 40959, 40959},
      {"distinctColours[0]", 65535, 65535, 0}, {"distinctColours[1]", 19661, 19661, 65535},
      {"distinctColours[2]", 0, 65535, 0}, {"distinctColours[3]", 65535, 0, 0},
      {"distinctColours[4]", 52428, 52428, 52428}, {"distinctColours[5]", 65535, 0, 65535},
      {"distinctColours[6]", 0, 65535, 65535}, {"distinctColours[7]", 65535, 32768, 32768},
      {"distinctColours[8]", 32768, 32768, 65535}, {"distinctColours[9]", 32768, 65535, 32768},
      {"ribbonSettings.colours[0]", 65535, 32768, 0},
      {"ribbonSettings.colours[1]", 52428, 52428, 52428},
      {"ribbonSettings.colours[2]", 0, 65535, 0}, {"ribbonSettings.colours[3]", 0, 65535, 65535},
      {"ribbonSettings.colours[4]", 52428, 52428, 52428},
      {"ribbonSettings.colours[5]", 32768, 32768, 65535},
      {"ribbonSettings.colours[6]", 32768, 32768, 32768},
      {"ribbonSettings.colours[7]", 52428, 52428, 52428},
      {"ribbonSettings.colours[8]", 32768, 32768, 32768},
  };
  for (const ExpectedColour &e : colours) {
    const SettingRow *row = FindSetting(e.name);
    ASSERT_NE(row, nullptr) << e.name;
    // Asserted before the cast below, because SettingAddress gives an untyped pointer and reading
    // a smaller setting as an RGBColor would run past its storage.
    ASSERT_EQ(row->type, kSetColour) << e.name;
    const RGBColor *c = static_cast<const RGBColor *>(SettingAddress(*row));
    EXPECT_EQ(c->red, e.r) << e.name;
    EXPECT_EQ(c->green, e.g) << e.name;
    EXPECT_EQ(c->blue, e.b) << e.name;
  }
  // Entries 0 to 9 are listed above one by one. From 10 on the palette repeats a single colour,
  // and the bound follows the constant if the array grows.
  for (int i = 10; i < kDistinctColourCount; i++) {
    EXPECT_EQ(distinctColours[i].red, 49151) << i;
    EXPECT_EQ(distinctColours[i].green, 32768) << i;
    EXPECT_EQ(distinctColours[i].blue, 32768) << i;
  }
}

// Covers defaults that do not fit the scalar and colour lists: strings, the matrix, the job
// schedules and the remaining ribbon flags. They are read straight from their globals.
TEST_F(SettingsTest, TextAndArrayDefaults) {
  EXPECT_STREQ(matrixFileName, "default.txt");
  EXPECT_STREQ(findSequenceText, "");
  EXPECT_STREQ(serverSettings.address, "0.0.0.0");
  EXPECT_STREQ(serverSettings.name, "none");
  EXPECT_STREQ(localPdbPath, "");
  EXPECT_STREQ(modelServiceSettings->userName, "");
  EXPECT_STREQ(modelServiceSettings->otherBrowser, "");
  // Checking the first character is enough to show that the text is not empty. The wording of both
  // defaults can change without touching this test.
  EXPECT_NE(modelServiceSettings->requestPage[0], 0);
  EXPECT_NE(modelServiceSettings->email[0], 0);
  // Ones at 0, 4 and 8 are the diagonal of a 3 by 3 identity matrix; the three entries after it, 9
  // to 11, are zero.
  for (int i = 0; i < 12; i++) EXPECT_EQ(transformMatrix[i], (i == 0 || i == 4 || i == 8) ? 1 : 0);

  // Holds the compared members in a fixed order, so the schedules below can be written as plain
  // brace lists however JobStep is laid out.
  struct Step { int16_t method, steps; uint8_t enabled; };
  // Compares n steps member by member, and the label with the index names the failing step, as in
  // "charmm 4". Pointers carry no length, so the caller must pass an n that both arrays can fill.
  auto same = [](const JobStep *got, const Step *want, int n, const char *what) {
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(got[i].method, want[i].method) << what << i;
      EXPECT_EQ(got[i].steps, want[i].steps) << what << i;
      EXPECT_EQ(got[i].enabled, want[i].enabled) << what << i;
    }
  };
  // The second and third steps are disabled but still hold a method and a step count, which must
  // survive as defaults too.
  const Step em[3] = {{1, 20, 1}, {1, 20, 0}, {1, 20, 0}};
  // The first four entries are enabled, and their counts add up to 100 + 200 + 200 + 200 = 700.
  const Step charmm[9] = {{0, 100, 1}, {1, 200, 1}, {2, 200, 1}, {2, 200, 1}, {2, 200, 0},
                          {2, 200, 0}, {2, 200, 0}, {2, 200, 0}, {2, 200, 0}};
  // Here three entries are enabled, 300 + 200 + 200, which again makes 700.
  const Step gromos[9] = {{1, 300, 1}, {2, 200, 1}, {2, 200, 1}, {2, 200, 0}, {2, 200, 0},
                          {2, 200, 0}, {2, 200, 0}, {2, 200, 0}, {2, 200, 0}};
  same(emSchedule, em, 3, "em ");
  same(charmmSchedule, charmm, 9, "charmm ");
  same(gromosSchedule, gromos, 9, "gromos ");
  for (int i = 0; i < 3; i++) EXPECT_EQ(ribbonSettings->spareFlags[i], 0);
  // Indices 0 and 1 of the helix flags and index 1 of the sheet and coil flags are checked by name
  // in kScalarDefaults; the others are read here.
  EXPECT_EQ(ribbonSettings->useHelixColour[2], 0);
  EXPECT_EQ(ribbonSettings->useSheetColour[0], 0);
  EXPECT_EQ(ribbonSettings->useSheetColour[2], 0);
  // The OR is zero only when both flags are zero.
  EXPECT_EQ(ribbonSettings->useCoilColour[0] | ribbonSettings->useCoilColour[2], 0);
}

// Every row: a unique name, a place, a default inside its limits, and a value
// that reads back as its default.
TEST_F(SettingsTest, EveryRowOfTheTable) {
  // The set refuses a second insert of the same name and reports that in the second member of the
  // result. With two rows of one name, a lookup by name could not tell them apart.
  std::set<std::string> names;
  for (int i = 0; i < settingCount; i++) {
    const SettingRow &row = settingsTable[i];
    // Adds the row's name to the failures below, which print none of their own.
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second) << "duplicate name";
    void *p = SettingAddress(row);
    // A null address ends the whole test, not just this row, since the branches below read through
    // the pointer.
    ASSERT_NE(p, nullptr);
    if (row.type == kSetText) {
      ASSERT_NE(row.text, nullptr);
      // Strictly less, to leave a byte for the ending zero: a capacity of 8 takes at most 7
      // characters.
      EXPECT_LT(strlen(row.text), row.capacity);
      EXPECT_STREQ(static_cast<char *>(p), row.text);
    } else if (row.type == kSetColour) {
      // A colour row uses value[0] to value[2] as red, green and blue; the scalar branch below
      // reads value[0] alone.
      const RGBColor *c = static_cast<const RGBColor *>(p);
      EXPECT_EQ(c->red, row.value[0]);
      EXPECT_EQ(c->green, row.value[1]);
      EXPECT_EQ(c->blue, row.value[2]);
    } else if (!row.fromScreen) {
      // Rows marked fromScreen do not get here, because their value follows the screen size and
      // need not equal the default in the row.
      double v = SettingValue(row);
      if (row.type == kSetFloat)
        EXPECT_EQ(float(v), float(row.value[0]));
      else
        EXPECT_EQ(v, row.value[0]);
      // Equal limits mean that the row has no range to check. Otherwise both limits are inclusive,
      // so a default may sit right on one of them.
      if (row.minValue != row.maxValue) {
        EXPECT_GE(row.value[0], row.minValue);
        EXPECT_LE(row.value[0], row.maxValue);
      }
    }
  }
}

// An alias and its main name must lead to one row and one variable, so that a value set through
// either is seen through both.
TEST_F(SettingsTest, OtherNamesShareTheStorage) {
  const char *pairs[][2] = {
      {"ssDistanceSquared", "ssBondMaxDist2"}, {"mapLevel1Default", "newMapContourLevel1"},
      {"mapLevel2Default", "newMapContourLevel2"}, {"inspectRadius", "autoCentreRadius"},
      {"maintainProportions", "keepViewProportions"}, {"dither3DImage", "ditherImage"},
      {"ramaWhiteBackgroundOnSave", "ramaWhiteImages"}, {"lastPrefsMenuItem", "lastPrefsItem"},
      {"prelimFixDeletions", "buildFixDeletions"}, {"prelimBuildInsertions", "buildInsertions"},
      {"alignScoreFactor", "rmsCutoff"}, {"emRestraintMode", "harmonicLockMode"},
      {"caSizeAlsoOthers", "otherAtomsLikeBonds"}};
  // Compares row pointers, not values. The right-hand names also stand in kScalarDefaults, where a
  // null lookup fails, so equality here means a shared row and not two lookups that found nothing.
  for (auto &p : pairs) EXPECT_EQ(FindSetting(p[0]), FindSetting(p[1])) << p[0];
  // The C++ names must share storage as well. Equal addresses rule out a second variable that
  // merely starts with the same value and drifts apart later.
  EXPECT_EQ(&ssDistanceSquared, &ssBondMaxDist2);
  EXPECT_EQ(&mapLevel1Default, &newMapContourLevel1);
  EXPECT_EQ(&inspectRadius, &autoCentreRadius);
  EXPECT_EQ(&annealingParameters, &annealSettings);
  EXPECT_EQ(&emRestraintMode, &harmonicLockMode);
  EXPECT_EQ(ssDistanceSquared, 4.84);
  // An unknown name gives null, which is why the tests above assert on the pointer before they use
  // it.
  EXPECT_EQ(FindSetting("noSuchSetting"), nullptr);
}

// Narrowing a double into an integer setting wraps instead of stopping at the limits of the type.
// Code that wants a clamped value has to clamp it before the store.
TEST_F(SettingsTest, IntegerStoresKeepTheLowBits) {
  const SettingRow *u8 = FindSetting("showSplash");
  const SettingRow *i16 = FindSetting("stereoSeparation");
  // 257 is 256 + 1, so the low byte that is kept is 1.
  SetSettingValue(*u8, 257);
  EXPECT_EQ(showSplash, 1);
  // 65535 has its sixteen low bits set, which an int16_t reads as -1.
  SetSettingValue(*i16, 65535);
  EXPECT_EQ(stereoSeparation, -1);
  SetSettingValue(*i16, 1e300);  // out of every range: stored as 0, never undefined
  EXPECT_EQ(stereoSeparation, 0);
}

// The size w by h is the input; the other members are what SetScreenDefaults must make of it.
struct ScreenCase {
  int16_t w, h;
  // The width is w - 225 but not below 200, and the height is h - 120: 1280 by 1024 gives 1055 by
  // 904.
  int16_t viewWidth, viewHeight;
  // In the cases below cpLeft is w - 205, cpHeight h - 50, cpStereoHeight h / 2 - 30, alignTop h -
  // 80 and alignStereoTop h / 2 - 80. With h = 1024 the last four give 974, 482, 944 and 432.
  short cpLeft, cpHeight, cpStereoHeight, ramaStereo, alignWidth, alignTop, alignStereoTop;
};

TEST(ScreenDefaults, FollowTheScreenSize) {
  // Widths 424 and 425 sit on either side of two steps. 424 - 225 is 199 and is raised to 200,
  // while 425 reaches 200 unaided. The align width is w - 210 rounded to the nearest ten, so 214
  // becomes 210 and 215 becomes 220. ramaStereo is 250 at height 600 and 300 at both larger
  // heights.
  const ScreenCase cases[] = {
      {424, 600, 200, 480, 219, 550, 270, 250, 210, 520, 220},
      {425, 600, 200, 480, 220, 550, 270, 250, 220, 520, 220},
      {1280, 1024, 1055, 904, 1075, 974, 482, 300, 1070, 944, 432},
      {1920, 1200, 1695, 1080, 1715, 1150, 570, 300, 1710, 1120, 520},
  };
  // The cases share the same globals, so a call must overwrite what the size before it left
  // behind.
  for (const ScreenCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    SetScreenDefaults(c.w, c.h);
    EXPECT_EQ(screenWidth, c.w);
    EXPECT_EQ(screenHeight, c.h);
    EXPECT_EQ(viewWidth, c.viewWidth);
    EXPECT_EQ(viewHeight, c.viewHeight);
    // The right and bottom edges serve as width and height here, so the slot has to agree with the
    // view size.
    EXPECT_EQ(graphicWindowSlot.rect.right, c.viewWidth);
    EXPECT_EQ(graphicWindowSlot.rect.bottom, c.viewHeight);
    EXPECT_EQ(controlPanelSlot.savedLeft, c.cpLeft);
    EXPECT_EQ(controlPanelSlot.rect.bottom, c.cpHeight);
    EXPECT_EQ(controlPanelSlot.stereoRect.bottom, c.cpStereoHeight);
    EXPECT_EQ(ramaWindowSlot.stereoRect.right, c.ramaStereo);
    EXPECT_EQ(ramaWindowSlot.stereoRect.bottom, c.ramaStereo);
    EXPECT_EQ(alignWindowSlot.rect.right, c.alignWidth);
    // Unlike the width, the height stays 0 at all the sizes tried.
    EXPECT_EQ(alignWindowSlot.rect.bottom, 0);
    EXPECT_EQ(alignWindowSlot.savedTop, c.alignTop);
    EXPECT_EQ(alignWindowSlot.stereoTop, c.alignStereoTop);
    // These three windows keep a fixed distance from the right edge of the screen, so their left
    // place grows with the width.
    EXPECT_EQ(layersInfoSlot.savedLeft, c.w - 350);
    EXPECT_EQ(edmInfoSlot.savedLeft, c.w - 420);
    EXPECT_EQ(cavitiesSlot.savedLeft, c.w - 380);
    // Text windows end 60 short of the screen height. FixedPlaces sees the same rule on slots 0
    // and 3, where 1024 - 60 is 964.
    EXPECT_EQ(textWindows[7].rect.bottom, c.h - 60);
  }
}

// The rows mix constants with values worked out for 1280 by 1024, so another size in the call
// needs other rows. The text windows are staggered by 16 per index: slot 3 has top 3 * 16 = 48 and
// left 10 + 48 = 58.
TEST(ScreenDefaults, FixedPlaces) {
  SetScreenDefaults(1280, 1024);
  struct { const WindowSlot *slot; short w, h, top, left, stereoTop; } fixed[] = {
      {&toolbarSlot, 670, 55, 0, 20, 0},    {&graphicWindowSlot, 1055, 904, 71, 20, 32},
      {&ramaWindowSlot, 300, 300, 0, 32, 0}, {&layersInfoSlot, 250, 60, 0, 930, 0},
      {&edmInfoSlot, 250, 60, 20, 860, 20}, {&cavitiesSlot, 250, 60, 40, 900, 20},
      {&textWindows[0], 50, 964, 0, 10, 0}, {&textWindows[3], 50, 964, 48, 58, 0},
  };
  for (auto &f : fixed) {
    // Start-up sets places only; a slot must not hold a window yet.
    EXPECT_EQ(f.slot->window, nullptr);
    EXPECT_EQ(f.slot->rect.right, f.w);
    EXPECT_EQ(f.slot->rect.bottom, f.h);
    EXPECT_EQ(f.slot->savedTop, f.top);
    EXPECT_EQ(f.slot->savedLeft, f.left);
    EXPECT_EQ(f.slot->stereoTop, f.stereoTop);
  }
}

TEST(SetRGBFraction, RoundsAndClamps) {
  RGBColor c;
  // 0.5 * 65535 is 32767.5 and 0.3 * 65535 is 19660.5. Both halves go up, where cutting off the
  // fraction would give 32767 and 19660.
  SetRGBFraction(&c, 0.5, 0.3, 1);
  EXPECT_EQ(c.red, 32768);
  EXPECT_EQ(c.green, 19661);
  EXPECT_EQ(c.blue, 65535);
  // Below 0 gives 0 and above 1 gives 65535. NaN compares false with both limits, so a plain pair
  // of comparisons would let it through; it must come out as 0.
  SetRGBFraction(&c, -0.2, 1.5, NAN);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.green, 65535);
  EXPECT_EQ(c.blue, 0);
}

// The slots start alike, apart from the colours of slot 1.
TEST_F(SettingsTest, MapSlots) {
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(currentMapSlot, 0);
  for (int s = 0; s < kMapSlotCount; s++) {
    SCOPED_TRACE(s);
    const MapSlot &m = mapSlots[s];
    EXPECT_EQ(m.level1Shown, 1);
    EXPECT_EQ(m.level2Shown, 0);
    EXPECT_EQ(m.level1Dotted, 1);
    EXPECT_EQ(m.level2Dotted, 1);
    // The levels equal the defaults listed for newMapContourLevel1 and newMapContourLevel2, and
    // the half box of 7.5 equals that of autoCentreRadius.
    EXPECT_EQ(m.level1, 1.0f);
    EXPECT_EQ(m.level2, 1.5f);
    for (int a = 0; a < 3; a++) EXPECT_EQ(m.displayHalfBox[a], 7.5);
    EXPECT_EQ(m.displayMode, 1);
    // The OR folds four flags into one check, as a single flag that is set makes the result
    // nonzero.
    EXPECT_EQ(m.coarseX | m.coarseY | m.coarseZ | m.drawUnitCell, 0);
    EXPECT_EQ(m.ownerLayer, 0);
    EXPECT_EQ(m.kind, 0);
    EXPECT_EQ(m.values, nullptr);
    for (int k = 0; k < 6; k++) EXPECT_EQ(m.cell[k], 0);
    // Slot 1 has colours of its own: 32768, 16384, 0 and 0, 16384, 32768. The other slots have
    // 32768, 0, 0 and a grey of 32768.
    bool second = s == 1;
    EXPECT_EQ(m.colour1.red, 32768);
    EXPECT_EQ(m.colour1.green, second ? 16384 : 0);
    EXPECT_EQ(m.colour1.blue, 0);
    EXPECT_EQ(m.colour2.red, second ? 0 : 32768);
    EXPECT_EQ(m.colour2.green, second ? 16384 : 32768);
    EXPECT_EQ(m.colour2.blue, 32768);
  }
}

TEST_F(SettingsTest, RecentFilesAndLayerSlots) {
  // An unused entry holds a dash as its path and as its kind, not an empty string, so a test for
  // an empty path would take it for a real file.
  for (const RecentFile &r : recentFiles) {
    EXPECT_STREQ(r.path, "-");
    EXPECT_EQ(r.directory, 0);
    EXPECT_EQ(r.volume, 0);
    EXPECT_EQ(r.kind, '-');
  }
  EXPECT_EQ(addToRecentFiles, 1);
  // The null pointer and the zero count must agree, since a loop up to groupCount reads through
  // groups.
  for (const Layer &L : layerTable) {
    EXPECT_EQ(L.flags, kResetLayerFlags);
    EXPECT_EQ(L.groups, nullptr);
    EXPECT_EQ(L.groupCount, 0);
  }
  EXPECT_NE(colourIndexTable, nullptr);
}

// SetUp has already run InitDefaults, so the call here is a second run. It must refill the
// existing blocks, or pointers taken earlier would no longer lead to the live settings.
TEST_F(SettingsTest, AgainKeepsTheBlocks) {
  RGBColor *colours = colourSettings;
  RibbonSettings *ribbons = ribbonSettings;
  // Spoils one value, so that finding 65535 again at the end proves a refill and not just an
  // untouched block.
  colourSettings[3].red = 1;
  ASSERT_EQ(InitDefaults(), 1);
  EXPECT_EQ(colourSettings, colours);
  EXPECT_EQ(ribbonSettings, ribbons);
  EXPECT_EQ(colourSettings[3].red, 65535);
}

}  // namespace

namespace {

// The bounds must be set before InitDefaults, which takes the screen size from them. The sums are
// those of FollowTheScreenSize: 1024 - 225 = 799, 768 - 120 = 648 and 1024 - 205 = 819.
TEST(ScreenDefaults, ReadFromTheMainDevice) {
  SetQDScreenBounds(1024, 768);
  ASSERT_EQ(InitDefaults(), 1);
  EXPECT_EQ(screenWidth, 1024);
  EXPECT_EQ(screenHeight, 768);
  EXPECT_EQ(viewWidth, 799);
  EXPECT_EQ(viewHeight, 648);
  EXPECT_EQ(controlPanelSlot.savedLeft, 819);
}

}  // namespace
