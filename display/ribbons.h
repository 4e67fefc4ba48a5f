// Ribbons: the cross-section record and its templates, the spline bases, the
// line ribbon and the solid ribbon of a layer and their primitives.
#pragma once
#include <cstdint>
#include "model/types.h"

// A cross-section: entries 0-11 positions (0-9 the outline, 10 the centre,
// 11 the reference point of the profile's -x direction), 12-23 the normals of
// the faces arriving at each outline point (22: start-cap normal), 24-35 the
// normals of the faces leaving it (34: end-cap normal).
constexpr int kSectionPoints = 36;
constexpr int kSectionArriving = 12, kSectionLeaving = 24, kSectionCentre = 10, kSectionReference = 11;
struct RibbonSection {
  Point3D p[kSectionPoints];
};

// Structure kinds of a span.
enum : uint16_t { kRibbonHelix = 0, kRibbonSheet = 1, kRibbonCoil = 2 };

// Allocates the nine section buffers and fills the templates: 1, or 0 when an
// allocation failed.
short AllocRibbonBuffers();
// Frees the section buffers (quit).
void FreeRibbonBuffers();
// Line ribbon and solid ribbon of a layer, to the current render target.
void BuildRibbon(short layer);
void DrawSolidRibbon(short layer);
// The 3D window draws a solid ribbon seen small (an angstrom under this many
// pixels at the view's centre) with two bands a residue instead of three.
constexpr double kCoarseRibbonPixels = 4.0;
// Set while a picture is drawn that must keep the full detail (the TGA picture).
extern uint8_t ribbonFullDetail;
// Bands a residue the solid ribbon drawn now would have (3 or 2).
int SolidRibbonBands();
// Bands a residue of the layer's kept ribbon (0: none kept).
int KeptRibbonBands(short layer);

// The four profile templates (shape settings 0 to 3 pick T3, T0, T2, T1).
const RibbonSection *RibbonTemplate(uint16_t shape);
// The premultiplied spline bases: 0 uniform, 1 first span, 2 second span,
// 3 second-to-last span, 4 last span.
enum { kBasisUniform, kBasisFirst, kBasisSecond, kBasisSecondToLast, kBasisLast, kBasisCount };
void InitSplineBases();
// Points at t = 0, 0.2, 0.4 and 0.6 of the span of four control points under basis b.
void EvaluateSpan(int basis, const Point3D control[4], Point3D out[4]);
// The template of shape placed at P with its -x towards Q, its +y on the side
// of (R - P) x (Q - P), scaled to width and height.
void PlaceRibbonSection(Point3D P, Point3D Q, RibbonSection *out, Point3D R, uint16_t shape, double width,
                        double height);
void RotateSectionZ(double angle, RibbonSection *s);
void RotateSectionY(double angle, RibbonSection *s);
void RotateSectionX(double angle, RibbonSection *s);
// Triangles between two sections and a flat cap, to the render target.
void DrawRibbonBand(const RibbonSection *a, const RibbonSection *b, uint16_t kind);
void DrawRibbonCap(const RibbonSection *s, uint16_t kind, bool end);
void DrawRibbonEndTip(const RibbonSection *s, uint16_t kind);
// Their OpenGL forms (display/ribbonsgl.cpp).
// sideStep 2 joins every other point of round sections and pairFaces draws
// two curved faces of one colour in a row as one (a ribbon seen small).
void DrawRibbonBandGL(const RibbonSection *a, const RibbonSection *b, uint16_t kind, int sideStep = 1,
                      bool pairFaces = false);
void DrawRibbonCapGL(const RibbonSection *s, uint16_t kind, bool end, int sideStep = 1);

// The colour (0..1) of face group f (0 top, 1 side, 2 bottom) of kind: the
// ribbon settings' colour when its switch is on, else currentColourIndex.
void RibbonFaceColour(uint16_t kind, int f, double rgb[3]);
// Face group of outline face k: 0 top (3-6), 1 side (2, 7), 2 bottom.
int RibbonFaceGroup(int face);
