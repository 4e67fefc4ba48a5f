// The eight preference sections, line by line, in file order.  Reading and
// writing both walk these tables, so the two cannot drift apart.
#include "prefs/prefsections.h"
#include <cstring>
#include "model/mapslots.h"
#include "model/records.h"

namespace {

// Base builder for rows that need no bit, fixed value or window place. The initialiser is
// positional, so its nine values must follow the member order of PrefLine, and a member added in
// the middle would shift the values in each builder below.
constexpr PrefLine Line(PrefEncoding e, const char *setting, PrefCheck check = kCheckNone) {
  return {e, setting, nullptr, 0, 0, kNoWindowPlace, 0, 0, check};
}
// The row carries no number type: the SettingRow found by name decides whether the text is an
// integer, a flag or a real. Changing the type of a setting therefore changes how its line is
// handled, without an edit here.
constexpr PrefLine N(const char *setting, PrefCheck check = kCheckNone) {
  return Line(kPrefNumber, setting, check);
}
// One row but three lines of the file, which CountLines has to allow for.
constexpr PrefLine C(const char *setting) { return Line(kPrefColour, setting); }
// The optional check guards texts that must have a certain form; where it fails, the current text
// stays.
constexpr PrefLine T(const char *setting, PrefCheck check = kCheckNone) {
  return Line(kPrefText, setting, check);
}
// Several rows may name the same setting with different masks. They add up to the right word only
// if a Clear row for that setting stands before them.
constexpr PrefLine Bit(const char *setting, uint32_t bit) {
  return {kPrefBit, setting, nullptr, bit, 0, kNoWindowPlace, 0, 0, kCheckNone};
}
// Takes no line of the file. It has to precede the Bit rows of its settings, as it would wipe out
// bits already read if it came after them. The second name serves flags that are spread over two
// settings.
constexpr PrefLine Clear(const char *setting, const char *other = nullptr) {
  return {kPrefClearBits, setting, other, 0, 0, kNoWindowPlace, 0, 0, kCheckNone};
}
// Holds a position in the file that no setting uses. Removing such a row would move each later
// value of the section up by one line, so files already written would be read into the wrong
// settings.
constexpr PrefLine Reserved(double written) {
  return {kPrefReserved, nullptr, nullptr, 0, written, kNoWindowPlace, 0, 0, kCheckNone};
}
// The argument names the setting whose colour is written, but the three lines read back do not
// change it.
constexpr PrefLine ReservedColour(const char *written) { return Line(kPrefReservedColour, written); }
// Has no setting name, since its text depends only on the line before it. Moving another row in
// between changes what is written here.
constexpr PrefLine Copy() { return Line(kPrefCopy, nullptr); }
// A width or height of 0 leaves the value of the file in force; another number replaces it after
// reading. Rect(kControlPanelPlace, 185, 0) thus fixes the width at 185 and keeps the height, yet
// all four lines are still present in the file.
constexpr PrefLine Rect(WindowPlaceName place, int16_t width = 0, int16_t height = 0,
                       PrefCheck check = kCheckNone) {
  return {kPrefWindowRect, nullptr, nullptr, 0, 0, place, width, height, check};
}
// Three lines, not four: the left edge is not kept for hardware stereo.
constexpr PrefLine Stereo(WindowPlaceName place) {
  return {kPrefStereoPlace, nullptr, nullptr, 0, 0, place, 0, 0, kCheckNone};
}
// For encodings that act at their position in the section without taking a line. The rows they
// depend on must come first.
constexpr PrefLine Hook(PrefEncoding e) { return Line(e, nullptr); }

// The # operator turns the index into text and adjacent literals join, so PREF_LIGHT(1) begins
// with the row for "lights[1].x". Each use adds six value lines.
#define PREF_LIGHT(i) \
  N("lights[" #i "].x"), N("lights[" #i "].y"), N("lights[" #i "].z"), \
  N("lights[" #i "].intensity"), N("lights[" #i "].on"), N("lights[" #i "].shadows")
// The argument s must be a string literal, because it is joined with its neighbours at compile
// time: PREF_STEP("emSchedule", 2) gives "emSchedule[2].method", then its steps and enabled rows.
#define PREF_STEP(s, i) N(s "[" #i "].method"), N(s "[" #i "].steps"), N(s "[" #i "].enabled")
// Nine steps of three rows make 27 value lines.
#define PREF_STEPS9(s) \
  PREF_STEP(s, 0), PREF_STEP(s, 1), PREF_STEP(s, 2), PREF_STEP(s, 3), PREF_STEP(s, 4), \
  PREF_STEP(s, 5), PREF_STEP(s, 6), PREF_STEP(s, 7), PREF_STEP(s, 8)

// Row order is the file format: a value is known only by its position, so rows may not be
// reordered, inserted or dropped without making existing files unreadable. The two Copy rows
// repeat the text of motionGroupStride.
constexpr PrefLine kSection13[] = {
    N("motionLineLimit"), N("realTimeStereo"), N("motionSideChains"), N("motionHydrogens"),
    N("motionGroupStride"), Copy(), Copy(),
    N("hbondMinDistH"), N("hbondMaxDistH"), N("hbondDistToleranceH"), N("hbondDistToleranceNoH"),
    N("hbondMinDistNoH"), N("hbondMaxDistNoH"), N("hbondMinAngleNoH"),
    N("alertDepthChange"), N("autoAcceptDisplayAttributes"), N("alertMissingConect"),
    N("alertUnknownAsHetatm"), N("alertSideChainRebuilt"), N("rebuildSideChains"), N("showSplash"),
    N("bondDistanceThreshold"), N("slabDepth"),
    PREF_LIGHT(0), PREF_LIGHT(1), PREF_LIGHT(2),
    N("bondCylinderRadius"), N("hbondCylinderRadius"), N("atomSphereRadius"), C("defaultColour"),
    N("cylinderSmoothness"), N("atomSmoothness"), N("spacefillSmoothness"), N("showAtomSpheres"),
    N("keepAtomProportions"), N("useMeshes"), N("dottedHBonds"), N("solidInMotion"),
    N("renderImageEye"), N("labelNotation"), N("labelTextSize"), N("measureTextSize"),
    N("labelDecimals"), C("labelColour"), C("distanceLabelColour"), Reserved(0),
};

// The label colour is written here again but taken only from the first section. The four Copy rows
// repeat the last line of the control panel's rectangle, its height. The 18 colours at the end
// make up 54 of the 107 lines.
constexpr PrefLine kSection20[] = {
    N("caSizePercent"), N("dither3DImage"), Reserved(0), N("centreOnLoad"), N("alignScoreFactor"),
    N("surfaceColourMode"), N("surfaceQuality"), N("surfaceDrawStyle"), N("surfaceTransparency"),
    ReservedColour("labelColour"),
    N("ramaBlackBackground"), N("ramaIgnoreGly"), N("ramaIgnorePro"), N("prefSpare20"),
    N("ramaWhiteBackgroundOnSave"), N("alignBlackBackground"), N("alignColourSequence"),
    N("alignDotIdentical"), N("alignWriteNumbers"), N("alignChunksOfTen"), N("alignIncludeSS"),
    N("gapOpenPenalty"), N("gapExtendPenalty"), N("alignLineLength"), N("alignConsensusLine"),
    N("similarityMinScore"), N("showIgnoredAsStar"),
    T("modelServiceSettings.requestPage"), T("modelServiceSettings.templatePage"),
    T("modelServiceSettings.userName"), T("modelServiceSettings.email"),
    T("modelServiceSettings.otherBrowser"), N("modelServiceSettings.browser"),
    N("modelServiceSettings.updateThreading"), N("modelServiceSettings.alertExcluded"),
    Rect(kAlignWindowPlace), Rect(kRamaWindowPlace), Rect(kControlPanelPlace, 185, 0),
    Copy(), Copy(), Copy(), Copy(),
    C("colourSettings[0]"), C("colourSettings[1]"), C("colourSettings[2]"), C("colourSettings[3]"),
    C("colourSettings[4]"), C("colourSettings[5]"), C("colourSettings[6]"), C("colourSettings[7]"),
    C("colourSettings[8]"), C("colourSettings[9]"), C("colourSettings[10]"),
    C("colourSettings[11]"), C("colourSettings[12]"), C("colourSettings[13]"),
    C("colourSettings[14]"), C("colourSettings[15]"), C("colourSettings[16]"),
    C("colourSettings[17]"),
};

// 32 single lines and nine colours of three lines each give 59.
constexpr PrefLine kSection22[] = {
    N("rotationCentreMode"), N("scaleBFactorColours"), Reserved(0),
    N("ribbonSettings.solidRibbon"), N("ribbonSettings.helixArrow"), N("ribbonSettings.sheetArrow"),
    N("ribbonSettings.useHelixColour[0]"), N("ribbonSettings.useHelixColour[1]"),
    N("ribbonSettings.useHelixColour[2]"), N("ribbonSettings.useSheetColour[0]"),
    N("ribbonSettings.useSheetColour[1]"), N("ribbonSettings.useSheetColour[2]"),
    N("ribbonSettings.useCoilColour[0]"), N("ribbonSettings.useCoilColour[1]"),
    N("ribbonSettings.useCoilColour[2]"),
    N("ribbonSettings.strands"), N("ribbonSettings.strandsWhileMoving"),
    N("ribbonSettings.spareFlags[0]"), N("ribbonSettings.spareFlags[1]"),
    N("ribbonSettings.helixShape"), N("ribbonSettings.sheetShape"), N("ribbonSettings.coilShape"),
    N("ribbonSettings.helixWidth"), N("ribbonSettings.sheetWidth"), N("ribbonSettings.coilWidth"),
    N("ribbonSettings.helixHeight"), N("ribbonSettings.sheetHeight"),
    N("ribbonSettings.coilHeight"), N("ribbonSettings.helixArrowWidth"),
    N("ribbonSettings.sheetArrowWidth"), N("ribbonSettings.helixArrowHeight"),
    N("ribbonSettings.sheetArrowHeight"),
    C("ribbonSettings.colours[0]"), C("ribbonSettings.colours[1]"), C("ribbonSettings.colours[2]"),
    C("ribbonSettings.colours[3]"), C("ribbonSettings.colours[4]"), C("ribbonSettings.colours[5]"),
    C("ribbonSettings.colours[6]"), C("ribbonSettings.colours[7]"), C("ribbonSettings.colours[8]"),
};

// Some values occur more than once: accessibilityThreshold and the first text window twice in this
// section, and centreOnLoad already in section 2.0. As lines are read in file order, the last one
// read is what remains. Rows such as prefSpare23 name a setting and so keep the value read, unlike
// Reserved rows.
constexpr PrefLine kSection23[] = {
    N("lastPrefsMenuItem"), N("sideChainOnlyMode"), N("moveCTermPart"),
    N("accessibilityThreshold"), N("omegaSelectLimit"), N("loadAppearance"), N("loadColouring"),
    N("loadDetectSS"), N("centreOnLoad"), N("loadMagicFit"), N("loadStructuralAlignment"),
    N("loadThreadingEnergy"), N("loadDefaultsOnlyForeign"),
    C("alignSelectionColourBlack"), C("alignSelectionColourWhite"),
    N("vdwDotDensity"), N("surfaceDotDensity"), N("maintainProportions"),
    N("adjustStereoSeparation"), N("strictStereoSeparation"), N("stereoOn"),
    N("stereoSeparation"), N("stereoAngle"), Rect(kFirstTextWindowPlace),
    N("energySmoothing"), N("neighbourConeAngle"), N("accessibilityThreshold"),
    N("drawDirectlyOnScreen"), N("fixedAtomSet"), N("charmmForce"),
    PREF_STEPS9("charmmSchedule"),
    N("amberOption"), N("prefSpare23"),
    N("mapSlots[0].level1Shown"), N("mapSlots[0].level2Shown"), N("mapSlots[0].level1Dotted"),
    N("mapSlots[0].level2Dotted"), N("mapSlots[0].level1"), N("mapSlots[0].level2"),
    C("mapSlots[0].colour1"), C("mapSlots[0].colour2"), N("mapSlots[0].displayHalfBox[0]"),
    N("mapSlots[0].displayHalfBox[1]"), N("mapSlots[0].displayHalfBox[2]"),
    N("mapSlots[0].displayMode"), Rect(kFirstTextWindowPlace),
    N("mapSlots[0].coarseX"), N("mapSlots[0].coarseY"), N("mapSlots[0].coarseZ"),
};

// energySmoothing repeats a line of section 2.3, and this later one prevails when both sections
// are present.
constexpr PrefLine kSection26[] = {
    N("saveInOriginalOrientation"), N("neighbourRadius"), N("neighbourAllLayers"),
    N("neighbourAction"), N("energySmoothing"), N("caSizeAlsoOthers"),
    N("modelServiceSettings.closeAlignFromMenu"), N("modelServiceSettings.colourByThreading"),
    Rect(kLayersInfoPlace), N("viewAngle"), N("scaleRmsColours"), N("mapSlots[0].drawUnitCell"),
    N("showAxis"), N("loadIgnoreSolvent"),
};

constexpr PrefLine kSection261[] = {
    N("loadShowHydrogens"), N("loadShowSolvent"), N("prelimFixDeletions"),
    N("prelimBuildInsertions"), N("prefSpare261"), Clear("forceFieldTerms"),
    Bit("forceFieldTerms", 0x1), Bit("forceFieldTerms", 0x2), Bit("forceFieldTerms", 0x8),
    Bit("forceFieldTerms", 0x4), Bit("forceFieldTerms", 0x20), Bit("forceFieldTerms", 0x40),
    Reserved(0), Bit("forceFieldTerms", 0x80),
    N("motionDensity"), N("inspectRadius"), C("mapSlots[1].colour1"), C("mapSlots[1].colour2"),
    Rect(kEdmInfoPlace),
};

// The matrix file name must pass kCheckFileName, so a name with '/' or ".." leaves the current one
// in place.
constexpr PrefLine kSection31[] = {
    N("annealSettings.heatingSteps"), N("annealSettings.heatingStart"),
    N("annealSettings.heatingEnd"), N("annealSettings.annealingSteps"),
    N("annealSettings.annealingStart"), N("annealSettings.annealingEnd"),
    N("annealSettings.equilibrationSteps"), N("annealSettings.equilibrationStart"),
    N("annealSettings.equilibrationEnd"), N("annealSettings.randomSeed"),
    N("annealSettings.experiments"), N("nmrModelsToLoad"), N("prefSpare31Flag"),
    N("prefSpare31Count"), N("neighbourCutoff"), N("motionHBonds"), N("liveRotationLabels"),
    T("matrixFileName", kCheckFileName), N("alignWindowWasOpen"), N("controlPanelWasOpen"),
    N("layersInfoWasOpen"), N("rockMaxAngle"), N("rockAngleStep"), N("rockFrameDelay"),
    N("rockReverse"),
};

// Position matters for the rows without lines: kPrefViewSize needs the picture width and height
// read just before it, and kPrefStereoRule needs hardwareStereo. The Copy after that rule repeats
// the hardwareStereo line, since the rule has no text. The toolbar's size in the file is
// overridden with 670 by 55, while the graphic window's width and height must pass the pixel
// check.
constexpr PrefLine kSection32[] = {
    N("usePartialCharges"), N("proteinDielectric"), N("mapPotentialToSurface"),
    N("keepPotentialMap"), N("potentialRampRed"), N("potentialRampWhite"),
    N("potentialRampBlue"), N("electrostaticMethod"), N("pbUpdateDisplay"), N("pbUpdateCycles"),
    N("solventDielectric"), N("ionicStrength"), N("emRestraintMode"), N("gromosForceOther"),
    N("gromosForceSelected"), N("gromosHarmonicConstraint"),
    PREF_STEPS9("gromosSchedule"),
    N("harmonicForceOther"), N("harmonicForceSelected"), N("prefSpare32Step"), N("emMaxStep"),
    N("emDeltaEThreshold"), N("emForceThreshold"), N("neighbourCutoff"),
    // The C-alpha-only flag is bit 0x800 of the word emReportFlags:emTerms.
    Clear("emTerms", "emReportFlags"), Bit("emReportFlags", 0x8),
    Bit("emTerms", 0x1), Bit("emTerms", 0x2), Bit("emTerms", 0x8), Bit("emTerms", 0x4),
    Bit("emTerms", 0x20), Bit("emTerms", 0x40), Bit("emTerms", 0x80),
    N("emStopOnForce"), N("emStopOnDeltaE"),
    PREF_STEP("emSchedule", 0), PREF_STEP("emSchedule", 1), PREF_STEP("emSchedule", 2),
    N("prefSpare32CountA"), N("prefSpare32CountB"),
    N("pictureWidth", kCheckPixels), N("pictureHeight", kCheckPixels), Hook(kPrefViewSize),
    N("cavityDrawStyle"), Reserved(0), N("surfaceIgnoreSelected"), Rect(kCavitiesPlace),
    N("lineWidth"), N("prefSpare32Low"), N("prefSpare32High"), N("mapLevel1Default"),
    N("mapLevel2Default"), Rect(kToolbarPlace, 670, 55), Rect(kGraphicWindowPlace, 0, 0, kCheckPixels),
    N("rememberWindowPositions"), N("stereoVerticalOffset"),
    Stereo(kFirstTextWindowPlace), Stereo(kToolbarPlace), Stereo(kLayersInfoPlace), Stereo(kEdmInfoPlace),
    Stereo(kCavitiesPlace), Stereo(kRamaWindowPlace), Stereo(kControlPanelPlace),
    Stereo(kAlignWindowPlace), Stereo(kGraphicWindowPlace),
    N("stereoAngleHardware"), N("hardwareStereo"), Hook(kPrefStereoRule), Copy(),
    T("serverSettings.address", kCheckIPv4), T("serverSettings.name"),
    N("serverSettings.port", kCheckPort), N("loadLogFlags"),
    T("localPdbPath", kCheckNotEmpty),
};

#undef PREF_LIGHT
#undef PREF_STEP
#undef PREF_STEPS9

// Being constexpr, it can run inside the static_assert below as well as at run time for a single
// row.
constexpr int CountLines(const PrefLine *rows, int n) {
  int total = 0;
  for (int i = 0; i < n; i++) {
    switch (rows[i].encoding) {
      // A stereo place counts its top, width and height here.
      case kPrefColour: case kPrefReservedColour: case kPrefStereoPlace: total += 3; break;
      case kPrefWindowRect: total += 4; break;
      // These act on settings but have no text in the file.
      case kPrefClearBits: case kPrefViewSize: case kPrefStereoRule: break;
      // A new encoding falls in here and counts as one line; give it a case above if it takes
      // another number.
      default: total += 1; break;
    }
  }
  return total;
}

// Checks the table against a hand-written line count, so a row added or lost by accident stops the
// build. The tag must be a literal: sizeof tag - 1 leaves out its terminating zero, giving 8 for
// "QORTA2.6" and 9 for "QORTA2.61". The pasted name keeps the k of the table, as in
// kInfokSection13.
#define PREF_SECTION(tag, rows, lines)                                                   \
  static_assert(CountLines(rows, int(sizeof rows / sizeof rows[0])) == lines,            \
                "section " tag " must hold " #lines " value lines");                     \
  constexpr PrefSection kInfo##rows = {tag, sizeof tag - 1, rows,                        \
                                       int(sizeof rows / sizeof rows[0]), lines};
// The counts cover value lines only, not the header line. Section 1.3, for example, has 18 lines
// for its lights, 9 for three colours and 40 others.
PREF_SECTION("QORTA1.3", kSection13, 67)
PREF_SECTION("QORTA2.0", kSection20, 107)
PREF_SECTION("QORTA2.2", kSection22, 59)
PREF_SECTION("QORTA2.3", kSection23, 89)
PREF_SECTION("QORTA2.6", kSection26, 17)
PREF_SECTION("QORTA2.61", kSection261, 25)
PREF_SECTION("QORTA3.1", kSection31, 25)
PREF_SECTION("QORTA3.2", kSection32, 130)
#undef PREF_SECTION

// Map-slot fields the file holds: not settings, so not in the settings table.
template <typename T>
constexpr SettingType TypeOf();
// Only the types specialised here can be placed; a map field of another type does not build until
// it gets its own line.
template <> constexpr SettingType TypeOf<uint8_t>() { return kSetU8; }
template <> constexpr SettingType TypeOf<int32_t>() { return kSetI32; }
template <> constexpr SettingType TypeOf<float>() { return kSetFloat; }
template <> constexpr SettingType TypeOf<double>() { return kSetDouble; }
template <> constexpr SettingType TypeOf<RGBColor>() { return kSetColour; }

// Derives the type tag from the pointer, so a row cannot disagree with the field it points to. The
// remaining members of SettingRow are left at zero or null.
template <typename T>
constexpr SettingRow Place(const char *name, T *address) {
  return {name, TypeOf<T>(), kInGlobal, address, 0, {0, 0, 0}, nullptr, 0, 0, 0, 0};
}

// The names must match those in the section tables letter for letter. Slot 0 leads to
// mapPreferences, and the two colours of slot 1 to secondMapColours, so reading a preference
// changes these globals.
const SettingRow kMapSlotPlaces[] = {
    Place("mapSlots[0].level1Shown", &mapPreferences.level1Shown),
    Place("mapSlots[0].level2Shown", &mapPreferences.level2Shown),
    Place("mapSlots[0].level1Dotted", &mapPreferences.level1Dotted),
    Place("mapSlots[0].level2Dotted", &mapPreferences.level2Dotted),
    Place("mapSlots[0].level1", &mapPreferences.level1),
    Place("mapSlots[0].level2", &mapPreferences.level2),
    Place("mapSlots[0].colour1", &mapPreferences.colour1),
    Place("mapSlots[0].colour2", &mapPreferences.colour2),
    Place("mapSlots[0].displayHalfBox[0]", &mapPreferences.displayHalfBox[0]),
    Place("mapSlots[0].displayHalfBox[1]", &mapPreferences.displayHalfBox[1]),
    Place("mapSlots[0].displayHalfBox[2]", &mapPreferences.displayHalfBox[2]),
    Place("mapSlots[0].displayMode", &mapPreferences.displayMode),
    Place("mapSlots[0].coarseX", &mapPreferences.coarseX),
    Place("mapSlots[0].coarseY", &mapPreferences.coarseY),
    Place("mapSlots[0].coarseZ", &mapPreferences.coarseZ),
    Place("mapSlots[0].drawUnitCell", &mapPreferences.drawUnitCell),
    Place("mapSlots[1].colour1", &secondMapColours[0]),
    Place("mapSlots[1].colour2", &secondMapColours[1]),
};

}  // namespace

// Must stay in file order, oldest section first, because each section is followed by the next. The
// extern declaration in the header gives this const array external linkage.
const PrefSection prefSections[kPrefSectionCount] = {
    kInfokSection13, kInfokSection20, kInfokSection22, kInfokSection23,
    kInfokSection26, kInfokSection261, kInfokSection31, kInfokSection32,
};

// Treats the row as a table of one, so the run-time count cannot differ from the one checked at
// compile time.
int PrefLineCount(const PrefLine &line) { return CountLines(&line, 1); }

const SettingRow *PrefSettingRow(const char *name) {
  // Rows such as Copy, Rect and Hook have no setting name.
  if (!name) return nullptr;
  // The nine characters compared include the bracket, so a setting whose name merely starts with
  // "mapSlots" still goes to the settings table.
  if (strncmp(name, "mapSlots[", 9) == 0) {
    for (const SettingRow &row : kMapSlotPlaces)
      if (strcmp(row.name, name) == 0) return &row;
    // An unknown map-slot field ends here and is not looked up among the settings.
    return nullptr;
  }
  return FindSetting(name);
}
