// The drawing preference dialogs: binding tables over the settings, and the
// colour buttons and follow-ups each dialog has beyond them.
#include "windows/displayprefs.h"
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include "Dialogs.h"
#include "OSUtils.h"
#include "TextUtils.h"
#include "display/colourpicker.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "display/glwindow.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "windows/dialogkit.h"
#include "windows/prefitems.h"

namespace {

constexpr const char *kNewColourPrompt = "Choose a new color";

// The picker writes into a local copy, so when PickColor returns false *colour keeps its old value
// and callers may pass a live working copy without saving it first.
bool Pick(const char *prompt, RGBColor *colour) {
  RGBColor out;
  if (!PickColor(Point{-1, -1}, prompt, colour, &out)) return false;
  *colour = out;
  return true;
}

// A background picked in a dialog takes effect when it closes, OK or Cancel:
// the groups coloured with the old one take the new one.
bool backgroundPicked;
// Holds a meaningful colour only while backgroundPicked is true.
RGBColor pickedBackground;

// A second press in the same dialog starts from the colour picked before, not from defaultColour,
// which stays unchanged until ApplyPickedBackground runs.
void PickBackground(const char *prompt) {
  RGBColor c = backgroundPicked ? pickedBackground : defaultColour;
  if (Pick(prompt, &c)) {
    pickedBackground = c;
    backgroundPicked = true;
  }
}

void ApplyPickedBackground() {
  if (!backgroundPicked) return;
  backgroundPicked = false;
  // The old index must be taken before defaultColour is overwritten below, because
  // ReplaceGroupColor needs it to find the groups to recolour.
  const int32_t old = ColourIndex(defaultColour);
  for (short l = 0; l <= lastLayerIndex; l++) ReplaceGroupColor(l, pickedBackground, old, false);
  defaultColour = pickedBackground;
}

// ---- Rock and roll (161) ------------------------------------------------------------

const PrefItem kRockItems[] = {
    {6, kItemReal, "rockMaxAngle"}, {7, kItemReal, "rockAngleStep"},
    {8, kItemInt, "rockFrameDelay", 0, 0, 100000}, {9, kItemCheck, "rockReverse"},
};

// ---- Real-time display (133) ---------------------------------------------------------

enum : short { kMotionHydrogensItem = 7, kMotionSideChainsItem = 8, kDirectItem = 11 };

// Item 11 has no row here: FillRealTime sets both its box and its setting.
const PrefItem kRealTimeItems[] = {
    {5, kItemInt, "motionLineLimit"},
    {6, kItemInt, "motionGroupStride", 0, 1, 65535},
    {kMotionHydrogensItem, kItemCheck, "motionHydrogens"},
    {kMotionSideChainsItem, kItemCheck, "motionSideChains"},
    {9, kItemCheck, "realTimeStereo"},
    {10, kItemCheck, "motionDensity"},
    {12, kItemCheck, "motionHBonds"},
    {13, kItemCheck, "liveRotationLabels"},
};

// Drawing straight to the screen flickers: it stays off.
void FillRealTime(DialogPtr d) {
  // The setting is cleared along with the box while the dialog is being filled, as this dialog has
  // no store step to do it later.
  drawDirectlyOnScreen = 0;
  SetItemValue(d, kDirectItem, 0);
}

// Hydrogens are drawn on side chains: turning them on turns those on too.
void HitRealTime(DialogPtr d, short item) {
  // The test reads the box, so it must already hold its new state when this runs. The link goes
  // one way: turning hydrogens off leaves the side chain box as it is.
  if (item == kMotionHydrogensItem && GetItemValue(d, item)) SetItemValue(d, kMotionSideChainsItem, 1);
}

// ---- Stereo (136) ---------------------------------------------------------------------

enum : short { kSideBySideItem = 5, kHardwareItem = 6 };

// Items 5 and 6 are left out of the table because together they show one setting, hardwareStereo;
// the three functions below fill, swap and store them.
const PrefItem kStereoItems[] = {
    {4, kItemCheck, "realTimeStereo"},   {7, kItemReal, "stereoAngle"},
    {8, kItemInt, "stereoSeparation"},   {9, kItemCheck, "strictStereoSeparation"},
    {10, kItemReal, "stereoAngleHardware"}, {11, kItemInt, "stereoVerticalOffset"},
};

// Exactly one of the two buttons starts on, whatever nonzero value hardwareStereo has. HitStereo
// relies on this.
void FillStereo(DialogPtr d) {
  SetItemValue(d, kSideBySideItem, hardwareStereo == 0);
  SetItemValue(d, kHardwareItem, hardwareStereo != 0);
}

// Either button swaps the two.
void HitStereo(DialogPtr d, short item) {
  if (item != kSideBySideItem && item != kHardwareItem) return;
  // Swapping keeps exactly one button on: from side by side 1 and hardware 0, a hit on either
  // gives 0 and 1.
  const short side = GetItemValue(d, kSideBySideItem);
  SetItemValue(d, kSideBySideItem, GetItemValue(d, kHardwareItem));
  SetItemValue(d, kHardwareItem, side);
}

// A hardware mode other than 1 (from the preference file) stays as it was.
void StoreStereo(DialogPtr d) {
  // With mode 2 and the hardware button still on, neither branch writes and 2 is kept. Storing
  // side by side writes 0, so choosing hardware in a later run gives 1.
  if (GetItemValue(d, kSideBySideItem)) hardwareStereo = 0;
  else if (GetItemValue(d, kHardwareItem) && hardwareStereo == 0) hardwareStereo = 1;
}

// ---- Solid rendering (130) --------------------------------------------------------------

constexpr short kBackgroundItem = 12;

// The background button, item 12, has no row: its colour goes through HitRender and is applied
// after the dialog has closed.
const PrefItem kRenderItems[] = {
    {40, kItemReal, "lineWidth"},
    {4, kItemReal, "bondCylinderRadius"},
    {5, kItemReal, "hbondCylinderRadius"},
    {6, kItemInt, "cylinderSmoothness", 0, -32768, 13},
    {7, kItemReal, "atomSphereRadius"},
    {35, kItemInt, "caSizePercent", 0, 100, 32767},
    {8, kItemInt, "atomSmoothness", 0, -32768, 13},
    {9, kItemInt, "spacefillSmoothness"},
    {10, kItemCheck, "showAtomSpheres"},
    {11, kItemCheck, "keepAtomProportions"},
    {16, kItemCheck, "solidInMotion"},
    {17, kItemCheck, "useMeshes"},
    {18, kItemCheck, "dottedHBonds"},
    {38, kItemCheck, "otherAtomsLikeBonds"},
    {39, kItemCheck, "carbonsLikeBonds"},
    {13, kItemRadio, "renderImageEye", 3},
};

// Only records the choice. RunWithPicks applies it, so a dialog that uses this handler has to be
// run through that function.
void HitRender(DialogPtr, short item) {
  if (item == kBackgroundItem) PickBackground("New Background");
}

// An atom is never drawn thinner than its bonds.
void StoreRender(DialogPtr) {
  // Compares the settings, not the fields, so the table's values must be stored before this runs.
  // A bond radius of 0.3 with an atom radius of 0.2 raises the atom radius to 0.3.
  if (atomSphereRadius < bondCylinderRadius) atomSphereRadius = bondCylinderRadius;
  // The bit is or-ed in so that redraw requests already pending are kept.
  redrawFlags |= 0x1;
}

// ---- Lights (134) -------------------------------------------------------------------------

const PrefItem kLightItems[] = {
    {4, kItemCheck, "lights[0].on"},   {5, kItemReal, "lights[0].x"},  {6, kItemReal, "lights[0].y"},
    {7, kItemReal, "lights[0].z"},     {8, kItemReal, "lights[0].intensity"}, {9, kItemCheck, "lights[0].shadows"},
    {13, kItemCheck, "lights[1].on"},  {14, kItemReal, "lights[1].x"}, {15, kItemReal, "lights[1].y"},
    {16, kItemReal, "lights[1].z"},    {17, kItemReal, "lights[1].intensity"}, {18, kItemCheck, "lights[1].shadows"},
    {22, kItemCheck, "lights[2].on"},  {23, kItemReal, "lights[2].x"}, {24, kItemReal, "lights[2].y"},
    {25, kItemReal, "lights[2].z"},    {26, kItemReal, "lights[2].intensity"}, {27, kItemCheck, "lights[2].shadows"},
};

// The table carries all the light settings, so the only work left here is to request the redraw.
void StoreLights(DialogPtr) { redrawFlags |= 0x1; }

// ---- Surfaces (139) -----------------------------------------------------------------------

const PrefItem kSurfaceItems[] = {
    {4, kItemRadio, "surfaceDrawStyle", 3},
    {26, kItemRadio, "cavityDrawStyle", 4},
    {7, kItemInt, "surfaceQuality", 0, 0, 6},
    {8, kItemInt, "surfaceTransparency"},
    {13, kItemRadio, "surfaceColourMode", 3},
    {10, kItemReal, "potentialRampRed"},
    {11, kItemReal, "potentialRampWhite"},
    {12, kItemReal, "potentialRampBlue"},
    {31, kItemCheck, "surfaceIgnoreSelected"},
};

// A snapshot of the colouring settings as the dialog opened. By the time StoreSurface runs the
// globals hold the new values, so the old ones must be kept apart to tell what changed.
struct SurfaceColouring {
  uint16_t mode;
  float ramp[3];
} surfaceColouringBefore;

// Has to run before the table's values are stored, or StoreSurface would compare the new settings
// with themselves and never recolour.
void FillSurface(DialogPtr) {
  surfaceColouringBefore = {surfaceColourMode, {potentialRampRed, potentialRampWhite, potentialRampBlue}};
}

// The current layer's surface takes the colouring now chosen.
void StoreSurface(DialogPtr) {
  const short layer = controlLayer;
  // With no valid current layer, or a layer without surface vertices, there is nothing to
  // recolour; the new settings still stand.
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].surfaceVertices) return;
  const SurfaceColouring &b = surfaceColouringBefore;
  const bool modeChanged = b.mode != surfaceColourMode;
  const bool rampChanged =
      b.ramp[0] != potentialRampRed || b.ramp[1] != potentialRampWhite || b.ramp[2] != potentialRampBlue;
  // The ramp counts only in mode 2: changing a ramp value there recolours the surface, while the
  // same change in mode 0 or 1 does not. The other two modes recolour only when the mode itself
  // has changed.
  if (surfaceColourMode == 2 && (modeChanged || rampChanged)) ColorSurfaceByPotential(layer);
  else if (surfaceColourMode == 1 && modeChanged) ColorSurfaceByElement(layer);
  else if (surfaceColourMode == 0 && modeChanged) ColorSurfaceByCavity(layer);
}

