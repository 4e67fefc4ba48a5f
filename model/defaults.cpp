// Start-up values of every setting, the map slots, the
// layer table and the recent-files list.
#include <cstdlib>
#include <cstring>
#include "model/settings.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/hooks.h"

void SetRGBFraction(RGBColor *c, double red, double green, double blue) {
  auto component = [](double f) {
    if (!(f > 0)) return uint16_t(0);  // also NaN
    if (f >= 1) return uint16_t(65535);
    return uint16_t(f * 65535.0 + 0.5);  // nearest, as the preference file reads it back
  };
  c->red = component(red);
  c->green = component(green);
  c->blue = component(blue);
}

// Rows before this one are set by InitDefaults, the rest by InitMoreDefaults.
static int FirstMoreDefaultsRow() {
  const SettingRow *row = FindSetting("motionSideChains");
  return row ? int(row - settingsTable) : 0;
}

static void ApplyDefaultRows(int from, int to) {
  for (int i = from; i < to; i++) ApplySettingDefault(settingsTable[i]);
}

void SetScreenDefaults(int16_t width, int16_t height) {
  screenWidth = width;
  screenHeight = height;
  viewHeight = int16_t(height - 120);
  viewWidth = int16_t(width - 225 >= 200 ? width - 225 : 200);

  // The window slots belong to windows/, which sets their defaults.
  RunScreenDefaultsSteps(width, height);
}

static void SetMapSlotDefaults() {
  for (int s = 0; s < kMapSlotCount; s++) {
    MapSlot &m = mapSlots[s];
    free(m.values);
    memset(&m, 0, sizeof m);
    m.level1Shown = 1;
    m.level2Shown = 0;
    m.level1Dotted = 1;
    m.level2Dotted = 1;
    m.level1 = 1.0f;
    m.level2 = 1.5f;
    SetRGBFraction(&m.colour1, 0.5, 0, 0);
    SetRGBFraction(&m.colour2, 0.5, 0.5, 0.5);
    m.displayHalfBox[0] = m.displayHalfBox[1] = m.displayHalfBox[2] = 7.5;
    m.displayMode = 1;
  }
  // The second slot contours in orange and blue, so two maps tell apart.
  SetRGBFraction(&mapSlots[1].colour1, 0.5, 0.25, 0);
  SetRGBFraction(&mapSlots[1].colour2, 0, 0.25, 0.5);
  mapPreferences = mapSlots[0];
  secondMapColours[0] = mapSlots[1].colour1;
  secondMapColours[1] = mapSlots[1].colour2;
}

// Allocates a heap block once; later calls keep the block.
template <typename T>
static bool AllocBlock(T *&block, size_t count) {
  if (!block) block = static_cast<T *>(calloc(count, sizeof(T)));
  return block != nullptr;
}

short InitDefaults() {
  programVersion = 350;
  programBuild = 0;
  serverNoticeFlags = -1;

  if (!AllocBlock(colourSettings, kColourSettingCount)) return 0;
  if (!AllocBlock(colourIndexTable, kColourSettingCount)) return 0;
  if (!AllocBlock(modelServiceSettings, 1)) return 0;
  if (!AllocBlock(ribbonSettings, 1)) return 0;
  // The ribbon buffers and the drag handler, among others, are set by their owners.
  if (!RunDefaultsSteps()) return 0;

  const Rect &screen = (**GetMainDevice()).gdRect;
  SetScreenDefaults(int16_t(screen.right - screen.left), int16_t(screen.bottom - screen.top));

  InitSessionState();
  lastLayerIndex = -1;
  controlLayer = 0;
  referenceLayer = 0;
  ApplyDefaultRows(0, FirstMoreDefaultsRow());
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
  InitMoreDefaults();

  SetMapSlotDefaults();
  mapSlotCount = 0;
  currentMapSlot = 0;
  for (int i = 0; i < kRecentFileCount; i++) {
    strcpy(recentFiles[i].path, "-");
    recentFiles[i].directory = 0;
    recentFiles[i].volume = 0;
    recentFiles[i].kind = '-';
  }
  addToRecentFiles = 1;
  // The force-field tables are reset by their own defaults step.
  return 1;
}

void InitMoreDefaults() {
  ApplyDefaultRows(FirstMoreDefaultsRow(), settingCount);
  textWindowCount = 0;
}

void FreeSettingsBlocks() {
  free(colourSettings);
  colourSettings = nullptr;
  free(colourIndexTable);
  colourIndexTable = nullptr;
  free(modelServiceSettings);
  modelServiceSettings = nullptr;
  free(ribbonSettings);
  ribbonSettings = nullptr;
}
