// Choosing, frame by frame, the spheres that some pixel can show, so that a
// space-filled view hands the GL's numbering pass only those (a compact
// protein seen whole hides most of its atoms behind the others: about seven
// spheres lie under each pixel).
//
// Only spheres that are hidden for certain are left out: the spheres are
// taken nearest first, and each one kept marks, in a grid of cells a few
// pixels wide, the farthest depth its own surface reaches over each cell it
// covers whole; a sphere whose nearest point lies behind that depth, by a
// margin wider than the shaders' rounding and a few steps of the depth
// buffer, in every cell its outline can touch, loses the depth test at every
// one of its pixels and is left out.  The spheres kept are drawn in the order
// they came, so that two spheres meeting at one depth resolve as before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The view the spheres are drawn in: column-major model view and projection
// (a perspective projection: w = -z), the viewport (x, y, width, height) and
// the depth range (near, far).
struct SphereView {
  double modelView[16], projection[16];
  int viewport[4];
  double depthRange[2];
};

// Writes to shown, in ascending order, the numbers (from 0) of the spheres
// (centre x, y, z and radius at spheres + i * stride floats) that a pixel of
// the viewport may show under a depth test that keeps the nearer fragment
// (GL_LESS or GL_LEQUAL) with depth written.  Each sphere is drawn as its
// shaders draw it: the eye-space sphere about the model view's image of its
// centre with the radius as given.  Returns false, and leaves shown empty,
// when the view is not a perspective one it can reason about (draw them all).
bool ChooseShownSpheres(const float *spheres, size_t stride, size_t count, const SphereView &view,
                        std::vector<uint32_t> &shown);