// ---- Ribbons (147) ------------------------------------------------------------------------

constexpr short kFirstRibbonColourItem = 63;  // 63-71: top, side, bottom of helices, sheets, coils
// Working copies indexed by item number less 63: item 67, the side of the sheets, is entry 4.
RGBColor ribbonColours[9];

// The colour buttons, items 63 to 71, have no rows; they work on ribbonColours through the three
// functions below.
const PrefItem kRibbonItems[] = {
    {5, kItemInt, "ribbonSettings.strands", 0, 1, 21},
    {6, kItemInt, "ribbonSettings.strandsWhileMoving", 0, 0, 21},
    {7, kItemCheck, "ribbonSettings.solidRibbon"},
    {8, kItemReal, "ribbonSettings.helixWidth"},
    {9, kItemReal, "ribbonSettings.helixHeight"},
    {10, kItemReal, "ribbonSettings.sheetWidth"},
    {11, kItemReal, "ribbonSettings.sheetHeight"},
    {12, kItemReal, "ribbonSettings.coilWidth"},
    {13, kItemReal, "ribbonSettings.coilHeight"},
    {72, kItemReal, "ribbonSettings.helixArrowWidth"},
    {73, kItemReal, "ribbonSettings.helixArrowHeight"},
    {74, kItemReal, "ribbonSettings.sheetArrowWidth"},
    {75, kItemReal, "ribbonSettings.sheetArrowHeight"},
    {14, kItemCheck, "ribbonSettings.useHelixColour[0]"},
    {15, kItemCheck, "ribbonSettings.useHelixColour[1]"},
    {16, kItemCheck, "ribbonSettings.useHelixColour[2]"},
    {22, kItemCheck, "ribbonSettings.useSheetColour[0]"},
    {23, kItemCheck, "ribbonSettings.useSheetColour[1]"},
    {24, kItemCheck, "ribbonSettings.useSheetColour[2]"},
    {30, kItemCheck, "ribbonSettings.useCoilColour[0]"},
    {31, kItemCheck, "ribbonSettings.useCoilColour[1]"},
    {32, kItemCheck, "ribbonSettings.useCoilColour[2]"},
    {17, kItemCheck, "ribbonSettings.helixArrow"},
    {25, kItemCheck, "ribbonSettings.sheetArrow"},
    {18, kItemRadio, "ribbonSettings.helixShape", 4},
    {26, kItemRadio, "ribbonSettings.sheetShape", 4},
    {33, kItemRadio, "ribbonSettings.coilShape", 4},
};

