// Colour tables, the ramp and the colour-target fields.
#include "display/colours.h"
#include <cmath>
#include "model/colourramp.h"
#include "model/labelcolour.h"
#include "model/session.h"
#include "model/settings.h"

// Converts RGB colours to the stored indices that drawing uses, and maps a fraction onto the ramp.
// UpdateColorIndices refreshes the fixed colours, the label index and colourIndexTable, and then
// the element colours copied from that table. SetTargetColour and TargetColour are the write and
// read sides of a group's colour fields, sharing one target numbering.
RGBColor controlLayerColour = {65535, 0, 0};
RGBColor lightBlueColour = {16000, 21000, 65535};
RGBColor amberColour = {65535, 62000, 0};
int32_t lightBlueIndex, amberIndex;

int32_t ColourIndex(const RGBColor &c) { return int32_t(Color2Index(&c)); }

int32_t ByElementMarker() { return ColourIndex(defaultColour); }

static unsigned short Component(float fraction) {
  // The negated test also sends a NaN to 0. Further down the product is truncated, so 0.5 gives
  // 32767.
  if (!(fraction > 0)) return 0;
  if (fraction >= 1) return 65535;
  return (unsigned short)(fraction * 65535);
}

RGBColor RampColour(double g) {
  // A NaN would pass both clamps, since its comparisons are false.
  if (std::isnan(g)) g = 0.5;
  if (g < 0) g = 0;
  if (g > 1) g = 1;
  float rise, fall;
  RGBColor c;
  if (g < 0.5) {
    RampLowerHalf(float(g), &rise, &fall);
    c.red = 0;
    c.green = Component(rise);
    c.blue = Component(fall);
  } else {
    // The upper half is measured from its own start: g = 0.75 passes 0.25.
    RampUpperHalf(float(g - 0.5), &rise, &fall);
    c.red = Component(rise);
    c.green = Component(fall);
    c.blue = 0;
  }
  return c;
}

int32_t RampColourIndex(double g) { return ColourIndex(RampColour(g)); }

int ElementSlot(unsigned element) {
  switch (element) {
    case 1: return kColourH;
    case 6: return kColourC;
    case 7: return kColourN;
    case 8: return kColourO;
    case 15: return kColourP;
    case 16: return kColourS;
    default: return kColourOtherAtom;
  }
}

void UpdateElementColors() {
  if (!colourIndexTable) return;
  for (unsigned e = 0; e < kElementCount; e++) elementTable[e].colourIndex = colourIndexTable[ElementSlot(e)];
}

void UpdateColorIndices() {
  controlLayerColour = {65535, 0, 0};
  lightBlueColour = {16000, 21000, 65535};
  amberColour = {65535, 62000, 0};
  lightBlueIndex = ColourIndex(lightBlueColour);
  amberIndex = ColourIndex(amberColour);
  labelColourIndex = ColourIndex(labelColour);
  // Without settings or a table, the fixed and label indices above are still refreshed.
  if (!colourSettings || !colourIndexTable) return;
  for (int i = 0; i < kColourSettingCount; i++) colourIndexTable[i] = ColourIndex(colourSettings[i]);
  // Must follow the loop, because it copies the slots just filled.
  UpdateElementColors();
}

void MarkColorsChanged() { redrawFlags |= kColourRedrawBits; }

void SetTargetColour(Group *g, uint16_t target, int32_t index) {
  switch (target) {
    case 0: g->colourBackbone = g->colourSideChain = index; break;
    case 1: g->colourBackbone = index; break;
    case 2: g->colourSideChain = index; break;
    case 3: g->colourRibbon = index; break;
    case 4: g->colourLabel = index; break;
    case 5: g->colourSurface = index; break;
    // An unknown target writes nothing, whereas TargetColour answers it with the side chain.
    default: break;
  }
}

int32_t TargetColour(const Group *g, uint16_t target) {
  switch (target) {
    case 1: return g->colourBackbone;
    case 3: return g->colourRibbon;
    case 4: return g->colourLabel;
    case 5: return g->colourSurface;
    default: return g->colourSideChain;
  }
}
