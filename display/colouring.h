// The colouring modes of the Color menu, colour copying and replacing, the
// single-level colour undo, and the colourings of molecular-surface vertices.
// Layer ranges are inclusive; every mode writes the current colour target.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

void SetGroupColor(short firstLayer, short lastLayer, bool selectedOnly, bool byElement);
void ColorByType(short firstLayer, short lastLayer);
void ColorByRMS(short layer);
void ColorByBFactor(short firstLayer, short lastLayer);
void ColorBySecondaryStructure(short firstLayer, short lastLayer);
void ColorBySSSuccession(short firstLayer, short lastLayer);
void ColorBySelection(short firstLayer, short lastLayer);
void ColorByLayer();
void ColorByChain(short firstLayer, short lastLayer);
void ColorByAlignmentDiversity();
void ColorByThreadingEnergy(short firstLayer, short lastLayer, bool redraw);
// The colouring the loading preferences give a new layer (none, secondary
// structure, B-factor, threading energy or RMS to layer 0), in the target
// the loading appearance names.
void ColourByLoadingPreference(short layer);
// Asks the force-field terms first (askForceFieldTerms), then computes and
// colours the energies of the layers.
void ColorByForceFieldEnergy(short firstLayer, short lastLayer, bool redraw);
// The force-field term dialog, asked before the energies are coloured: 0 go
// on, else cancelled.  The shell sets it at start-up (the dialog is a
// window, above this folder).  Null: the terms as they are, nothing asked.
extern short (*askForceFieldTerms)();
void ColorProteinProblems(short firstLayer, short lastLayer);
void ColorBackboneProblems(short firstLayer, short lastLayer);
void CopyColorTarget(short firstLayer, short lastLayer, uint16_t fromTarget, uint16_t toTarget);
void ColorSelectedGroups(short layer, int32_t colourIndex);
void ReplaceGroupColor(short layer, const RGBColor &colour, int32_t colourIndex, bool reverse);
void ReplaceLabelColor(short layer, const RGBColor &colour, int32_t oldIndex);

// Colour undo: the current target's field of every group into undoColour,
// recorded as undo kind 11; SwapSavedColors serves both undo and redo.
// Layer 999 stands for every layer.
void SaveColorsForUndo(short layer);
void SwapSavedColors(short layer);

// Pair score of two one-letter codes in the diversity table; 0 for a letter
// outside "ABCDEFGHIKLMNPQRSTVWYZ".
float DiversityPairScore(char a, char b);

// Molecular-surface vertices.
void ColorSurfaceByElement(short layer);
void ColorSurfaceByCavity(short layer);
void SetCavityColor(short layer, uint16_t cavity, const RGBColor &colour);
void ColorSurfaceByBFactor(short layer);
void ColorSurfaceByPotential(short layer);
void ShowSurfaceOnAllGroups(short layer);
// The colour of one potential p against the Red, White and Blue ramp values.
RGBColor PotentialColour(float p);