// The buttons edit these copies, and ribbonSettings receives them only in StoreRibbons, so a
// dialog that is not stored leaves the ribbon colours alone.
void FillRibbons(DialogPtr) {
  for (int i = 0; i < 9; i++) ribbonColours[i] = ribbonSettings->colours[i];
}
void HitRibbons(DialogPtr, short item) {
  // The result of Pick can be ignored because a cancelled picker leaves the copy unchanged.
  if (item >= kFirstRibbonColourItem && item < kFirstRibbonColourItem + 9)
    Pick(kNewColourPrompt, &ribbonColours[item - kFirstRibbonColourItem]);
}
void StoreRibbons(DialogPtr) {
  for (int i = 0; i < 9; i++) ribbonSettings->colours[i] = ribbonColours[i];
  redrawFlags |= 0x1;
}

// ---- Labels (137) ---------------------------------------------------------------------------

enum : short { kLabelColourItem = 10, kDistanceColourItem = 25 };

// The two colour buttons have no rows and behave differently: the distance colour waits for
// StoreLabels, while the label colour is applied after the dialog closes, whatever the answer.
const PrefItem kLabelItems[] = {
    {13, kItemRadio, "labelNotation", 7},
    {9, kItemInt, "labelTextSize", 0, 1, 255},
    {22, kItemInt, "measureTextSize", 0, 1, 255},
    {24, kItemInt, "labelDecimals", 0, 1, 3},
};

