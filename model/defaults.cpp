// Start-up values of every setting, the map slots, the window slots, the
// layer table and the recent-files list.
#include <cstdlib>
#include <cstring>
#include "model/settings.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "display/ribbons.h"
#include "forcefield/forcefield.h"
#include "shell/drag.h"
#include "windows/windowslots.h"

void SetRGBFraction(RGBColor *c, double red, double green, double blue) {
  auto component = [](double f) {
    if (!(f > 0)) return uint16_t(0);  // also NaN
    if (f >= 1) return uint16_t(65535);
    return uint16_t(f * 65535.0);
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

static void SetSlot(WindowSlot *s, short width, short height, short top, short left,
                    short stereoTop, short stereoWidth, short stereoHeight) {
  memset(s, 0, sizeof *s);
  s->rect = {0, 0, height, width};
  s->savedTop = top;
  s->savedLeft = left;
  s->stereoTop = stereoTop;
  s->stereoRect = {0, 0, stereoHeight, stereoWidth};
}

void SetScreenDefaults(int16_t width, int16_t height) {
  const short W = width, H = height;
  screenWidth = width;
  screenHeight = height;
  viewHeight = int16_t(H - 120);
  viewWidth = int16_t(W - 225 >= 200 ? W - 225 : 200);

  SetSlot(&toolbarSlot, 670, 55, 0, 20, 0, 670, 55);
  SetSlot(&graphicWindowSlot, viewWidth, viewHeight, 71, 20, 32, viewWidth, viewHeight);
  SetSlot(&controlPanelSlot, 185, short(H - 50), 0, short(W - 205), 0, 185, short(H / 2 - 30));
  short ramaStereo = short(H / 2 - 50 < 300 ? H / 2 - 50 : 300);
  SetSlot(&ramaWindowSlot, 300, 300, 0, 32, 0, ramaStereo, ramaStereo);
  short alignWidth = short((W - 205) / 10 * 10);
  SetSlot(&alignWindowSlot, alignWidth, 0, short(H - 80), 4, short(H / 2 - 80), alignWidth, 0);
  SetSlot(&layersInfoSlot, 250, 60, 0, short(W - 350), 0, 250, 60);
  SetSlot(&edmInfoSlot, 250, 60, 20, short(W - 420), 20, 250, 60);
  SetSlot(&cavitiesSlot, 250, 60, 40, short(W - 380), 20, 250, 60);
  for (int i = 0; i < kTextWindowCount; i++) {
    SetSlot(&textWindows[i], 50, short(H - 60), short(16 * i), short(16 * i + 10), 0, 0, 0);
  }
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
  if (!AllocRibbonBuffers()) return 0;

  const Rect &screen = (**GetMainDevice()).gdRect;
  SetScreenDefaults(int16_t(screen.right - screen.left), int16_t(screen.bottom - screen.top));

  InitSessionState();
  dragHandler = DragRotate;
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

  InitForceFieldTables();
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
