// Writers of the POV-Ray scene: the primitives the scene walk, the ribbon
// builder and the contour emitter send on render target 2, and the state of
// the export under way (the open file, unions, running box, textures).
#pragma once
#include <cstdint>
#include <cstdio>
#include "model/layers.h"
#include "model/types.h"

struct RibbonSection;

// Export state, valid during one export.
extern FILE *povFile;                // the ".inc" file, then the ".pov" file
extern char povRadiusName[8];        // "r_Bnd", "r_HBnd", "rRIBN", "rEDM"
extern char povTextureName[16];      // "RIBBON_FINISH", "EDM1_tex", "EDM2_tex"
constexpr int kPovTextureCount = 12;
extern int32_t povTextureColours[kPovTextureCount];  // colour index each named texture stands for
extern int32_t povObjectCount;       // unions declared so far (A0_shape, A1_shape, ...)
extern uint8_t povUnionOpen;
extern Group *povCurrentGroup;       // names the next union
extern uint8_t povLayerHBonds[kLayerSlots];  // the layer's H-bond union was declared
extern Point3D povBoxMin, povBoxMax; // running box, model coordinates
extern double povRibbonColours[3][3];  // top, side, bottom of the section being written, 0..1
extern int32_t exportDone, exportTotal;
extern uint32_t exportNextTick;

// The texture name of a colour index ("Clash_tex" when none stands for it).
const char *PovTextureOf(int32_t colourIndex);
void SetPovTextureColours();
// exportTotal from the visible layers; exportDone 0; the first refresh in 30 ticks.
void InitExportProgress();
// Progress refresh when its tick has come; the next one wait ticks later.
void StepExportProgress(uint32_t wait);
void EmptyPovBox();

// Scene-walk primitives.
void WritePovBond(Point3D p1, Point3D p2);
void WritePovAtom(Point3D p);
void WritePovDistanceLabel(double x, double y, double z, double distance);
void OpenPovUnion(int32_t count, const Group *g);
void ClosePovUnion(const Group *g);

// One vector with z negated, widening the running box.
void WritePovVector(double x, double y, double z);
void WritePovDot(double x, double y, double z);
void WritePovAccessibleDots(short layer);
void WritePovSurface(short layer);

// Ribbons (kind 0 helix, 1 sheet, 2 coil) and the flat-ribbon and density
// mesh cylinders.
void WritePovRibbonSection(const RibbonSection *a, const RibbonSection *b, uint16_t kind);
void WritePovRibbonCap(const RibbonSection *s, uint16_t kind, bool lastEnd);
void WritePovRibbonTexture(uint16_t face);
void WritePovTexturedCylinder(double x1, double y1, double z1, double x2, double y2, double z2);

// M p + t and M v, M the 3 x 3 matrix of m.
Point3D TransformPointF(float x, float y, float z, const FrameTransform *m, Point3D t);
Point3D RotateVectorF(float x, float y, float z, const FrameTransform *m);

// Text that goes into the scene: a comment keeps to its line; a string
// keeps within its quotes (backslash and quote escaped).
void PovCommentText(const char *in, char *out, size_t size);
void PovStringText(const char *in, char *out, size_t size);
