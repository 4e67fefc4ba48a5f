// Services the colouring and the view call that other parts of the program
// provide: the colour picker, the force-field terms dialog, the force-field energy and the side-chain
// cone.  Headless stand-ins until those land; the dialogs answer from scripts
// a test sets up.
#pragma once
#include <cstdint>
#include <vector>
#include "Quickdraw.h"

// The colour picker at where ((-1, -1): the default place); true and *out
// written when a colour was chosen.
bool PickColor(Point where, const char *prompt, const RGBColor *in, RGBColor *out);
// Force-field terms dialog: 0 OK, 1 Cancel.
short EditForceFieldTerms();
// Force-field energy of groups [first, end) with the terms of flags (kJ/mol).
float ComputeEnergy(short layer, uint16_t first, uint16_t end, uint16_t flags);
// Sets the buried bit 0x20000 of groups crowded in their side-chain cone.
void MarkConeBuried(short layer);

// Headless scripts and records.
struct PickColorAnswer {
  bool chosen;
  RGBColor colour;
};
extern std::vector<PickColorAnswer> pickColorScript;  // answers taken in order; none left: Cancel
extern std::vector<Point> pickColorPlaces;            // where each call asked to appear
extern std::vector<short> forceFieldTermsScript;      // 0 OK, 1 Cancel; none left: Cancel
extern int forceFieldEnergyCalls;
void ResetColourStandins();
