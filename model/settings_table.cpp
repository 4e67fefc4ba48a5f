// The settings table: one row per setting with its type, place, default and
// limits.  InitDefaults applies it; the preference file and the dialogs read it.
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include "model/settings.h"
#include "model/records.h"

namespace {

// The stored component of a colour fraction, to the nearest unit as
// SetRGBFraction gives it.
constexpr double F(double fraction) { return double(uint16_t(fraction * 65535.0 + 0.5)); }

// The TypeOf overloads turn the C++ type of a global into its SettingType tag at compile time.
// Only the pointer's type counts; it is never read through. Because Num gets its tag here, a row
// follows its global: if a setting changes from int16_t to float, its tag changes from kSetI16 to
// kSetFloat with no edit in the table. A type without an overload, such as RGBColor or char, fails
// to compile in Num, which is why colours and texts have helpers of their own.
constexpr SettingType TypeOf(uint8_t *) { return kSetU8; }
constexpr SettingType TypeOf(int16_t *) { return kSetI16; }
constexpr SettingType TypeOf(uint16_t *) { return kSetU16; }
constexpr SettingType TypeOf(int32_t *) { return kSetI32; }
constexpr SettingType TypeOf(uint32_t *) { return kSetU32; }
constexpr SettingType TypeOf(float *) { return kSetFloat; }
// A new numeric type needs an overload here, an enumerator in SettingType, and a case in both
// SettingValue and SetSettingValue; with only the overload and the enumerator, rows would read as
// 0 and ignore writes.
constexpr SettingType TypeOf(double *) { return kSetDouble; }

// Builds the row of a numeric global. T is deduced from the address, so one helper serves all the
// numeric types. Leaving out lo and hi gives 0 and 0, and equal limits mean that the setting has
// none. With 5, 1, 12 for the uint16_t vdwDotDensity, the row gets the tag kSetU16, the default 5
// and the limits 1 to 12.
template <typename T>
constexpr SettingRow Num(const char *name, T *address, double value, double lo = 0, double hi = 0) {
  // The values follow the order of the members in SettingRow: name, type, block, address, offset,
  // value, text, capacity, minimum, maximum, fromScreen. A member inserted in the middle of that
  // struct shifts them, so each helper below has to be changed along with it.
  return {name, TypeOf(address), kInGlobal, address, 0, {value, 0, 0}, nullptr, 0, lo, hi, 0};
}
// Builds the row of a size that depends on the screen. The last value sets fromScreen, which makes
// ApplySettingDefault leave the row alone, so the zeros in the default are not written by it.
// SettingValue and SetSettingValue treat the row like any other 16-bit setting.
constexpr SettingRow Screen(const char *name, int16_t *address) {
  return {name, kSetI16, kInGlobal, address, 0, {0, 0, 0}, nullptr, 0, 0, 0, 1};
}
// Builds the row of a colour global. The components are in stored units from 0 to 65535, not
// fractions, so fractions have to go through F first: F(0.5) gives 0.5 x 65535 + 0.5 = 32768. A
// bare 0.5 would be cut to 0 when the default is applied. Colours known in stored units are passed
// directly, as with the 0, 0, 8192 of defaultColour.
constexpr SettingRow Colour(const char *name, RGBColor *address, double r, double g, double b) {
  return {name, kSetColour, kInGlobal, address, 0, {r, g, b}, nullptr, 0, 0, 0, 0};
}
// Builds the row of a text global. The capacity is the size of the whole array including the
// closing zero, so a 256-byte array holds at most 255 characters. The row keeps only the pointer
// to the default text, which therefore has to live as long as the table; string literals do.
constexpr SettingRow Text(const char *name, char *address, size_t capacity, const char *value) {
  return {name, kSetText, kInGlobal, address, 0, {0, 0, 0}, value, capacity, 0, 0, 0};
}
// Builds the row of a colour inside a heap block. The block's address is not known when the table
// is built, so address is null and the row keeps the block's tag with a byte offset instead.
// SettingAddress joins the two at each use. For the fourth entry of colourSettings the offset is 3
// * sizeof(RGBColor); the ribbon colours add the offset of the colours array within RibbonSettings
// to that.
constexpr SettingRow Block(const char *name, SettingBlock block, size_t offset, double r, double g,
                           double b) {
  return {name, kSetColour, block, nullptr, offset, {r, g, b}, nullptr, 0, 0, 0, 0};
}
// Builds the row of a number inside a heap block. There is no pointer here from which TypeOf could
// take the type, so it is given by hand and has to match the member's declaration: helixWidth is a
// float and needs kSetFloat. A wrong tag still compiles, but reads and writes the bytes in the
// wrong format or width. The limits have no default arguments, so a field without limits passes 0,
// 0.
constexpr SettingRow Field(const char *name, SettingType type, SettingBlock block, size_t offset,
                           double value, double lo, double hi) {
  return {name, type, block, nullptr, offset, {value, 0, 0}, nullptr, 0, lo, hi, 0};
}
// Builds the row of a text inside a heap block. The block is fixed to kInModelService because
// ModelServiceSettings is the only one of the table's block types with text members. The rows take
// the capacity with sizeof on the member itself, which needs no object, so it follows the
// declaration if an array is resized.
constexpr SettingRow BlockText(const char *name, size_t offset, size_t capacity, const char *value) {
  return {name, kSetText, kInModelService, nullptr, offset, {0, 0, 0}, value, capacity, 0, 0, 0};
}

// The modelling service's pages and a placeholder address, for the user to replace.
const char kDefaultRequestPage[] = "http://www.example.org/dravek/request.html";
// The page texts are copied into 256-byte members, so anything beyond 255 characters would be cut
// when the default is applied.
const char kDefaultTemplatePage[] = "http://www.example.org/dravek/templates.html";
// The member that receives this text has 64 bytes, which leaves room for 63 characters.
const char kDefaultEmail[] = "your.name@example.org";

}  // namespace

