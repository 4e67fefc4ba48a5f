// The Color menu: the colouring modes for the current layer or, with shift,
// every layer.
#include "Events.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "model/accessibility.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "windows/messages.h"

// Turns a menu item number into one colouring call over the layers first to last, which is 0 to
// lastLayerIndex with shift and controlLayer alone otherwise. A range outside the table ends the
// command before any colouring starts. The RMS, alignment-diversity and accessibility cases call
// MarkColorsChanged here; the other cases make no such call in this function.
void HandleColorMenu(short item) {
  bool shift = currentEvent.modifiers & shiftKey;
  bool control = currentEvent.modifiers & controlKey;
  short first = shift ? 0 : controlLayer, last = shift ? lastLayerIndex : controlLayer;
  // With lastLayerIndex at -1, shift gives the range 0 to -1 and first > last stops it; without
  // shift, a negative controlLayer does.
  if (first < 0 || last > lastLayerIndex || first > last) return;
  // Indexed by item - 21, and the last two are not in item order: item 24 copies from 5, item 25
  // from 4.
  static const uint16_t copyFrom[5] = {1, 2, 3, 5, 4};  // items 21-25
  switch (item) {
    case 3: SetGroupColor(first, last, shift || control, true); break;
    case 4: ColorByType(first, last); break;
    case 5:
      if (shift) {
        for (short l = 0; l <= lastLayerIndex; l++) ColorByRMS(l);
      } else if (controlLayer == referenceLayer) {
        ShowMessage("Current layer is the reference layer. (RMSd to itself = 0; doesn't make sense to color it)",
                    false);
        // Nothing was coloured, so this leaves without reaching MarkColorsChanged.
        return;
      } else {
        ColorByRMS(controlLayer);
      }
      MarkColorsChanged();
      break;
    case 6: ColorByBFactor(first, last); break;
    case 7: ColorBySecondaryStructure(first, last); break;
    case 8: ColorBySSSuccession(first, last); break;
    case 10: ColorBySelection(first, last); break;
    case 11: ColorByLayer(); break;
    case 12: ColorByChain(first, last); break;
    case 14:
      // An index of 1 means two layers, the fewest that can be compared.
      if (lastLayerIndex >= 1) ColorByAlignmentDiversity();
      else ShowMessage("No sequence alignment for coloring.", false);
      MarkColorsChanged();
      break;
    case 15:
      for (short l = first; l <= last; l++) ComputeAccessibility(l, true);
      MarkColorsChanged();
      break;
    case 16: ColorByThreadingEnergy(first, last, true); break;
    case 17: ColorByForceFieldEnergy(first, last, true); break;
    case 18: ColorProteinProblems(first, last); break;
    case 20: SetGroupColor(first, last, shift || control, false); break;
    case 21: case 22: case 23: case 24: case 25:
      CopyColorTarget(first, last, copyFrom[item - 21], colourTarget);
      break;
    default: break;
  }
}
