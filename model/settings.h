// Program-wide settings: every preference as a global with its type, the
// four heap blocks, and the one table (name, type, place, default, limits)
// that the defaults, the preference file and the dialogs all read.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Quickdraw.h"

// ---- Records ----------------------------------------------------------------

struct LightSetting {
  float x, y, z;      // position, angstroms
  float intensity;
  uint8_t on;         // "Enable Light n"
  uint8_t shadows;    // "Cast Shadows"
};

struct JobStep {
  int16_t method;
  int16_t steps;
  uint8_t enabled;    // "Do"
};

struct ServerSettings {
  int32_t port;       // 0 = not set
  int32_t socket;
  char address[16];   // dotted IPv4; "0.0.0.0" = not set
  char name[32];
};

struct ModelServiceSettings {
  char requestPage[256];   // "Modelling Server:"
  char templatePage[256];  // "Template Server:"
  char userName[64];
  char email[64];
  char otherBrowser[256];  // "Other (specify creator type)"
  int16_t browser;         // 0 Netscape, 1 Mosaic, 2 MS Explorer, 3 other
  uint8_t updateThreading; // "Update Threading Display automatically"
  uint8_t alertExcluded;   // alert when residues are auto-excluded from the modelling
  uint8_t closeAlignFromMenu;  // the Window menu's alignment item also closes the Align window
  uint8_t colourByThreading;   // "Auto Color by Threading Energy"
};

struct RibbonSettings {
  RGBColor colours[9];     // top, side, bottom of helices, then sheets, then coils
  float helixWidth, helixHeight;            // angstroms
  float helixArrowWidth, helixArrowHeight;  // percent
  float sheetWidth, sheetHeight;
  float sheetArrowWidth, sheetArrowHeight;
  float coilWidth, coilHeight;
  int16_t strands;
  int16_t strandsWhileMoving;
  int16_t helixShape, sheetShape, coilShape;  // 0 to 3
  uint8_t solidRibbon;
  uint8_t helixArrow, sheetArrow;             // arrow at the C-terminal end
  uint8_t spareFlags[3];
  uint8_t useHelixColour[3];  // top, side, bottom replace the group's ribbon colour
  uint8_t useSheetColour[3];
  uint8_t useCoilColour[3];
};

struct AnnealSettings {
  int32_t heatingSteps;
  double heatingStart, heatingEnd;     // kelvin
  int32_t annealingSteps;
  double annealingStart, annealingEnd;
  int32_t equilibrationSteps;
  double equilibrationStart, equilibrationEnd;
  double randomSeed;
  int32_t experiments;
};

// ---- Program, start-up and alerts -------------------------------------------
extern int32_t programVersion;       // x 100
extern int32_t programBuild;
extern int32_t serverNoticeFlags;    // one-time server notices still to show
extern uint8_t showSplash, alertDepthChange, autoAcceptDisplayAttributes;
extern int16_t screenWidth, screenHeight;  // main screen, pixels; read once

// ---- The 3D view --------------------------------------------------------------
extern int16_t viewWidth, viewHeight;      // pixels
extern double viewAngle;                   // degrees
extern uint8_t slabOn;
extern double slabDepth, slabCentre, slabNear, slabFar;  // angstroms
extern double autoCentreRadius;            // angstroms
extern uint16_t vdwDotDensity, surfaceDotDensity;
extern uint8_t keepViewProportions;
extern int32_t glWindowWidth, glWindowHeight;
extern uint8_t showAxis;
extern int32_t render3D;
extern uint8_t ditherImage;
extern float lineWidth;                    // pixels
extern uint16_t rotationCentreMode;
extern uint8_t saveInOriginalOrientation, linkToolAndGraphicWindow, linkWindowsSaved;

// ---- Stereo -----------------------------------------------------------------
extern uint8_t stereoOn;
extern uint16_t stereoMode;                // 0 side by side, 1 above/below, 2 hardware
extern uint16_t hardwareStereo;
extern double stereoAngle, stereoAngleHardware;  // degrees
extern int16_t stereoSeparation, stereoVerticalOffset;  // pixels
extern uint8_t strictStereoSeparation, adjustStereoSeparation, realTimeStereo;
extern int16_t renderImageEye;             // 0 left, 1 standard, 2 right

// ---- Real-time display ----------------------------------------------------------
extern uint8_t motionSideChains, motionHydrogens, motionHBonds, motionDensity,
    liveRotationLabels, drawDirectlyOnScreen;
extern uint32_t motionLineLimit;
extern uint16_t motionGroupStride;

// ---- Solid 3D rendering -----------------------------------------------------------
extern double bondCylinderRadius, hbondCylinderRadius, atomSphereRadius;  // angstroms
extern int16_t cylinderSmoothness, atomSmoothness, spacefillSmoothness;
extern uint8_t showAtomSpheres, keepAtomProportions;
extern int16_t caSizePercent;
extern uint8_t otherAtomsLikeBonds, carbonsLikeBonds, solidInMotion, useMeshes, dottedHBonds;

