// Choosing, frame by frame, the triangles of a closed mesh that can face the
// eye, so that the far side of a large solid ribbon is never handed to the
// GL at all (the GL still culls; this only leaves out what it would cull).
//
// Under a projective view T (clip = T * point), the window area of triangle
// (a, b, c) has the sign of det(R H), R being rows x, y and w of T and H the
// columns (a, 1), (b, 1), (c, 1).  By Cauchy-Binet that determinant is the
// dot product of two four-vectors: the 3x3 minors of R (one per frame) and
// the 3x3 minors of H (one per triangle, fixed while the mesh is kept).
#pragma once
#include <cstddef>
#include <cstdint>

struct FacingFace {
  float plane[4];  // minors of H, scaled to unit sum of magnitudes (0 when degenerate)
  uint32_t v[3];   // vertex numbers
};

// The minors of triangle (a, b, c), coordinates taken from a nearby origin.
void FacingPlane(const double a[3], const double b[3], const double c[3], float plane[4]);

// The frame's minors of the view projection * modelView (column-major 4x4)
// for points taken from origin, as the planes are.
void FacingCoefficients(const double projection[16], const double modelView[16], const double origin[3],
                        double a[4]);

// Writes to out the vertex numbers of every face whose window winding is not
// culledWinding (+1 counter-clockwise, -1 clockwise) or is too near zero to
// tell, and returns how many it wrote (three a face).  out holds 3 * count.
size_t ChooseFacingFaces(const FacingFace *faces, size_t count, const double a[4], int culledWinding,
                         uint32_t *out);
