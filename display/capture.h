// The capture render target used by tests and the probe: every primitive of
// the walk is recorded with its colour instead of being drawn.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>
#include "Quickdraw.h"
#include "model/types.h"

enum CaptureKind : uint8_t { kCaptureLine, kCaptureCylinder, kCaptureSphere, kCaptureLabel };

struct CapturedPrimitive {
  CaptureKind kind;
  Point3D p1, p2;        // a sphere or label uses p1
  int32_t colourIndex;   // the colour it is drawn in
  uint16_t element;      // currentElement
  uint8_t byElement;     // byElementDraw
  uint8_t caAtom;        // an alpha carbon
  uint8_t hbond;         // part of a hydrogen bond
  uint8_t spaceFill;     // van der Waals sphere
  int16_t layer;
  int32_t group;         // group being walked; -1 for layer-wide parts
  char text[32];         // label text
};

extern std::vector<CapturedPrimitive> capturedPrimitives;

void CaptureBond(Point3D p1, Point3D p2);
void CaptureAtom(Point3D p);
// A thin line whatever the rendering (line ribbons).
void CaptureLine(Point3D p1, Point3D p2);
void CaptureLabel(Point3D p, const char *text, RGBColor colour);
// Empties the record and points the walk at the capture, following target as.
void StartCapture(uint16_t as);
// One line per primitive: kind, coordinates, colour as hex RGB, element, label.
void PrintCapture(FILE *out);