constexpr int kLightCount = 3;
extern LightSetting lights[kLightCount];

// ---- Labels -------------------------------------------------------------------
extern uint16_t labelNotation, labelTextSize, measureTextSize, labelDecimals, labelKind;
extern RGBColor labelColour, distanceLabelColour;

// ---- Colours ------------------------------------------------------------------
constexpr int kColourSettingCount = 18;
enum {
  kColourC, kColourH, kColourN, kColourO, kColourP, kColourS, kColourOtherAtom,
  kColourAcid, kColourBasic, kColourPolar, kColourNonPolar, kColourSSBond,
  kColourStrongHBond, kColourWeakHBond, kColourClash, kColourHelix, kColourStrand,
  kColourOtherStructure
};
extern RGBColor *colourSettings;   // heap block of kColourSettingCount
extern int32_t *colourIndexTable;  // heap block, one index per colour setting
extern RGBColor defaultColour;     // background; its index is the by-element marker
extern RGBColor selectionColour, neutralColour;
constexpr int kDistinctColourCount = 32;
extern RGBColor distinctColours[kDistinctColourCount];
extern uint16_t colourTarget;      // 0 backbone+side chain, 1 backbone, 2 side chain, 3 ribbon, 4 label, 5 surface
extern uint8_t scaleBFactorColours, scaleRmsColours;

// ---- H-bonds, bonds and geometry limits -------------------------------------------
extern double hbondMinDistH, hbondMaxDistH, hbondDistToleranceH, hbondMinAngleH;
extern double hbondMinDistNoH, hbondMaxDistNoH, hbondDistToleranceNoH, hbondMinAngleNoH;
extern double bondDistanceThreshold;
extern double ssBondMaxDist2;      // square angstroms
extern double omegaSelectLimit, accessibilityThreshold;

// ---- Neighbours -------------------------------------------------------------------
extern double neighbourRadius, neighbourConeAngle;
extern uint16_t neighbourAction;
extern uint8_t neighbourAllLayers;

// ---- Loading ------------------------------------------------------------------
extern uint8_t loadDetectSS, centreOnLoad, loadMagicFit, loadStructuralAlignment,
    loadThreadingEnergy;
extern uint16_t loadAppearance, loadColouring;
extern uint8_t loadDefaultsOnlyForeign, loadIgnoreSolvent, loadShowHydrogens, loadShowSolvent;
extern uint32_t loadLogFlags;      // bit 0: show the load log
extern uint32_t unpackLimitMB;     // largest file a gzip file may unpack to in the user folder, MB
extern uint8_t alertMissingConect, alertUnknownAsHetatm, alertSideChainRebuilt;
extern uint16_t rebuildSideChains, alertIgnoredConect, nmrModelsToLoad;

// ---- Surfaces and electrostatics ----------------------------------------------------
extern uint16_t surfaceDrawStyle, cavityDrawStyle, surfaceColourMode, surfaceQuality;
extern int16_t surfaceTransparency;
extern uint16_t surfaceIgnoreSelected;
extern uint16_t electrostaticMethod, usePartialCharges;
extern float proteinDielectric, solventDielectric, ionicStrength;
extern uint8_t mapPotentialToSurface, keepPotentialMap;
extern float potentialRampRed, potentialRampWhite, potentialRampBlue;
extern uint8_t pbUpdateDisplay;
extern uint16_t pbUpdateCycles;

// ---- Density maps -----------------------------------------------------------------
extern float newMapContourLevel1, newMapContourLevel2;  // sigma
extern int16_t contourMode;

// ---- Alignment and the Align window ---------------------------------------------------
extern uint8_t alignBlackBackground, alignColourSequence;
extern RGBColor alignSelectionColourBlack, alignSelectionColourWhite;
extern uint8_t alignWriteNumbers, alignChunksOfTen, alignDotIdentical, alignConsensusLine,
    alignIncludeSS;
extern uint16_t alignLineLength;
extern int16_t similarityMinScore, gapOpenPenalty, gapExtendPenalty;
extern char matrixFileName[256];
extern uint8_t showIgnoredAsStar;
extern uint16_t energySmoothing, energyPlotKind;
extern char findSequenceText[256];

// ---- Ramachandran plot --------------------------------------------------------------
extern uint8_t ramaBlackBackground, ramaIgnoreGly, ramaIgnorePro, ramaWhiteImages;
extern int16_t ramaZoneLevel;
extern uint8_t moveCTermPart;

// ---- Superposition, RMS and transformations ---------------------------------------------
extern uint16_t fitAtomSet;
extern double rmsCutoff;
extern int16_t rmsLayerA, rmsLayerB;
extern double transformMatrix[12];  // rotation row by row, then translation
extern uint8_t matrixAllLayers, matrixReverse;

// ---- Modelling service --------------------------------------------------------------
extern ModelServiceSettings *modelServiceSettings;  // heap block