// Tells whether pickedLabelColour holds a choice from the current run.
bool labelColourPicked;
RGBColor pickedLabelColour, distanceColour;

void FillLabels(DialogPtr) {
  labelColourPicked = false;
  distanceColour = distanceLabelColour;
}
void HitLabels(DialogPtr, short item) {
  if (item == kLabelColourItem) {
    // A repeated press continues from the earlier pick, since labelColour still holds the old
    // colour until the dialog has closed.
    RGBColor c = labelColourPicked ? pickedLabelColour : labelColour;
    // The comma joins both assignments into one statement, so the flag is set only when a colour
    // was really chosen.
    if (Pick(kNewColourPrompt, &c)) pickedLabelColour = c, labelColourPicked = true;
  } else if (item == kDistanceColourItem) {
    Pick(kNewColourPrompt, &distanceColour);
  }
}
// The picked label colour is deliberately absent here; ApplyPickedLabelColour handles it.
void StoreLabels(DialogPtr) {
  distanceLabelColour = distanceColour;
  redrawFlags |= 0x1;
}

// The labels drawn in the old default colour take the new one.
void ApplyPickedLabelColour() {
  if (!labelColourPicked) return;
  labelColourPicked = false;
  // Labels are matched by the old index, so this loop must finish before labelColourIndex is
  // replaced below.
  for (short l = 0; l <= lastLayerIndex; l++) ReplaceLabelColor(l, pickedLabelColour, labelColourIndex);
  labelColour = pickedLabelColour;
  // Recomputed with the colour so that the two stay a pair; a stale index would make the next pick
  // look for the wrong labels.
  labelColourIndex = ColourIndex(labelColour);
}