// Each row ties a name to storage and a default. FindSetting finds rows by name, so renaming one
// breaks lookups of the old name unless an alias is added. An index inside a name is plain text
// and has to be kept equal to the index in the address or offset by hand. Some defaults are
// derived: ssBondMaxDist2 is a squared distance, 2.2 x 2.2 = 4.84; loadLogFlags 15 sets bits 0 to
// 3; serverNoticeFlags -1 sets all 32 bits; transformMatrix has 1 at elements 0, 4 and 8 and 0
// elsewhere, the identity rotation without translation.
const SettingRow settingsTable[] = {
    // Program, start-up and alerts
    Num("programVersion", &programVersion, 350),
    Num("programBuild", &programBuild, 0),
    Num("serverNoticeFlags", &serverNoticeFlags, -1),
    Num("showSplash", &showSplash, 1),
    Num("alertDepthChange", &alertDepthChange, 1),
    Num("autoAcceptDisplayAttributes", &autoAcceptDisplayAttributes, 0),
    // The 3D view
    Screen("viewWidth", &viewWidth),
    Screen("viewHeight", &viewHeight),
    Num("viewAngle", &viewAngle, 20),
    Num("slabOn", &slabOn, 0),
    Num("slabDepth", &slabDepth, 5),
    Num("slabCentre", &slabCentre, 0),
    Num("slabNear", &slabNear, -5),
    Num("slabFar", &slabFar, 5),
    Num("autoCentreRadius", &autoCentreRadius, 7.5),
    Num("vdwDotDensity", &vdwDotDensity, 5, 1, 12),
    Num("surfaceDotDensity", &surfaceDotDensity, 4, 1, 12),
    Num("keepViewProportions", &keepViewProportions, 1),
    Num("glWindowWidth", &glWindowWidth, 600),
    Num("glWindowHeight", &glWindowHeight, 400),
    Num("showAxis", &showAxis, 0),
    Num("render3D", &render3D, 0),
    Num("ditherImage", &ditherImage, 0),
    Num("lineWidth", &lineWidth, 2),
    Num("rotationCentreMode", &rotationCentreMode, 1),
    Num("saveInOriginalOrientation", &saveInOriginalOrientation, 1),
    Num("linkToolAndGraphicWindow", &linkToolAndGraphicWindow, 1),
    Num("linkWindowsSaved", &linkWindowsSaved, 1),
    // Stereo
    Num("stereoOn", &stereoOn, 0),
    Num("stereoMode", &stereoMode, 0),
    Num("hardwareStereo", &hardwareStereo, 0),
    Num("stereoAngle", &stereoAngle, 4),
    Num("stereoAngleHardware", &stereoAngleHardware, 4),
    Num("stereoSeparation", &stereoSeparation, 160),
    Num("stereoVerticalOffset", &stereoVerticalOffset, 0),
    Num("strictStereoSeparation", &strictStereoSeparation, 1),
    Num("adjustStereoSeparation", &adjustStereoSeparation, 0),
    Num("realTimeStereo", &realTimeStereo, 1),
    Num("renderImageEye", &renderImageEye, 1, 0, 2),
    // Real-time display
    Num("motionSideChains", &motionSideChains, 1),
    Num("motionHydrogens", &motionHydrogens, 0),
    Num("motionHBonds", &motionHBonds, 0),
    Num("motionDensity", &motionDensity, 0),
    Num("liveRotationLabels", &liveRotationLabels, 0),
    Num("drawDirectlyOnScreen", &drawDirectlyOnScreen, 0),
    Num("motionLineLimit", &motionLineLimit, 10000),
    Num("motionGroupStride", &motionGroupStride, 1),
    // Solid 3D rendering
    Num("bondCylinderRadius", &bondCylinderRadius, 0.2),
    Num("hbondCylinderRadius", &hbondCylinderRadius, 0.075),
    Num("cylinderSmoothness", &cylinderSmoothness, 2, 1, 13),
    Num("atomSphereRadius", &atomSphereRadius, 0.2),
    Num("atomSmoothness", &atomSmoothness, 2, 1, 13),
    Num("spacefillSmoothness", &spacefillSmoothness, 4, 1, 13),
    Num("showAtomSpheres", &showAtomSpheres, 0),
    Num("keepAtomProportions", &keepAtomProportions, 0),
    Num("caSizePercent", &caSizePercent, 100),
    Num("otherAtomsLikeBonds", &otherAtomsLikeBonds, 1),
    Num("carbonsLikeBonds", &carbonsLikeBonds, 0),
    Num("solidInMotion", &solidInMotion, 0),
    Num("useMeshes", &useMeshes, 0),
    Num("dottedHBonds", &dottedHBonds, 1),
    // Lights
    Num("lights[0].x", &lights[0].x, -15),
    Num("lights[0].y", &lights[0].y, 15),
    Num("lights[0].z", &lights[0].z, 12),
    Num("lights[0].intensity", &lights[0].intensity, 0.8),
    Num("lights[0].on", &lights[0].on, 1),
    Num("lights[0].shadows", &lights[0].shadows, 0),
    Num("lights[1].x", &lights[1].x, 0),
    Num("lights[1].y", &lights[1].y, 20),
    Num("lights[1].z", &lights[1].z, 20),
    Num("lights[1].intensity", &lights[1].intensity, 0.5),
    Num("lights[1].on", &lights[1].on, 0),
    Num("lights[1].shadows", &lights[1].shadows, 0),
    Num("lights[2].x", &lights[2].x, 20),
    Num("lights[2].y", &lights[2].y, 20),
    Num("lights[2].z", &lights[2].z, 20),
    Num("lights[2].intensity", &lights[2].intensity, 0.5),
    Num("lights[2].on", &lights[2].on, 0),
    Num("lights[2].shadows", &lights[2].shadows, 0),
    // Labels
    Num("labelNotation", &labelNotation, 0, 0, 6),
    Num("labelTextSize", &labelTextSize, 9),
    Num("measureTextSize", &measureTextSize, 9),
    Num("labelDecimals", &labelDecimals, 2, 1, 3),
    Colour("labelColour", &labelColour, F(1), F(1), F(1)),
    Colour("distanceLabelColour", &distanceLabelColour, F(1), F(1), F(0)),
    Num("labelKind", &labelKind, 1, 1, 5),
    // Colours
    Block("colourSettings[0]", kInColourSettings, 0 * sizeof(RGBColor), F(1), F(1), F(1)),  // C
    Block("colourSettings[1]", kInColourSettings, 1 * sizeof(RGBColor), F(0.3), F(0.8), F(1)),  // H
    Block("colourSettings[2]", kInColourSettings, 2 * sizeof(RGBColor), F(0.24), F(0.32), F(1)),  // N
    Block("colourSettings[3]", kInColourSettings, 3 * sizeof(RGBColor), F(1), F(0), F(0)),  // O
    Block("colourSettings[4]", kInColourSettings, 4 * sizeof(RGBColor), F(1), F(0.66), F(0.09)),  // P
    Block("colourSettings[5]", kInColourSettings, 5 * sizeof(RGBColor), F(1), F(0.94), F(0)),  // S
    Block("colourSettings[6]", kInColourSettings, 6 * sizeof(RGBColor), F(0.625), F(0.625), F(0.625)),  // OtherAtom
    Block("colourSettings[7]", kInColourSettings, 7 * sizeof(RGBColor), F(1), F(0), F(0)),  // Acid
    Block("colourSettings[8]", kInColourSettings, 8 * sizeof(RGBColor), F(0.25), F(0.25), F(0.9)),  // Basic
    Block("colourSettings[9]", kInColourSettings, 9 * sizeof(RGBColor), F(1), F(0.9), F(0)),  // Polar
    Block("colourSettings[10]", kInColourSettings, 10 * sizeof(RGBColor), F(0.625), F(0.625), F(0.625)),  // NonPolar
    Block("colourSettings[11]", kInColourSettings, 11 * sizeof(RGBColor), F(1), F(0.94), F(0)),  // SSBond
    Block("colourSettings[12]", kInColourSettings, 12 * sizeof(RGBColor), F(0), F(1), F(0)),  // StrongHBond
    Block("colourSettings[13]", kInColourSettings, 13 * sizeof(RGBColor), F(0.5625), F(0.6875), F(0.5625)),  // WeakHBond
    Block("colourSettings[14]", kInColourSettings, 14 * sizeof(RGBColor), F(1), F(0.43), F(1)),  // Clash
    Block("colourSettings[15]", kInColourSettings, 15 * sizeof(RGBColor), F(1), F(0), F(0)),  // Helix
    Block("colourSettings[16]", kInColourSettings, 16 * sizeof(RGBColor), F(1), F(1), F(0)),  // Strand
    Block("colourSettings[17]", kInColourSettings, 17 * sizeof(RGBColor), F(0.625), F(0.625), F(0.625)),  // OtherStructure
    Colour("defaultColour", &defaultColour, 0, 0, 8192),
    Colour("selectionColour", &selectionColour, F(0), F(1), F(1)),
    Colour("neutralColour", &neutralColour, F(0.5), F(0.5), F(0.5)),
    Colour("distinctColours[0]", &distinctColours[0], F(1), F(1), F(0)),
    Colour("distinctColours[1]", &distinctColours[1], F(0.3), F(0.3), F(1)),
    Colour("distinctColours[2]", &distinctColours[2], F(0), F(1), F(0)),
    Colour("distinctColours[3]", &distinctColours[3], F(1), F(0), F(0)),
    Colour("distinctColours[4]", &distinctColours[4], F(0.8), F(0.8), F(0.8)),
    Colour("distinctColours[5]", &distinctColours[5], F(1), F(0), F(1)),
    Colour("distinctColours[6]", &distinctColours[6], F(0), F(1), F(1)),
    Colour("distinctColours[7]", &distinctColours[7], F(1), F(0.5), F(0.5)),
    Colour("distinctColours[8]", &distinctColours[8], F(0.5), F(0.5), F(1)),
    Colour("distinctColours[9]", &distinctColours[9], F(0.5), F(1), F(0.5)),
    Colour("distinctColours[10]", &distinctColours[10], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[11]", &distinctColours[11], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[12]", &distinctColours[12], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[13]", &distinctColours[13], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[14]", &distinctColours[14], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[15]", &distinctColours[15], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[16]", &distinctColours[16], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[17]", &distinctColours[17], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[18]", &distinctColours[18], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[19]", &distinctColours[19], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[20]", &distinctColours[20], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[21]", &distinctColours[21], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[22]", &distinctColours[22], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[23]", &distinctColours[23], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[24]", &distinctColours[24], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[25]", &distinctColours[25], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[26]", &distinctColours[26], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[27]", &distinctColours[27], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[28]", &distinctColours[28], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[29]", &distinctColours[29], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[30]", &distinctColours[30], F(0.75), F(0.5), F(0.5)),
    Colour("distinctColours[31]", &distinctColours[31], F(0.75), F(0.5), F(0.5)),
    Num("colourTarget", &colourTarget, 0, 0, 5),
    Num("scaleBFactorColours", &scaleBFactorColours, 0),
    Num("scaleRmsColours", &scaleRmsColours, 0),
    // H-bonds, bonds and geometry limits
    Num("hbondMinDistH", &hbondMinDistH, 1.2),
    Num("hbondMaxDistH", &hbondMaxDistH, 2.76),
    Num("hbondDistToleranceH", &hbondDistToleranceH, 0.05),
    Num("hbondMinAngleH", &hbondMinAngleH, 120),
    Num("hbondMinDistNoH", &hbondMinDistNoH, 2.195),
    Num("hbondMaxDistNoH", &hbondMaxDistNoH, 3.3),
    Num("hbondDistToleranceNoH", &hbondDistToleranceNoH, 0.05),
    Num("hbondMinAngleNoH", &hbondMinAngleNoH, 90),
    Num("bondDistanceThreshold", &bondDistanceThreshold, 2.0),
    Num("ssBondMaxDist2", &ssBondMaxDist2, 4.84),
    Num("omegaSelectLimit", &omegaSelectLimit, 175),
    Num("accessibilityThreshold", &accessibilityThreshold, 30),
    // Neighbours
    Num("neighbourRadius", &neighbourRadius, 6),
    Num("neighbourConeAngle", &neighbourConeAngle, 200),
    Num("neighbourAction", &neighbourAction, 0, 0, 3),
    Num("neighbourAllLayers", &neighbourAllLayers, 0),
    // Loading
    Num("loadDetectSS", &loadDetectSS, 1),
    Num("centreOnLoad", &centreOnLoad, 0),
    Num("loadMagicFit", &loadMagicFit, 0),
    Num("loadStructuralAlignment", &loadStructuralAlignment, 0),
    Num("loadThreadingEnergy", &loadThreadingEnergy, 0),
    Num("loadAppearance", &loadAppearance, 1),
    Num("loadColouring", &loadColouring, 0),
    Num("loadDefaultsOnlyForeign", &loadDefaultsOnlyForeign, 1),
    Num("loadIgnoreSolvent", &loadIgnoreSolvent, 1),
    Num("loadShowHydrogens", &loadShowHydrogens, 1),
    Num("loadShowSolvent", &loadShowSolvent, 1),
    Num("loadLogFlags", &loadLogFlags, 15),
    Num("unpackLimitMB", &unpackLimitMB, 2048, 1, 1048576),
    Num("alertMissingConect", &alertMissingConect, 1),
    Num("alertUnknownAsHetatm", &alertUnknownAsHetatm, 1),
    Num("alertSideChainRebuilt", &alertSideChainRebuilt, 1),
    Num("rebuildSideChains", &rebuildSideChains, 1),
    Num("alertIgnoredConect", &alertIgnoredConect, 1),
    Num("nmrModelsToLoad", &nmrModelsToLoad, 4),
    // Surfaces
    Num("surfaceDrawStyle", &surfaceDrawStyle, 1, 0, 2),
    Num("cavityDrawStyle", &cavityDrawStyle, 0, 0, 3),
    Num("surfaceColourMode", &surfaceColourMode, 1, 0, 2),
    Num("surfaceQuality", &surfaceQuality, 1, 0, 6),
    Num("surfaceTransparency", &surfaceTransparency, 0),
    Num("surfaceIgnoreSelected", &surfaceIgnoreSelected, 0),
    // Electrostatics
    Num("electrostaticMethod", &electrostaticMethod, 0, 0, 1),
    Num("usePartialCharges", &usePartialCharges, 0, 0, 1),
    Num("proteinDielectric", &proteinDielectric, 4, 1, 255),
    Num("solventDielectric", &solventDielectric, 80, 1, 255),
    Num("ionicStrength", &ionicStrength, 0, 0, 2000),
    Num("mapPotentialToSurface", &mapPotentialToSurface, 1),
    Num("keepPotentialMap", &keepPotentialMap, 1),
    Num("potentialRampRed", &potentialRampRed, -1.8),
    Num("potentialRampWhite", &potentialRampWhite, 0),
    Num("potentialRampBlue", &potentialRampBlue, 1.8),
    Num("pbUpdateDisplay", &pbUpdateDisplay, 1),
    Num("pbUpdateCycles", &pbUpdateCycles, 20),
    // Density maps (the slot defaults are set by InitDefaults)
    Num("newMapContourLevel1", &newMapContourLevel1, 1.0),
    Num("newMapContourLevel2", &newMapContourLevel2, 1.5),
    Num("contourMode", &contourMode, 0),
    // Sequence alignment and the Align window
    Num("alignBlackBackground", &alignBlackBackground, 1),
    Num("alignColourSequence", &alignColourSequence, 1),
    Colour("alignSelectionColourBlack", &alignSelectionColourBlack, 40000, 1000, 40000),
    Colour("alignSelectionColourWhite", &alignSelectionColourWhite, 53248, 53248, 53248),
    Num("alignWriteNumbers", &alignWriteNumbers, 1),
    Num("alignChunksOfTen", &alignChunksOfTen, 1),
    Num("alignDotIdentical", &alignDotIdentical, 0),
    Num("alignConsensusLine", &alignConsensusLine, 1),
    Num("alignIncludeSS", &alignIncludeSS, 0),
    Num("alignLineLength", &alignLineLength, 50),
    Num("similarityMinScore", &similarityMinScore, 1),
    Num("gapOpenPenalty", &gapOpenPenalty, 6),
    Num("gapExtendPenalty", &gapExtendPenalty, 4),
    Text("matrixFileName", matrixFileName, sizeof(matrixFileName), "default.txt"),
    Num("showIgnoredAsStar", &showIgnoredAsStar, 0),
    Num("energySmoothing", &energySmoothing, 2),
    Num("energyPlotKind", &energyPlotKind, 0),
    Text("findSequenceText", findSequenceText, sizeof(findSequenceText), ""),
    // Ramachandran plot
    Num("ramaBlackBackground", &ramaBlackBackground, 1),
    Num("ramaIgnoreGly", &ramaIgnoreGly, 0),
    Num("ramaIgnorePro", &ramaIgnorePro, 0),
    Num("ramaWhiteImages", &ramaWhiteImages, 0),
    Num("ramaZoneLevel", &ramaZoneLevel, 1),
    Num("moveCTermPart", &moveCTermPart, 1),
    // Superposition, RMS and transformations
    Num("fitAtomSet", &fitAtomSet, 0, 0, 3),
    Num("rmsCutoff", &rmsCutoff, 2.0),
    Num("rmsLayerA", &rmsLayerA, 0),
    Num("rmsLayerB", &rmsLayerB, 1),
    Num("transformMatrix[0]", &transformMatrix[0], 1),
    Num("transformMatrix[1]", &transformMatrix[1], 0),
    Num("transformMatrix[2]", &transformMatrix[2], 0),
    Num("transformMatrix[3]", &transformMatrix[3], 0),
    Num("transformMatrix[4]", &transformMatrix[4], 1),
    Num("transformMatrix[5]", &transformMatrix[5], 0),
    Num("transformMatrix[6]", &transformMatrix[6], 0),
    Num("transformMatrix[7]", &transformMatrix[7], 0),
    Num("transformMatrix[8]", &transformMatrix[8], 1),
    Num("transformMatrix[9]", &transformMatrix[9], 0),
    Num("transformMatrix[10]", &transformMatrix[10], 0),
    Num("transformMatrix[11]", &transformMatrix[11], 0),
    Num("matrixAllLayers", &matrixAllLayers, 0),
    Num("matrixReverse", &matrixReverse, 0),
    // Modelling service
    BlockText("modelServiceSettings.requestPage", offsetof(ModelServiceSettings, requestPage), sizeof(ModelServiceSettings::requestPage), kDefaultRequestPage),
    BlockText("modelServiceSettings.templatePage", offsetof(ModelServiceSettings, templatePage), sizeof(ModelServiceSettings::templatePage), kDefaultTemplatePage),
    BlockText("modelServiceSettings.userName", offsetof(ModelServiceSettings, userName), sizeof(ModelServiceSettings::userName), ""),
    BlockText("modelServiceSettings.email", offsetof(ModelServiceSettings, email), sizeof(ModelServiceSettings::email), kDefaultEmail),
    BlockText("modelServiceSettings.otherBrowser", offsetof(ModelServiceSettings, otherBrowser), sizeof(ModelServiceSettings::otherBrowser), ""),
    Field("modelServiceSettings.browser", kSetI16, kInModelService, offsetof(ModelServiceSettings, browser), 0, 0, 3),
    Field("modelServiceSettings.updateThreading", kSetU8, kInModelService, offsetof(ModelServiceSettings, updateThreading), 1, 0, 0),
    Field("modelServiceSettings.alertExcluded", kSetU8, kInModelService, offsetof(ModelServiceSettings, alertExcluded), 1, 0, 0),
    Field("modelServiceSettings.closeAlignFromMenu", kSetU8, kInModelService, offsetof(ModelServiceSettings, closeAlignFromMenu), 0, 0, 0),
    Field("modelServiceSettings.colourByThreading", kSetU8, kInModelService, offsetof(ModelServiceSettings, colourByThreading), 0, 0, 0),
    // Energy minimisation and job files
    Num("forceFieldTerms", &forceFieldTerms, 239),
    Num("emTerms", &emTerms, 239),
    Num("emReportFlags", &emReportFlags, 0),
    Num("emSchedule[0].method", &emSchedule[0].method, 1),
    Num("emSchedule[0].steps", &emSchedule[0].steps, 20),
    Num("emSchedule[0].enabled", &emSchedule[0].enabled, 1),
    Num("emSchedule[1].method", &emSchedule[1].method, 1),
    Num("emSchedule[1].steps", &emSchedule[1].steps, 20),
    Num("emSchedule[1].enabled", &emSchedule[1].enabled, 0),
    Num("emSchedule[2].method", &emSchedule[2].method, 1),
    Num("emSchedule[2].steps", &emSchedule[2].steps, 20),
    Num("emSchedule[2].enabled", &emSchedule[2].enabled, 0),
    Num("emStopOnDeltaE", &emStopOnDeltaE, 0),
    Num("emDeltaEThreshold", &emDeltaEThreshold, 0.05),
    Num("emStopOnForce", &emStopOnForce, 0),
    Num("emForceThreshold", &emForceThreshold, 10),
    Num("emMaxStep", &emMaxStep, 0.05),
    Num("neighbourCutoff", &neighbourCutoff, 10),
    Num("harmonicLockMode", &harmonicLockMode, 0, 0, 1),
    Num("harmonicForceSelected", &harmonicForceSelected, 50),
    Num("harmonicForceOther", &harmonicForceOther, 5000),
    Num("charmmSchedule[0].method", &charmmSchedule[0].method, 0),
    Num("charmmSchedule[0].steps", &charmmSchedule[0].steps, 100),
    Num("charmmSchedule[0].enabled", &charmmSchedule[0].enabled, 1),
    Num("charmmSchedule[1].method", &charmmSchedule[1].method, 1),
    Num("charmmSchedule[1].steps", &charmmSchedule[1].steps, 200),
    Num("charmmSchedule[1].enabled", &charmmSchedule[1].enabled, 1),
    Num("charmmSchedule[2].method", &charmmSchedule[2].method, 2),
    Num("charmmSchedule[2].steps", &charmmSchedule[2].steps, 200),
    Num("charmmSchedule[2].enabled", &charmmSchedule[2].enabled, 1),
    Num("charmmSchedule[3].method", &charmmSchedule[3].method, 2),
    Num("charmmSchedule[3].steps", &charmmSchedule[3].steps, 200),
    Num("charmmSchedule[3].enabled", &charmmSchedule[3].enabled, 1),
    Num("charmmSchedule[4].method", &charmmSchedule[4].method, 2),
    Num("charmmSchedule[4].steps", &charmmSchedule[4].steps, 200),
    Num("charmmSchedule[4].enabled", &charmmSchedule[4].enabled, 0),
    Num("charmmSchedule[5].method", &charmmSchedule[5].method, 2),
    Num("charmmSchedule[5].steps", &charmmSchedule[5].steps, 200),
    Num("charmmSchedule[5].enabled", &charmmSchedule[5].enabled, 0),
    Num("charmmSchedule[6].method", &charmmSchedule[6].method, 2),
    Num("charmmSchedule[6].steps", &charmmSchedule[6].steps, 200),
    Num("charmmSchedule[6].enabled", &charmmSchedule[6].enabled, 0),
    Num("charmmSchedule[7].method", &charmmSchedule[7].method, 2),
    Num("charmmSchedule[7].steps", &charmmSchedule[7].steps, 200),
    Num("charmmSchedule[7].enabled", &charmmSchedule[7].enabled, 0),
    Num("charmmSchedule[8].method", &charmmSchedule[8].method, 2),
    Num("charmmSchedule[8].steps", &charmmSchedule[8].steps, 200),
    Num("charmmSchedule[8].enabled", &charmmSchedule[8].enabled, 0),
    Num("charmmForce", &charmmForce, 2.0),
    Num("fixedAtomSet", &fixedAtomSet, 1, 0, 2),
    Num("amberMaxCycles", &amberMaxCycles, 200),
    Num("amberOption", &amberOption, 0),
    Num("gromosSchedule[0].method", &gromosSchedule[0].method, 1),
    Num("gromosSchedule[0].steps", &gromosSchedule[0].steps, 300),
    Num("gromosSchedule[0].enabled", &gromosSchedule[0].enabled, 1),
    Num("gromosSchedule[1].method", &gromosSchedule[1].method, 2),
    Num("gromosSchedule[1].steps", &gromosSchedule[1].steps, 200),
    Num("gromosSchedule[1].enabled", &gromosSchedule[1].enabled, 1),
    Num("gromosSchedule[2].method", &gromosSchedule[2].method, 2),
    Num("gromosSchedule[2].steps", &gromosSchedule[2].steps, 200),
    Num("gromosSchedule[2].enabled", &gromosSchedule[2].enabled, 1),
    Num("gromosSchedule[3].method", &gromosSchedule[3].method, 2),
    Num("gromosSchedule[3].steps", &gromosSchedule[3].steps, 200),
    Num("gromosSchedule[3].enabled", &gromosSchedule[3].enabled, 0),
    Num("gromosSchedule[4].method", &gromosSchedule[4].method, 2),
    Num("gromosSchedule[4].steps", &gromosSchedule[4].steps, 200),
    Num("gromosSchedule[4].enabled", &gromosSchedule[4].enabled, 0),
    Num("gromosSchedule[5].method", &gromosSchedule[5].method, 2),
    Num("gromosSchedule[5].steps", &gromosSchedule[5].steps, 200),
    Num("gromosSchedule[5].enabled", &gromosSchedule[5].enabled, 0),
    Num("gromosSchedule[6].method", &gromosSchedule[6].method, 2),
    Num("gromosSchedule[6].steps", &gromosSchedule[6].steps, 200),
    Num("gromosSchedule[6].enabled", &gromosSchedule[6].enabled, 0),
    Num("gromosSchedule[7].method", &gromosSchedule[7].method, 2),
    Num("gromosSchedule[7].steps", &gromosSchedule[7].steps, 200),
    Num("gromosSchedule[7].enabled", &gromosSchedule[7].enabled, 0),
    Num("gromosSchedule[8].method", &gromosSchedule[8].method, 2),
    Num("gromosSchedule[8].steps", &gromosSchedule[8].steps, 200),
    Num("gromosSchedule[8].enabled", &gromosSchedule[8].enabled, 0),
    Num("gromosHarmonicConstraint", &gromosHarmonicConstraint, 0, 0, 1),
    Num("gromosForceSelected", &gromosForceSelected, 50),
    Num("gromosForceOther", &gromosForceOther, 5000),
    // Rock and roll
    Num("rockAndRollOn", &rockAndRollOn, 0),
    Num("rockMaxAngle", &rockMaxAngle, 30),
    Num("rockAngleStep", &rockAngleStep, 5),
    Num("rockFrameDelay", &rockFrameDelay, 100),
    Num("rockReverse", &rockReverse, 1),
    Num("rockAngle", &rockAngle, 0),
    Num("rockDirection", &rockDirection, 1),
    // Ribbons
    Block("ribbonSettings.colours[0]", kInRibbon, offsetof(RibbonSettings, colours) + 0 * sizeof(RGBColor), F(1), F(0.5), F(0)),
    Block("ribbonSettings.colours[1]", kInRibbon, offsetof(RibbonSettings, colours) + 1 * sizeof(RGBColor), F(0.8), F(0.8), F(0.8)),
    Block("ribbonSettings.colours[2]", kInRibbon, offsetof(RibbonSettings, colours) + 2 * sizeof(RGBColor), F(0), F(1), F(0)),
    Block("ribbonSettings.colours[3]", kInRibbon, offsetof(RibbonSettings, colours) + 3 * sizeof(RGBColor), F(0), F(1), F(1)),
    Block("ribbonSettings.colours[4]", kInRibbon, offsetof(RibbonSettings, colours) + 4 * sizeof(RGBColor), F(0.8), F(0.8), F(0.8)),
    Block("ribbonSettings.colours[5]", kInRibbon, offsetof(RibbonSettings, colours) + 5 * sizeof(RGBColor), F(0.5), F(0.5), F(1)),
    Block("ribbonSettings.colours[6]", kInRibbon, offsetof(RibbonSettings, colours) + 6 * sizeof(RGBColor), F(0.5), F(0.5), F(0.5)),
    Block("ribbonSettings.colours[7]", kInRibbon, offsetof(RibbonSettings, colours) + 7 * sizeof(RGBColor), F(0.8), F(0.8), F(0.8)),
    Block("ribbonSettings.colours[8]", kInRibbon, offsetof(RibbonSettings, colours) + 8 * sizeof(RGBColor), F(0.5), F(0.5), F(0.5)),
    Field("ribbonSettings.helixWidth", kSetFloat, kInRibbon, offsetof(RibbonSettings, helixWidth), 3.0, 0, 0),
    Field("ribbonSettings.helixHeight", kSetFloat, kInRibbon, offsetof(RibbonSettings, helixHeight), 1.0, 0, 0),
    Field("ribbonSettings.helixArrowWidth", kSetFloat, kInRibbon, offsetof(RibbonSettings, helixArrowWidth), 165, 0, 0),
    Field("ribbonSettings.helixArrowHeight", kSetFloat, kInRibbon, offsetof(RibbonSettings, helixArrowHeight), 100, 0, 0),
    Field("ribbonSettings.sheetWidth", kSetFloat, kInRibbon, offsetof(RibbonSettings, sheetWidth), 2.0, 0, 0),
    Field("ribbonSettings.sheetHeight", kSetFloat, kInRibbon, offsetof(RibbonSettings, sheetHeight), 0.5, 0, 0),
    Field("ribbonSettings.sheetArrowWidth", kSetFloat, kInRibbon, offsetof(RibbonSettings, sheetArrowWidth), 175, 0, 0),
    Field("ribbonSettings.sheetArrowHeight", kSetFloat, kInRibbon, offsetof(RibbonSettings, sheetArrowHeight), 100, 0, 0),
    Field("ribbonSettings.coilWidth", kSetFloat, kInRibbon, offsetof(RibbonSettings, coilWidth), 0.4, 0, 0),
    Field("ribbonSettings.coilHeight", kSetFloat, kInRibbon, offsetof(RibbonSettings, coilHeight), 0.4, 0, 0),
    Field("ribbonSettings.strands", kSetI16, kInRibbon, offsetof(RibbonSettings, strands), 5, 0, 0),
    Field("ribbonSettings.strandsWhileMoving", kSetI16, kInRibbon, offsetof(RibbonSettings, strandsWhileMoving), 1, 0, 0),
    Field("ribbonSettings.helixShape", kSetI16, kInRibbon, offsetof(RibbonSettings, helixShape), 1, 0, 0),
    Field("ribbonSettings.sheetShape", kSetI16, kInRibbon, offsetof(RibbonSettings, sheetShape), 0, 0, 0),
    Field("ribbonSettings.coilShape", kSetI16, kInRibbon, offsetof(RibbonSettings, coilShape), 2, 0, 0),
    Field("ribbonSettings.solidRibbon", kSetU8, kInRibbon, offsetof(RibbonSettings, solidRibbon), 0, 0, 0),
    Field("ribbonSettings.helixArrow", kSetU8, kInRibbon, offsetof(RibbonSettings, helixArrow), 0, 0, 0),
    Field("ribbonSettings.sheetArrow", kSetU8, kInRibbon, offsetof(RibbonSettings, sheetArrow), 1, 0, 0),
    Field("ribbonSettings.spareFlags[0]", kSetU8, kInRibbon, offsetof(RibbonSettings, spareFlags) + 0, 0, 0, 0),
    Field("ribbonSettings.spareFlags[1]", kSetU8, kInRibbon, offsetof(RibbonSettings, spareFlags) + 1, 0, 0, 0),
    Field("ribbonSettings.spareFlags[2]", kSetU8, kInRibbon, offsetof(RibbonSettings, spareFlags) + 2, 0, 0, 0),
    Field("ribbonSettings.useHelixColour[0]", kSetU8, kInRibbon, offsetof(RibbonSettings, useHelixColour) + 0, 0, 0, 0),
    Field("ribbonSettings.useHelixColour[1]", kSetU8, kInRibbon, offsetof(RibbonSettings, useHelixColour) + 1, 1, 0, 0),
    Field("ribbonSettings.useHelixColour[2]", kSetU8, kInRibbon, offsetof(RibbonSettings, useHelixColour) + 2, 0, 0, 0),
    Field("ribbonSettings.useSheetColour[0]", kSetU8, kInRibbon, offsetof(RibbonSettings, useSheetColour) + 0, 0, 0, 0),
    Field("ribbonSettings.useSheetColour[1]", kSetU8, kInRibbon, offsetof(RibbonSettings, useSheetColour) + 1, 1, 0, 0),
    Field("ribbonSettings.useSheetColour[2]", kSetU8, kInRibbon, offsetof(RibbonSettings, useSheetColour) + 2, 0, 0, 0),
    Field("ribbonSettings.useCoilColour[0]", kSetU8, kInRibbon, offsetof(RibbonSettings, useCoilColour) + 0, 0, 0, 0),
    Field("ribbonSettings.useCoilColour[1]", kSetU8, kInRibbon, offsetof(RibbonSettings, useCoilColour) + 1, 0, 0, 0),
    Field("ribbonSettings.useCoilColour[2]", kSetU8, kInRibbon, offsetof(RibbonSettings, useCoilColour) + 2, 0, 0, 0),
    // Pictures and ray-tracer scenes
    Num("povWidth", &povWidth, 640),
    Num("povHeight", &povHeight, 480),
    Num("povAntialias", &povAntialias, 0),
    Num("povStereo", &povStereo, 0),
    Num("pictureWidth", &pictureWidth, 600),
    Num("pictureHeight", &pictureHeight, 400),
    // File server and local files
    Num("serverSettings.port", &serverSettings.port, 0),
    Num("serverSettings.socket", &serverSettings.socket, 0),
    Text("serverSettings.address", serverSettings.address, sizeof(serverSettings.address), "0.0.0.0"),
    Text("serverSettings.name", serverSettings.name, sizeof(serverSettings.name), "none"),
    Text("localPdbPath", localPdbPath, sizeof(localPdbPath), ""),
    // Windows reopened after the next load; window and preference bookkeeping
    Num("controlPanelWasOpen", &controlPanelWasOpen, 1),
    Num("alignWindowWasOpen", &alignWindowWasOpen, 0),
    Num("layersInfoWasOpen", &layersInfoWasOpen, 0),
    Num("rememberWindowPositions", &rememberWindowPositions, 0),
    Num("sideChainOnlyMode", &sideChainOnlyMode, 0),
    Num("lastPrefsItem", &lastPrefsItem, 6),
    Num("addToRecentFiles", &addToRecentFiles, 1),
    // Kept only in the preference file
    Num("annealSettings.heatingSteps", &annealSettings.heatingSteps, 20),
    Num("annealSettings.heatingStart", &annealSettings.heatingStart, 1000),
    Num("annealSettings.heatingEnd", &annealSettings.heatingEnd, 1000),
    Num("annealSettings.annealingSteps", &annealSettings.annealingSteps, 200),
    Num("annealSettings.annealingStart", &annealSettings.annealingStart, 1000),
    Num("annealSettings.annealingEnd", &annealSettings.annealingEnd, 300),
    Num("annealSettings.equilibrationSteps", &annealSettings.equilibrationSteps, 100),
    Num("annealSettings.equilibrationStart", &annealSettings.equilibrationStart, 300),
    Num("annealSettings.equilibrationEnd", &annealSettings.equilibrationEnd, 300),
    Num("annealSettings.randomSeed", &annealSettings.randomSeed, 0),
    Num("annealSettings.experiments", &annealSettings.experiments, 1),
    Num("buildFixDeletions", &buildFixDeletions, 0),
    Num("buildInsertions", &buildInsertions, 0),
    Num("prefSpare31Flag", &prefSpare31Flag, 0),
    Num("prefSpare31Count", &prefSpare31Count, 50),
    Num("prefSpare32Step", &prefSpare32Step, 0.01),
    Num("prefSpare32Low", &prefSpare32Low, -1.6),
    Num("prefSpare32High", &prefSpare32High, 1.6),
    Num("prefSpare32CountA", &prefSpare32CountA, 50),
    Num("prefSpare32CountB", &prefSpare32CountB, 50),
    Num("prefSpare23", &prefSpare23, 2.0),
    Num("prefSpare20", &prefSpare20, 0),
    Num("prefSpare261", &prefSpare261, 0),
};
// The header declares the table without a length, so other source files cannot apply sizeof to it
// and need this count to loop over the rows. The header's extern declaration also gives this
// constant external linkage; a const at namespace scope would otherwise be private to this file.
const int settingCount = int(sizeof(settingsTable) / sizeof(settingsTable[0]));
// This checks only the number of rows. Replacing one setting by another keeps the count at 419 and
// compiles, although the preference sections and dialogs may need the same change.
static_assert(sizeof(settingsTable) / sizeof(settingsTable[0]) == 419,
              "a setting was added or lost: update the preference sections and dialogs too");

