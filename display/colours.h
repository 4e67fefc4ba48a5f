// Colour indices and the program-wide colour tables: the by-element marker,
// the fixed interface colours, the blue-to-red ramp as a colour, and the
// routines that read and write a group's colour fields by colour target.
#pragma once
#include <cstdint>
#include "Quickdraw.h"
#include "model/labelcolour.h"  // labelColourIndex
#include "model/layers.h"

// Fixed interface colours, set by UpdateColorIndices.
extern RGBColor controlLayerColour;  // the current layer's name in the windows
extern RGBColor lightBlueColour;     // Align window and renderer
extern RGBColor amberColour;
extern int32_t lightBlueIndex, amberIndex;

// Redraw bits of a colour change: 3D view, Control Panel rows, Align window,
// Ramachandran plot, Layers Infos, EDM Infos.
constexpr uint32_t kColourRedrawBits = 0x6f;

// The stored index of an RGB colour.
int32_t ColourIndex(const RGBColor &c);
// Index of defaultColour: a colour field holding it is drawn by element.
int32_t ByElementMarker();
// Colour of g in 0..1 on the ramp blue, cyan, green, yellow, red.  Values
// outside 0..1 are clamped and a NaN takes the middle (green).
RGBColor RampColour(double g);
int32_t RampColourIndex(double g);
// The colourIndexTable slot of an element index (1 H, 6 C, 7 N, 8 O, 15 P,
// 16 S, every other element 6).
int ElementSlot(unsigned element);

// Fixed colours, the index table, the label colour's index and the element
// colours from the colour settings.
void UpdateColorIndices();
void UpdateElementColors();
// Requests the redraw of everything that shows colours.
void MarkColorsChanged();

// The field a colouring writes for target (0 writes backbone and side chain).
void SetTargetColour(Group *g, uint16_t target, int32_t index);
// The field read for target (0 and 2 read the side chain).
int32_t TargetColour(const Group *g, uint16_t target);
