// Symmetry operators on layers.  The cell comes from the current map slot and
// is checked before any coordinate is touched.
#include "surfaces/symmetry.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "model/distance.h"
#include "model/frames.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "surfaces/gridsteps.h"
#include "model/notices.h"

// Squared distance of the best cell position so far, shared by ScoreBoxCentre, which lowers it,
// and ApplySymOpToLayer, which resets it before each search.
double cellFitBestDist2 = 99999.9;

namespace {

// Fractions along the cell's edges become an offset in the cell's own frame. unitCellVectors must
// be current, so ComputeGridStepVectors has to succeed first.
Point3D Combine(double u, double v, double w) {
  const Point3D *c = unitCellVectors;
  return {u * c[0].x + v * c[1].x + w * c[2].x, u * c[0].y + v * c[1].y + w * c[2].y,
          u * c[0].z + v * c[1].z + w * c[2].z};
}

double CellDeterminant() { return Dot(unitCellVectors[0], Cross(unitCellVectors[1], unitCellVectors[2])); }

// The term y and the constant 1/2 at a fractional y of 0.25 give 0.75. Results are not wrapped
// back into the cell.
double EvaluateTerms(const SymOpTerm *t, Point3D f) {
  double s = 0;
  for (; t->axis; t++) {
    switch (std::tolower((unsigned char)t->axis)) {
      case 'x': s += t->coefficient * f.x; break;
      case 'y': s += t->coefficient * f.y; break;
      case 'z': s += t->coefficient * f.z; break;
      default: s += t->coefficient; break;
    }
  }
  return s;
}

// Reads digits (and one decimal point) at *s; false when there are none.
bool ReadNumber(const char **s, double *value) {
  const char *p = *s;
  // The first characters are tested because strtod alone would also take blanks, signs and words
  // such as inf. On false neither *s nor *value changes, so ParseSymOpTerm keeps its coefficient
  // of 1 for a bare axis.
  if (!std::isdigit((unsigned char)*p) && !(*p == '.' && std::isdigit((unsigned char)p[1]))) return false;
  char *end;
  *value = std::strtod(p, &end);
  *s = end;
  return true;
}

// Calls f(point) for every coordinate the layer carries: atoms, hydrogens,
// label ends (withAtoms), and the box corners (withBox).
template <class F>
void ForEachLayerPoint(Layer *l, bool withAtoms, bool withBox, F f) {
  if (withAtoms) {
    for (int g = 0; g < l->groupCount; g++) {
      Group *G = l->groups[g];
      Point3D *p = GroupAtoms(G);
      for (int a = 0; a < G->atomCount; a++)
        if (!IsMissing(p[a])) f(&p[a]);
    }
    for (int h = 0; h < l->hydrogenCount; h++)
      if (!IsMissing(l->hydrogens[h].position)) f(&l->hydrogens[h].position);
    for (int i = 0; i < l->labelCount; i++) {
      f(&l->labels[i].first);
      f(&l->labels[i].second);
    }
  }
  if (withBox)
    for (Point3D &c : l->boxCorners) f(&c);
}

Point3D BoxCentre(const Layer *l) {
  Point3D lo = l->boxCorners[0], hi = l->boxCorners[0];
  for (const Point3D &c : l->boxCorners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

char StepChar(int k) { return k > 0 ? '+' : k < 0 ? '-' : '0'; }

bool BadOperator() {
  ShowMessage("Bad symmetry operator", false);
  return true;
}

}  // namespace

// Each pass reads one term: a sign, a number with an optional divisor, an optional * and an axis.
// "-x+1/2" gives -1 for x and a constant of 0.5 times scale. The terminator is set again after
// each term, and an error empties the list.
short ParseSymOpTerm(const char *text, SymOpTerm *terms, double scale) {
  int n = 0;
  terms[0].axis = 0;
  const char *s = text;
  while (true) {
    while (*s == ' ') s++;
    if (!*s) break;
    double sign = 1;
    if (*s == '+' || *s == '-') {
      sign = *s == '-' ? -1 : 1;
      s++;
      while (*s == ' ') s++;
    }
    double value = 1;
    bool number = ReadNumber(&s, &value);
    if (number && *s == '/') {
      s++;
      double d;
      if (!ReadNumber(&s, &d) || d == 0) return terms[0].axis = 0, 1;
      value /= d;
    }
    if (number && *s == '*') s++;
    char axis = ' ';
    // strchr also finds the terminating zero, so *s is tested as well; otherwise the scan would
    // step past the end of the text.
    if (std::strchr("xyzXYZ", *s) && *s) axis = *s++;
    // Refusing a pass that found neither number nor axis also keeps the loop from standing still
    // on a character it does not know.
    if (!number && axis == ' ') return terms[0].axis = 0, 1;
    if (n == kSymOpTerms) return terms[0].axis = 0, 1;
    terms[n].coefficient = sign * value * (axis == ' ' ? scale : 1);
    terms[n].axis = axis;
    terms[++n].axis = 0;
  }
  if (n == 0) return 1;
  return 0;
}

Point3D ApplySymOp(Point3D p, const FrameTransform *orientation, const FrameTransform *inverse, Point3D t,
                   const SymOpTerm *x, const SymOpTerm *y, const SymOpTerm *z, double det) {
  // The point goes from the view to the cell's frame, is split into fractions by Cramer's rule,
  // and returns through the new fractions. With perpendicular edges of 10, 20 and 30, det is 6000
  // and (5, 5, 3) has the fractions 0.5, 0.25, 0.1; -x,y+1/2,-z makes them -0.5, 0.75, -0.1, which
  // is (-5, 15, -3). det must not be 0.
  Point3D q = ToFrame(p, inverse, t);
  const Point3D *c = unitCellVectors;
  Point3D f = {Dot(q, Cross(c[1], c[2])) / det, Dot(q, Cross(c[2], c[0])) / det, Dot(q, Cross(c[0], c[1])) / det};
  Point3D g = {EvaluateTerms(x, f), EvaluateTerms(y, f), EvaluateTerms(z, f)};
  return FromFrame(Combine(g.x, g.y, g.z), orientation, t);
}

void TranslateLayerByCell(short layer, char ca, char cb, char cc, bool boxOnly) {
  Layer *l = &layerTable[layer];
  UpdateLayerMatrix(layer);
  if (ComputeGridStepVectors()) return;
  auto k = [](char c) { return c == '+' ? 1.0 : c == '-' ? -1.0 : 0.0; };
  // A shift is a direction: it is turned with the layer but gets no translation, hence the zero
  // point.
  Point3D shift = FromFrame(Combine(k(ca), k(cb), k(cc)), &l->orientation, Point3D{0, 0, 0});
  ForEachLayerPoint(l, !boxOnly, true, [&](Point3D *p) {
    p->x += shift.x;
    p->y += shift.y;
    p->z += shift.z;
  });
}

// Returns 0 when the centre is nearer to target than any scored since the last reset, and makes
// that distance the new mark. An equal distance does not count, so the earlier position stays.
double ScoreBoxCentre(short, short layer, Point3D target) {
  const Layer *l = &layerTable[layer];
  Point3D c = {(l->boxCorners[0].x + l->boxCorners[1].x) / 2, (l->boxCorners[0].y + l->boxCorners[1].y) / 2,
               (l->boxCorners[0].z + l->boxCorners[1].z) / 2};
  double d2 = SquaredDistance(c, target);
  if (d2 < cellFitBestDist2) {
    cellFitBestDist2 = d2;
    return 0;
  }
  return 99999.9;
}

short ApplySymOpToLayer(short ref, short layer, const char *op) {
  Layer *l = &layerTable[layer];
  // Split at the first two commas; each component is bounded.
  char parts[3][kSymOpComponentSize + 1];
  const char *s = op;
  for (int i = 0; i < 3; i++) {
    // The third part takes the rest of the text, so a further comma ends up in it and is refused
    // by the parser.
    const char *end = i < 2 ? std::strchr(s, ',') : s + std::strlen(s);
    if (!end || end - s > kSymOpComponentSize) return BadOperator();
    std::memcpy(parts[i], s, (size_t)(end - s));
    parts[i][end - s] = 0;
    s = end + (i < 2 ? 1 : 0);
  }
  SymOpTerm terms[3][kSymOpTerms + 1];
  // All three components are parsed and the cell is checked before the first point moves, which is
  // what lets an error leave the layer unchanged.
  for (int i = 0; i < 3; i++)
    if (ParseSymOpTerm(parts[i], terms[i], 1.0)) return BadOperator();
  UpdateLayerMatrix(layer);
  if (ComputeGridStepVectors()) return 1;
  double det = CellDeterminant();
  ForEachLayerPoint(l, true, true, [&](Point3D *p) {
    *p = ApplySymOp(*p, &l->orientation, &l->orientationInverse, l->orientationShift, terms[0], terms[1], terms[2],
                    det);
  });
  // Whole-cell moves of the box: the 26 neighbouring cell positions, along b
  // too, and the best of them is then applied to the whole layer.
  Point3D target = BoxCentre(&layerTable[ref]);
  cellFitBestDist2 = 99999.9;
  // The unmoved box sets the mark to beat, so best stays 0, 0, 0 when no neighbouring position is
  // nearer.
  ScoreBoxCentre(ref, layer, target);
  int best[3] = {0, 0, 0};
  for (int i = -1; i <= 1; i++)
    for (int j = -1; j <= 1; j++)
      for (int k = -1; k <= 1; k++) {
        if (!i && !j && !k) continue;
        TranslateLayerByCell(layer, StepChar(i), StepChar(j), StepChar(k), true);
        if (ScoreBoxCentre(ref, layer, target) == 0) {
          best[0] = i;
          best[1] = j;
          best[2] = k;
        }
        // The opposite step puts the box back, so each trial starts from the same place and the
        // final move finds box and atoms still together.
        TranslateLayerByCell(layer, StepChar(-i), StepChar(-j), StepChar(-k), true);
      }
  if (best[0] || best[1] || best[2])
    TranslateLayerByCell(layer, StepChar(best[0]), StepChar(best[1]), StepChar(best[2]), false);
  return 0;
}

// Leaves the cell unchecked: the caller must have had a success from ComputeGridStepVectors.
Point3D FractionalToView(Point3D f, const FrameTransform *orientation, Point3D t) {
  return FromFrame(Combine(f.x, f.y, f.z), orientation, t);
}

// Converts in place, so a second run would take view coordinates for fractions. Labels and box
// corners are not touched.
void ConvertLayerFromFractional(short layer) {
  Layer *l = &layerTable[layer];
  UpdateLayerMatrix(layer);
  if (ComputeGridStepVectors()) return;
  for (int g = 0; g < l->groupCount; g++) {
    Group *G = l->groups[g];
    Point3D *p = GroupAtoms(G);
    for (int a = 0; a < G->atomCount; a++)
      if (!IsMissing(p[a])) p[a] = FractionalToView(p[a], &l->orientation, l->orientationShift);
  }
  for (int h = 0; h < l->hydrogenCount; h++)
    if (!IsMissing(l->hydrogens[h].position))
      l->hydrogens[h].position = FractionalToView(l->hydrogens[h].position, &l->orientation, l->orientationShift);
}
