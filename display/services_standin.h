// Services the colouring and the view call that other parts of the program
// provide: the colour picker and the side-chain cone.  Headless stand-ins until those land; the dialogs answer from scripts
// a test sets up.
#pragma once
#include <cstdint>
#include <vector>
#include "Quickdraw.h"

// The colour picker at where ((-1, -1): the default place); true and *out
// written when a colour was chosen.
bool PickColor(Point where, const char *prompt, const RGBColor *in, RGBColor *out);
// Sets the buried bit 0x20000 of groups crowded in their side-chain cone.
void MarkConeBuried(short layer);

// Headless scripts and records.
struct PickColorAnswer {
  bool chosen;
  RGBColor colour;
};
extern std::vector<PickColorAnswer> pickColorScript;  // answers taken in order; none left: Cancel
extern std::vector<Point> pickColorPlaces;            // where each call asked to appear
void ResetColourStandins();
