// The Display menu and its Label Kind sub-menu: view switches and the
// per-layer display flags, for the current layer or, with shift, every layer.
#include <cstdlib>
#include "Events.h"
#include "display/glrender.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/hwstereo.h"
#include "shell/menus.h"
#include "windows/controlpanel.h"

namespace {

// The layers a command acts on: every one with shift, else the current one.
bool CommandRange(short *first, short *last) {
  const bool shift = currentEvent.modifiers & shiftKey;
  *first = shift ? 0 : controlLayer;
  *last = shift ? lastLayerIndex : controlLayer;
  return *first >= 0 && *last <= lastLayerIndex && *first <= *last;
}

// Display items that invert one bit of each layer's flag word, and the
// redraw they ask for.
struct FlagItem {
  short item;
  uint32_t flag;
  uint32_t redraw;
};
const FlagItem kFlagItems[] = {
    {7, kLayerCATrace, 0x21},        {8, kLayerShowOxygens, 0x21},   {9, kLayerSideChainOnly, 0x21},
    {10, kLayerVdwDots, 0x1},        {11, kLayerShowForces, 0x1},    {13, kLayerShowHydrogens, 0x21},
    {14, kLayerShowHBonds, 0x21},    {15, kLayerShowHBondDist, 0x20},
};

void ToggleLayerFlag(const FlagItem &f) {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  uint32_t redraw = f.redraw;
  for (short l = first; l <= last; l++) {
    Layer &L = layerTable[l];
    L.flags ^= f.flag;
    // Distances are drawn only where the H-bonds themselves are shown.
    if (f.flag == kLayerShowHBondDist && (L.flags & kLayerShowHBonds)) redraw |= 0x1;
  }
  redrawFlags |= redraw;
}

void MarkHBondsOfRange(void (*mark)(short), uint32_t redraw) {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  for (short l = first; l <= last; l++) mark(l);
  controlPanelLayer = controlLayer;
  redrawFlags |= redraw;
}

}  // namespace

void HandleDisplayMenu(short item) {
  for (const FlagItem &f : kFlagItems) {
    if (f.item == item) {
      ToggleLayerFlag(f);
      return;
    }
  }
  switch (item) {
    case 2:
      slabOn = !slabOn;
      redrawFlags |= 0x1;
      break;
    case 3:
      if (stereoOn) {
        if (stereoMode >= 1 && stereoMode <= 3) LeaveHardwareStereo();
        else stereoOn = 0;
      } else {
        stereoOn = 1;
        if (hardwareStereo == 1 || hardwareStereo == 2) EnterHardwareStereo();
        else stereoMode = 0;  // drawn by the program in the one window
      }
      redrawFlags |= 0x1;
      break;
    case 5:
      showAxis = !showAxis;
      redrawFlags |= 0x1;
      break;
    case 16: MarkHBondsOfRange(MarkSelectedHBonds, 0x23); break;
    case 17: MarkHBondsOfRange(MarkGroupsWithHBonds, 0xb); break;
    case 19:
      render3D = !render3D;
      RedrawGL();
      break;
    case 20: ditherImage = !ditherImage; break;
    default: break;
  }
}

void HandleLabelKindMenu(short item) {
  if (item == 7) {
    short first, last;
    if (!CommandRange(&first, &last)) return;
    for (short l = first; l <= last; l++) {
      Layer &L = layerTable[l];
      free(L.labels);
      L.labels = nullptr;
      L.labelCount = 0;
    }
    redrawFlags |= 0x1;
    return;
  }
  if (item < 1 || item > 5 || item == short(labelKind)) return;
  labelKind = uint16_t(item);
  redrawFlags |= 0x1;
}