// ---- Colours (145) ---------------------------------------------------------------------------

enum : short { kFirstColourItem = 6, kColourBackgroundItem = 28 };
// Working copies of colourSettings: entry i belongs to item 6 + i.
RGBColor editedColours[kColourSettingCount];

void FillColours(DialogPtr) {
  for (int i = 0; i < kColourSettingCount; i++) editedColours[i] = colourSettings[i];
}
void HitColours(DialogPtr, short item) {
  // This range is tested before the background button, so kColourSettingCount must not exceed 22:
  // with 23, item 28 would be taken for a colour setting.
  if (item >= kFirstColourItem && item < kFirstColourItem + kColourSettingCount)
    Pick(kNewColourPrompt, &editedColours[item - kFirstColourItem]);
  else if (item == kColourBackgroundItem)
    PickBackground(kNewColourPrompt);
}
// The background is not written here; it follows the separate path through PickBackground and
// RunWithPicks.
void StoreColours(DialogPtr) {
  for (int i = 0; i < kColourSettingCount; i++) colourSettings[i] = editedColours[i];
}

// Runs a table dialog and applies what its colour buttons chose whatever the answer.
short RunWithPicks(const PrefDialog &dialog) {
  // Both flags start cleared so that only picks made during this run are applied. Each apply
  // function returns at once when its flag is unset, so one wrapper serves dialogs with either
  // kind of button.
  backgroundPicked = labelColourPicked = false;
  const short answer = RunPrefDialog(dialog);
  ApplyPickedBackground();
  ApplyPickedLabelColour();
  return answer;
}

}  // namespace

// The functions below pick their rows by fixed index, 0 to 8, so a row inserted or moved here
// means renumbering them. The callbacks in each row are fill, hit, an unused slot and store; the
// colours dialog has no table and works through callbacks alone.
const PrefDialog displayPrefDialogs[] = {
    {161, kRockItems, std::size(kRockItems), nullptr, nullptr, nullptr, nullptr},
    {133, kRealTimeItems, std::size(kRealTimeItems), FillRealTime, HitRealTime, nullptr, nullptr},
    {136, kStereoItems, std::size(kStereoItems), FillStereo, HitStereo, nullptr, StoreStereo},
    {130, kRenderItems, std::size(kRenderItems), nullptr, HitRender, nullptr, StoreRender},
    {134, kLightItems, std::size(kLightItems), nullptr, nullptr, nullptr, StoreLights},
    {139, kSurfaceItems, std::size(kSurfaceItems), FillSurface, nullptr, nullptr, StoreSurface},
    {147, kRibbonItems, std::size(kRibbonItems), FillRibbons, HitRibbons, nullptr, StoreRibbons},
    {137, kLabelItems, std::size(kLabelItems), FillLabels, HitLabels, nullptr, StoreLabels},
    {145, nullptr, 0, FillColours, HitColours, nullptr, StoreColours},
};
// The header declares the array without a bound, so code elsewhere needs this count to walk it.
const size_t displayPrefDialogCount = std::size(displayPrefDialogs);

short EditRockAndRollPrefs() { return RunPrefDialog(displayPrefDialogs[0]); }
short EditRealTimePrefs() { return RunPrefDialog(displayPrefDialogs[1]); }
short EditStereoPrefs() { return RunPrefDialog(displayPrefDialogs[2]); }
// Goes through RunWithPicks because this dialog has a background button; plain RunPrefDialog would
// leave the pick unapplied.
short EditRenderPrefs() { return RunWithPicks(displayPrefDialogs[3]); }
short EditLightPrefs() { return RunPrefDialog(displayPrefDialogs[4]); }
short EditSurfacePrefs() { return RunPrefDialog(displayPrefDialogs[5]); }
short EditRibbonPrefs() { return RunPrefDialog(displayPrefDialogs[6]); }
short EditLabelPrefs() { return RunWithPicks(displayPrefDialogs[7]); }
short EditColorPrefs() {
  const short answer = RunWithPicks(displayPrefDialogs[8]);
  // The picker disturbs the 3D view's context once more as the dialog goes.
  MakeGLContext();
  return answer;
}