// Other names of the same values (the preference sections use them).
static const struct {
  // Each pair leads from a second name to the name of a row in the table. The second entry has to
  // be spelled exactly like the row, since nothing checks it at compile time and a misspelling
  // only shows as a null from FindSetting. An alias must not equal the name of an existing row
  // either: the aliases are applied first, so that row could no longer be found by its own name.
  const char *alias, *name;
} kSettingAliases[] = {
    {"ssDistanceSquared", "ssBondMaxDist2"},
    {"mapLevel1Default", "newMapContourLevel1"},
    {"mapLevel2Default", "newMapContourLevel2"},
    {"inspectRadius", "autoCentreRadius"},
    {"maintainProportions", "keepViewProportions"},
    {"dither3DImage", "ditherImage"},
    {"ramaWhiteBackgroundOnSave", "ramaWhiteImages"},
    {"lastPrefsMenuItem", "lastPrefsItem"},
    {"prelimFixDeletions", "buildFixDeletions"},
    {"prelimBuildInsertions", "buildInsertions"},
    {"alignScoreFactor", "rmsCutoff"},
    {"emRestraintMode", "harmonicLockMode"},
    {"caSizeAlsoOthers", "otherAtomsLikeBonds"},
};

// Works out where a setting is stored each time it is asked, because the heap blocks are reached
// through global pointers that change when the blocks are allocated or freed. The three functions
// below that read, write and reset a setting all go through here and test for null. The result
// should not be kept across FreeSettingsBlocks. colourIndexTable has no SettingBlock value, so its
// entries cannot be reached through a row.
void *SettingAddress(const SettingRow &row) {
  char *base = nullptr;
  switch (row.block) {
    // Rows of globals carry their full address and an offset of 0, so they skip the block
    // arithmetic below.
    case kInGlobal: return row.address;
    // The offset counts bytes, hence the cast to char *. Added to an RGBColor pointer, 3 *
    // sizeof(RGBColor) would move that many colours instead of that many bytes.
    case kInColourSettings: base = reinterpret_cast<char *>(colourSettings); break;
    case kInModelService: base = reinterpret_cast<char *>(modelServiceSettings); break;
    case kInRibbon: base = reinterpret_cast<char *>(ribbonSettings); break;
  }
  // The test has to come before the addition. Adding an offset to a null base could give a small
  // address that is not null, which would pass the callers' tests and then be read or written. The
  // first field of a block has offset 0, so the mistake would not even show there.
  return base ? base + row.offset : nullptr;
}