// ---- Energy minimisation and job files -----------------------------------------------
extern uint16_t forceFieldTerms;
extern uint8_t emTerms, emReportFlags;
constexpr int kEmSteps = 3, kJobSteps = 9;
extern JobStep emSchedule[kEmSteps];
extern uint8_t emStopOnDeltaE;
extern double emDeltaEThreshold;      // kJ/mol
extern uint8_t emStopOnForce;
extern double emForceThreshold;
extern float emMaxStep;
extern float neighbourCutoff;         // angstroms
extern int16_t harmonicLockMode;      // 0 lock non-selected, 1 harmonic constraint
extern uint32_t harmonicForceSelected, harmonicForceOther;
extern JobStep charmmSchedule[kJobSteps];
extern double charmmForce;
extern uint16_t fixedAtomSet, amberMaxCycles, amberOption;
extern JobStep gromosSchedule[kJobSteps];
extern uint16_t gromosHarmonicConstraint;
extern uint32_t gromosForceSelected, gromosForceOther;

// ---- Rock and roll --------------------------------------------------------------------
extern uint8_t rockAndRollOn;
extern double rockMaxAngle, rockAngleStep;  // degrees
extern int32_t rockFrameDelay;              // ms
extern uint8_t rockReverse;
extern double rockAngle, rockDirection;

// ---- Ribbons ---------------------------------------------------------------------------
extern RibbonSettings *ribbonSettings;      // heap block

// ---- Pictures, server, windows --------------------------------------------------------
extern uint16_t povWidth, povHeight;
extern uint8_t povAntialias, povStereo;
extern int32_t pictureWidth, pictureHeight;  // the 3D view's picture, pixels
extern ServerSettings serverSettings;
extern char localPdbPath[1024];
extern uint8_t controlPanelWasOpen, alignWindowWasOpen, layersInfoWasOpen;
extern uint8_t rememberWindowPositions;
extern uint8_t sideChainOnlyMode;
extern uint16_t lastPrefsItem;               // Prefs item that "Modify Last Prefs Dialog…" repeats

// ---- Kept only in the preference file ------------------------------------------------
extern AnnealSettings annealSettings;
extern uint8_t buildFixDeletions, buildInsertions;
extern uint8_t prefSpare31Flag;
extern int32_t prefSpare31Count;
extern float prefSpare32Step, prefSpare32Low, prefSpare32High;
extern int32_t prefSpare32CountA, prefSpare32CountB;
extern double prefSpare23;
extern uint8_t prefSpare20, prefSpare261;

// ---- Other names of the same values ------------------------------------------------------
extern double &ssDistanceSquared;
extern float &mapLevel1Default, &mapLevel2Default;
extern double &inspectRadius;
extern uint8_t &maintainProportions;
extern uint8_t &dither3DImage;
extern uint8_t &ramaWhiteBackgroundOnSave;
extern AnnealSettings &annealingParameters;
extern uint16_t &lastPrefsMenuItem;
extern uint8_t &prelimFixDeletions, &prelimBuildInsertions;
extern double &alignScoreFactor;
extern int16_t &emRestraintMode;
extern uint8_t &caSizeAlsoOthers;

// ---- The settings table ---------------------------------------------------------------

enum SettingType : uint8_t { kSetU8, kSetI16, kSetU16, kSetI32, kSetU32, kSetFloat, kSetDouble,
                             kSetColour, kSetText };

// Where a setting lives: a global, or a field of one of the heap blocks.
enum SettingBlock : uint8_t { kInGlobal, kInColourSettings, kInModelService, kInRibbon };

struct SettingRow {
  const char *name;
  SettingType type;
  SettingBlock block;
  void *address;          // kInGlobal
  size_t offset;          // byte offset inside the heap block
  double value[3];        // default: a number, or a colour's three stored components
  const char *text;       // default of a text setting
  size_t capacity;        // bytes of a text setting
  double minValue, maxValue;  // limits the dialogs keep; equal means none
  uint8_t fromScreen;     // the default is computed from the screen size
};

extern const SettingRow settingsTable[];
extern const int settingCount;

// The setting's storage; null for a heap-block field before InitDefaults.
void *SettingAddress(const SettingRow &row);
// The row of that name, or null.
const SettingRow *FindSetting(const char *name);
// Sets the row's value to its default.
void ApplySettingDefault(const SettingRow &row);
// The value as a double (colour: red; text: 0).
double SettingValue(const SettingRow &row);
// Stores v, converted to the setting's type (colour and text rows unchanged).
void SetSettingValue(const SettingRow &row, double v);

// ---- Defaults -------------------------------------------------------------------------

// Each fraction (0 to 1) x 65535, truncated, into the component.
void SetRGBFraction(RGBColor *c, double red, double green, double blue);
// Every setting to its default; 1, or 0 when a heap block cannot be allocated.
short InitDefaults();
// The second half of the defaults, called by InitDefaults.
void InitMoreDefaults();
// The sizes that follow the screen: the 3D view and the window slots.
void SetScreenDefaults(int16_t width, int16_t height);
// Frees the four heap blocks (at quit).
void FreeSettingsBlocks();