// ---- Display window attributes (129) ------------------------------------------------------

namespace {

// The names count up from 4, so their order must match the items of DLOG 129: the separation is
// item 12 and the warning item 16. Inserting a name shifts all those after it.
enum : short {
  kWidthItem = 4, kHeightItem, kAngleItem, kVdwDotsItem, kSurfaceDotsItem, kSlabItem, kRadiusItem,
  kStereoAngleItem, kSeparationItem, kStrictItem, kProportionsItem, kAdjustItem, kWarningItem, kHeadingItem
};
constexpr long kNarrowest = 200;

struct AttributesState {
  // Set before the dialog runs, because the callbacks have no parameter through which to receive
  // it.
  long budget;
  long width, height;  // remembered: follow the fields only through the proportional updates
} attributes;

void FillAttributes(DialogPtr d) {
  long groups = 0;
  for (short l = 0; l <= lastLayerIndex; l++) groups += layerTable[l].groupCount;
  char heading[300];
  // One layer gives the file's name and its group count; several give a line such as "Molecules
  // have: 120 groups". An overlong name is cut by snprintf.
  snprintf(heading, sizeof heading, "%s: %ld groups", lastLayerIndex == 0 ? currentFileName : "Molecules have",
           groups);
  Str255 p0, none = {0};
  CopyCStringToPascal(heading, p0);
  // ParamText supplies the text that replaces ^0 in the dialog's static items, so it must be set
  // before they are drawn.
  ParamText(p0, none, none, none);
  SetItemInt(viewWidth, d, kWidthItem);
  SetItemInt(viewHeight, d, kHeightItem);
  SetItemInt(long(viewAngle), d, kAngleItem);
  SetItemInt(vdwDotDensity, d, kVdwDotsItem);
  SetItemInt(surfaceDotDensity, d, kSurfaceDotsItem);
  // The field shows the slab's full thickness while slabDepth is half of it: a depth of 10 appears
  // as 20, and StoreAttributes halves it again.
  SetItemReal(slabDepth * 2, d, kSlabItem);
  SetItemReal(autoCentreRadius, d, kRadiusItem);
  SetItemReal(stereoAngle, d, kStereoAngleItem);
  SetItemInt(stereoSeparation, d, kSeparationItem);
  SetItemValue(d, kStrictItem, strictStereoSeparation != 0);
  SetItemValue(d, kProportionsItem, keepViewProportions != 0);
  SetItemValue(d, kAdjustItem, adjustStereoSeparation != 0);
  HideDialogItem(d, kWarningItem);
  // Starting from the values just shown lets the first hit tell an edited field from an untouched
  // one.
  attributes.width = viewWidth;
  attributes.height = viewHeight;
  SelectDialogItemText(d, kWidthItem, 0, 32767);
}

// Width x stereoSeparation / viewWidth, the separation kept in proportion.
long ProportionalSeparation(long width) { return viewWidth ? width * stereoSeparation / viewWidth : stereoSeparation; }

void HitAttributes(DialogPtr d, short item) {
  // This dialog has no binding table, so its check boxes are toggled here, before their values are
  // used below.
  if (item == kStrictItem || item == kProportionsItem || item == kAdjustItem)
    SetItemValue(d, item, short(!GetItemValue(d, item)));
  const long width = GetItemInt(d, kWidthItem), height = GetItemInt(d, kHeightItem);
  if (GetItemValue(d, kProportionsItem) && viewWidth > 0 && viewHeight > 0) {
    // In an 800 x 600 view, typing a width of 400 writes a height of 300. Both numbers are
    // remembered, so the height written here does not count as an edit on the next hit. If both
    // fields differ, the width wins.
    if (width != attributes.width) {
      attributes.width = width;
      attributes.height = width * viewHeight / viewWidth;
      SetItemInt(attributes.height, d, kHeightItem);
    } else if (height != attributes.height) {
      attributes.height = height;
      attributes.width = height * viewWidth / viewHeight;
      SetItemInt(attributes.width, d, kWidthItem);
    }
  }
  // The width is read again because the branch above may have just rewritten it. Toggling the
  // proportions box alone leaves the separation as typed.
  if (item != kProportionsItem && GetItemValue(d, kAdjustItem))
    SetItemInt(ProportionalSeparation(GetItemInt(d, kWidthItem)), d, kSeparationItem);
  if (attributes.width * attributes.height > attributes.budget) ShowDialogItem(d, kWarningItem);
  else HideDialogItem(d, kWarningItem);
}

// Leaves the whole text selected after three waits of 15 ticks, about three quarters of a second
// in which the program does nothing else.
void Blink(DialogPtr d, short item) {
  unsigned long ticks;
  SelectDialogItemText(d, item, 0, 32767);
  Delay(15, &ticks);
  SelectDialogItemText(d, item, 0, 0);
  Delay(15, &ticks);
  SelectDialogItemText(d, item, 0, 32767);
  Delay(15, &ticks);
}

long Clamp(long v, long low, long high) { return v < low ? low : v > high ? high : v; }

void StoreAttributes(DialogPtr d) {
  keepViewProportions = uint8_t(GetItemValue(d, kProportionsItem));
  adjustStereoSeparation = uint8_t(GetItemValue(d, kAdjustItem));
  // A negative entry counts as its size, so -800 gives 800. The lower limit is -32767 because the
  // absolute value of -32768 would not fit the 16-bit viewWidth.
  long width = labs(ReadIntItem(d, kWidthItem, viewWidth, -32767, 32767));
  // Must come before viewWidth is replaced, since the proportion is taken against the old width.
  if (adjustStereoSeparation) stereoSeparation = int16_t(Clamp(ProportionalSeparation(width), -32768, 32767));
  long height = labs(ReadIntItem(d, kHeightItem, viewHeight, -32767, 32767));
  if (width < kNarrowest) {
    SetItemInt(kNarrowest, d, kWidthItem);
    Blink(d, kWidthItem);
    width = kNarrowest;
    // Still uses the old view's shape: from 800 x 600, a width raised to 200 gives a height of
    // 150.
    if (keepViewProportions && viewWidth > 0) height = kNarrowest * viewHeight / viewWidth;
  }
  // A view no pixel high draws nothing and divides by its height.
  if (height < 1) height = 1;
  strictStereoSeparation = uint8_t(GetItemValue(d, kStrictItem));
  viewWidth = int16_t(width);
  viewHeight = int16_t(height);
  viewAngle = double(ReadIntItem(d, kAngleItem, long(viewAngle), 1, 179));
  vdwDotDensity = uint16_t(ReadIntItem(d, kVdwDotsItem, vdwDotDensity, 1, 13));
  surfaceDotDensity = uint16_t(ReadIntItem(d, kSurfaceDotsItem, surfaceDotDensity, 1, 13));
  slabDepth = ReadRealItem(d, kSlabItem, slabDepth * 2) / 2;
  // The planes are derived from the depth and must follow each change to it: a centre of 5 and a
  // depth of 10 give -5 and 15.
  slabNear = slabCentre - slabDepth;
  slabFar = slabCentre + slabDepth;
  autoCentreRadius = ReadRealItem(d, kRadiusItem, autoCentreRadius);
  stereoAngle = ReadRealItem(d, kStereoAngleItem, stereoAngle);
  // The upper limit is half the new width, so this has to follow the assignment to viewWidth.
  stereoSeparation = int16_t(ReadIntItem(d, kSeparationItem, stereoSeparation, -32768, viewWidth / 2));
  undoKind = redoKind = 0;
  ResizeGLWindow(viewWidth, viewHeight);
}

}  // namespace

short EditDisplayAttributes(long pixelBudget) {
  // HitAttributes compares against this budget, so it is set before the dialog starts.
  attributes.budget = pixelBudget;
  return RunPrefDialog(
      PrefDialog{129, nullptr, 0, FillAttributes, HitAttributes, nullptr, StoreAttributes});
}
