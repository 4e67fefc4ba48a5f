// Services the colouring and the view call that other parts of the program
// provide: the colour picker, the alignment look-ups and the side-chain
// cone.  Headless stand-ins until those land; the dialogs answer from scripts
// a test sets up.
#pragma once
#include <cstdint>
#include <vector>
#include "Quickdraw.h"

// The colour picker at where ((-1, -1): the default place); true and *out
// written when a colour was chosen.
bool PickColor(Point where, const char *prompt, const RGBColor *in, RGBColor *out);
// First group from start on whose alignment column is column; 0xFFFF none.
uint16_t FindGroupByColumn(short layer, short column, uint16_t start);
// Backbone (N, CA, C, O) RMS of two groups; 9999.9 for a chain-end pseudo-group.
double GroupBackboneRMS(short layerA, short layerB, uint16_t groupA, uint16_t groupB);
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
