// Drawing calls of the OpenGL renderer that the scene walk uses.  They draw
// only while a redraw of the 3D window is under way.
#pragma once
#include <cstdint>
#include "Quickdraw.h"
#include "model/types.h"

void DrawBondGL(double x1, double y1, double z1, double x2, double y2, double z2);
void DrawAtomSphereGL(double x, double y, double z);
void DrawTextGL(double x, double y, double z, const char *text, RGBColor colour);
void SetGroupColourGL(int32_t colourIndex);
// DrawLineGL draws in the colour of currentColourIndex (display/scene.h).
// One line in the colour of currentColourIndex; the dashed form with the
// stipple 0xF0F0 for this line only.
void DrawLineGL(double x1, double y1, double z1, double x2, double y2, double z2);
void DrawDashedLineGL(double x1, double y1, double z1, double x2, double y2, double z2);
void SetSphereColourGL(int32_t colourIndex);
// bondColour from a colour index (the H-bond colours).
void SetBondColourGL(int32_t colourIndex);
// Sets the projection and eye for the current view.
void SetViewGL();
// Window position of p: out[0] x, out[1] y counted from the top.
void ProjectPointGL(short out[2], const Point3D *p);
// True while the 3D window is open (graphicWindowSlot holds its marker).
bool GLWindowOpen();

// Rotation that turns the +z axis onto d for a bond cylinder: angle in
// degrees about (axis[0], axis[1], 0).  Degenerate bonds (zero length, along
// z) give a finite angle and the x axis.
void CylinderRotation(Point3D d, double *angleDegrees, double axis[2]);

// How many of a group's stored atoms carry a force arrow: every heavy atom
// with its side chain shown, else atoms 0 to 3, which for a group of fewer
// than 4 heavy atoms run on into the force-field hydrogens stored after them.
int ForceArrowAtomCount(const struct Group *g);
