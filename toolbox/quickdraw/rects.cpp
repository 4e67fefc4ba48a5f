// Rectangle and point arithmetic.
#include "Quickdraw.h"
#include <algorithm>

// Does the coordinate arithmetic that ports and regions are built on. Rectangles are half open:
// left and top are inside, right and bottom are not, so one whose edges meet or cross is empty.
// Results go to the caller's record, and no state is kept.
void SetRect(Rect *r, short left, short top, short right, short bottom) {
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}

void OffsetRect(Rect *r, short dh, short dv) {
  r->left += dh;
  r->right += dh;
  r->top += dv;
  r->bottom += dv;
}

void InsetRect(Rect *r, short dh, short dv) {
  r->left += dh;
  r->right -= dh;
  r->top += dv;
  r->bottom -= dv;
  // Insetting too far gives the zero rectangle instead of crossed edges.
  if (r->left >= r->right || r->top >= r->bottom) *r = Rect{0, 0, 0, 0};
}

Boolean SectRect(const Rect *a, const Rect *b, Rect *dst) {
  Rect s;
  s.left = std::max(a->left, b->left);
  s.top = std::max(a->top, b->top);
  s.right = std::min(a->right, b->right);
  s.bottom = std::min(a->bottom, b->bottom);
  // Rectangles that merely share an edge do not intersect.
  if (s.left >= s.right || s.top >= s.bottom) {
    *dst = Rect{0, 0, 0, 0};
    return false;
  }
  *dst = s;
  return true;
}

// Built in a local, so dst may be one of the inputs. Empty inputs get no special treatment and
// still stretch the result, so callers test for them first.
void UnionRect(const Rect *a, const Rect *b, Rect *dst) {
  Rect u;
  u.left = std::min(a->left, b->left);
  u.top = std::min(a->top, b->top);
  u.right = std::max(a->right, b->right);
  u.bottom = std::max(a->bottom, b->bottom);
  *dst = u;
}

Boolean PtInRect(Point pt, const Rect *r) {
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

Boolean EqualRect(const Rect *a, const Rect *b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

Boolean EmptyRect(const Rect *r) { return r->left >= r->right || r->top >= r->bottom; }

void Pt2Rect(Point a, Point b, Rect *dst) {
  SetRect(dst, std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h), std::max(a.v, b.v));
}

void SetPt(Point *pt, short h, short v) {
  pt->h = h;
  pt->v = v;
}

void AddPt(Point src, Point *dst) {
  dst->h += src.h;
  dst->v += src.v;
}

void SubPt(Point src, Point *dst) {
  dst->h -= src.h;
  dst->v -= src.v;
}

Boolean EqualPt(Point a, Point b) { return a.h == b.h && a.v == b.v; }