// Looks a row up in two steps: an alias is first replaced by the real name, then the name is
// sought in a hash index. For example, inspectRadius becomes autoCentreRadius and gives the row
// whose default is 7.5. The match is exact, including case and any index in brackets. The name
// must not be null, since strcmp and std::string both read it. An unknown name gives null, which
// the caller has to test before passing the row on, because the other functions take a reference.
const SettingRow *FindSetting(const char *name) {
  // The loop goes on after a match and compares the remaining aliases with the replaced name. This
  // changes nothing as long as no target is itself an alias, which holds for the present pairs.
  // Only the local pointer is changed, to a literal that lives for the whole run, so the caller's
  // text is untouched.
  for (const auto &a : kSettingAliases)
    if (strcmp(a.alias, name) == 0) name = a.name;
  // Reading and writing the preference file looks up every row by name: an
  // index instead of a scan of the whole table each time (the first row of a
  // name wins, as the scan found it).
  static const std::unordered_map<std::string, const SettingRow *> index = [] {
    // The index is filled once, by the first call, and kept for the rest of the run. The keys are
    // std::string so that names are hashed and compared by their characters; with const char *
    // keys the map would compare addresses and miss equal names held in different places.
    std::unordered_map<std::string, const SettingRow *> byName;
    // emplace leaves an existing entry as it is, which is what lets the first of two equal names
    // win; assigning through the [] operator would let the last one win. The stored pointers stay
    // valid because the table is a fixed array that does not move.
    for (int i = 0; i < settingCount; i++) byName.emplace(settingsTable[i].name, &settingsTable[i]);
    return byName;
  }();
  // The map's key type makes this call build a temporary std::string from the name, so the
  // caller's buffer need not outlive the call.
  const auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

// Reads any numeric setting as a double, so callers need not know its type. Integers of up to 32
// bits fit a double exactly, so a number read here and given back to SetSettingValue is stored
// unchanged. Colours do not survive that trip, as only red is returned. A result of 0 can also
// mean a text row or a block that is not allocated; a caller who has to tell these apart should
// look at row.type and SettingAddress.
double SettingValue(const SettingRow &row) {
  void *p = SettingAddress(row);
  if (!p) return 0;
  // The switch has no default label, so a compiler that warns about unhandled enumerators points
  // here when a SettingType is added.
  switch (row.type) {
    case kSetU8: return *static_cast<uint8_t *>(p);
    // The signed type matters when the value is widened: the 16 bits of -1 read as uint16_t would
    // come back as 65535.
    case kSetI16: return *static_cast<int16_t *>(p);
    case kSetU16: return *static_cast<uint16_t *>(p);
    case kSetI32: return *static_cast<int32_t *>(p);
    case kSetU32: return *static_cast<uint32_t *>(p);
    // The value returned is the float's own, not the decimal number in the table. The default 0.05
    // of emMaxStep comes back as about 0.0500000007, so comparing it for equality with
    // row.value[0] reports a difference although the setting is at its default.
    case kSetFloat: return *static_cast<float *>(p);
    case kSetDouble: return *static_cast<double *>(p);
    // Code that needs the whole colour has to take the pointer from SettingAddress and read the
    // three components as an RGBColor.
    case kSetColour: return static_cast<RGBColor *>(p)->red;
    case kSetText: return 0;
  }
  // Reached only when row.type holds a value outside the enumeration.
  return 0;
}

// Converts a double to the row's own type and stores it. The row's minValue and maxValue are not
// applied here, so a caller that wants them kept has to check first: 40 given for vdwDotDensity is
// stored as 40 although its limits are 1 to 12. Nothing is reported back, neither for a colour or
// text row nor for a block that is not allocated.
void SetSettingValue(const SettingRow &row, double v) {
  void *p = SettingAddress(row);
  if (!p) return;
  // Integers keep the low bits of a wider value, as the preference file stores them.
  int64_t n = 0;
  // Converting a NaN, an infinity or a number beyond the range of int64_t to an integer is
  // undefined in C++, so these leave n at 0. The bound 9.2e18 lies just under 2 to the power 63,
  // about 9.223e18. The conversion drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
  if (std::isfinite(v) && std::fabs(v) < 9.2e18) n = int64_t(v);
  switch (row.type) {
    // Only the low 8 bits are kept: 239 stays 239, 300 becomes 300 - 256 = 44, and -1 becomes 255.
    // A flag given as 256 would therefore end up as 0.
    case kSetU8: *static_cast<uint8_t *>(p) = uint8_t(n); break;
    // The inner cast keeps the low 16 bits and the outer one reads them as signed, so 40000 is
    // stored as 40000 - 65536 = -25536.
    case kSetI16: *static_cast<int16_t *>(p) = int16_t(uint16_t(n)); break;
    case kSetU16: *static_cast<uint16_t *>(p) = uint16_t(n); break;
    // The same two steps for 32 bits: the -1 of serverNoticeFlags becomes 4294967295 and then -1
    // again, with every bit set.
    case kSetI32: *static_cast<int32_t *>(p) = int32_t(uint32_t(n)); break;
    case kSetU32: *static_cast<uint32_t *>(p) = uint32_t(n); break;
    // The floating types take v itself rather than n, otherwise 0.05 would be stored as 0. This
    // also means that a NaN or an infinity, which integer rows turn into 0, is passed on here and
    // in the double case below.
    case kSetFloat: *static_cast<float *>(p) = float(v); break;
    case kSetDouble: *static_cast<double *>(p) = v; break;
    // One number cannot fill a colour or a text, so these rows are left as they are.
    // ApplySettingDefault writes both kinds itself and does not come here for them.
    case kSetColour:
    case kSetText: break;
  }
}

// Writes a row's default into its storage, whatever was there before. Colours and texts are
// written here, while numbers go through SetSettingValue and so get the same conversion as any
// later change. Calling it again for the same row gives the same result, so it can reset a single
// setting as well as fill them all at the start.
void ApplySettingDefault(const SettingRow &row) {
  // Without this return the zero in these rows would be written over the size of the 3D view.
  if (row.fromScreen) return;  // SetScreenDefaults computes these
  void *p = SettingAddress(row);
  // A row whose block does not exist yet is skipped without a message, so the heap blocks have to
  // be allocated before their rows are applied; otherwise their fields keep whatever the
  // allocation left in them.
  if (!p) return;
  if (row.type == kSetColour) {
    RGBColor *c = static_cast<RGBColor *>(p);
    // The table holds the components as doubles in stored units, so a cast is enough and no
    // scaling is done: 40000, 1000, 40000 for alignSelectionColourBlack go in as they stand. The
    // values have to lie between 0 and 65535, because converting a double outside the range of
    // uint16_t is undefined.
    c->red = uint16_t(row.value[0]);
    c->green = uint16_t(row.value[1]);
    c->blue = uint16_t(row.value[2]);
  } else if (row.type == kSetText) {
    char *t = static_cast<char *>(p);
    // strncpy copies at most capacity - 1 characters and fills the rest of that length with zeros,
    // so nothing of an earlier, longer text remains. For the 32-byte server name, the default none
    // gives four letters followed by 27 zeros. The capacity has to be at least 1, or the
    // subtraction would wrap round to a huge size.
    strncpy(t, row.text, row.capacity - 1);
    // strncpy adds no closing zero when the text is as long as the count or longer, so the last
    // byte is set here in any case. In the 16-byte server address this is byte 15, which leaves 15
    // characters, just enough for the longest dotted IPv4 address.
    t[row.capacity - 1] = 0;
  } else {
    // Numeric rows use only the first of the three default values. The default is not compared
    // with the row's limits, so a new row has to be given a default that lies within them.
    SetSettingValue(row, row.value[0]);
  }
}
