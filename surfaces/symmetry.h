// Crystallographic symmetry: operators such as -x,y+1/2,-z applied to a layer
// in the cell of the current map slot, whole-cell translations, and the
// conversion of fractional coordinates.
#pragma once
#include "model/types.h"

// One term of an operator component: coefficient x the fractional input
// coordinate of axis, or a constant (axis ' ') already in cell fractions.
struct SymOpTerm {
  double coefficient;
  char axis;  // 'x' 'y' 'z' (either case), ' ' constant, 0 ends the list
};
constexpr int kSymOpTerms = 4;          // terms per component, the terminator not counted
constexpr int kSymOpComponentSize = 15; // characters per component

extern double cellFitBestDist2;

// Parses one component ("-x+1/2", "y-x", "x+1"); terms holds kSymOpTerms + 1.
// 0, or 1 when the text is not an operator component (list then empty).
short ParseSymOpTerm(const char *text, SymOpTerm *terms, double scale);
// p in the view; orientation, inverse and t are the layer's frame records.
Point3D ApplySymOp(Point3D p, const FrameTransform *orientation, const FrameTransform *inverse, Point3D t,
                   const SymOpTerm *x, const SymOpTerm *y, const SymOpTerm *z, double det);
// ca, cb, cc: '+' adds the cell edge, '-' subtracts it, anything else leaves it.
void TranslateLayerByCell(short layer, char ca, char cb, char cc, bool boxOnly);
double ScoreBoxCentre(short ref, short layer, Point3D target);
// Applies op and moves the copy by whole cells next to the reference layer.
// 0, or 1 (bad cell or operator: message shown, layer unchanged).
short ApplySymOpToLayer(short ref, short layer, const char *op);
Point3D FractionalToView(Point3D f, const FrameTransform *orientation, Point3D t);
void ConvertLayerFromFractional(short layer);
