// The window slot globals, their default places and the closing of a slot's window.
#include "windows/windowslots.h"
#include "model/settings.h"
#include <cstring>
#include "Windows.h"
#include "model/hooks.h"

WindowSlot ramaWindowSlot, alignWindowSlot, layersInfoSlot, edmInfoSlot, controlPanelSlot, cavitiesSlot;
WindowSlot textWindows[kTextWindowCount];

namespace {

// Each slot's place as the defaults gave it.
struct DefaultPlace {
  const WindowSlot *slot;
  short top, left;
};
DefaultPlace defaultPlaces[8 + kTextWindowCount];
int defaultPlaceCount;

}  // namespace

static void SetSlot(WindowSlot *s, short width, short height, short top, short left,
                    short stereoTop, short stereoWidth, short stereoHeight) {
  DefaultPlace *place = nullptr;
  for (int i = 0; i < defaultPlaceCount && !place; i++)
    if (defaultPlaces[i].slot == s) place = &defaultPlaces[i];
  if (!place && defaultPlaceCount < int(sizeof defaultPlaces / sizeof defaultPlaces[0]))
    place = &defaultPlaces[defaultPlaceCount++];
  if (place) *place = DefaultPlace{s, top, left};
  memset(s, 0, sizeof *s);
  s->rect = {0, 0, height, width};
  s->savedTop = top;
  s->savedLeft = left;
  s->stereoTop = stereoTop;
  s->stereoRect = {0, 0, stereoHeight, stereoWidth};
}

// The start-up places and sizes of every window for a screen of width x
// height (the 3D window's size was set just before from the same screen).
static void SetWindowSlotDefaults(int16_t width, int16_t height) {
  const short W = width, H = height;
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


// Kept in every link by name (see the top CMakeLists.txt).
extern const bool slotsRegistered;
const bool slotsRegistered = AddScreenDefaultsStep(SetWindowSlotDefaults);

bool AtDefaultPlace(const WindowSlot &slot) {
  for (int i = 0; i < defaultPlaceCount; i++)
    if (defaultPlaces[i].slot == &slot)
      return slot.savedTop == defaultPlaces[i].top && slot.savedLeft == defaultPlaces[i].left;
  return false;
}

void DisposeWindowRef(WindowSlot *slot) {
  if (!slot || !slot->window) return;
  // The 3D view's slot holds a marker, not a Toolbox window.
  if (slot->window != reinterpret_cast<WindowPtr>(1)) DisposeWindow(slot->window);
  slot->window = nullptr;
}
