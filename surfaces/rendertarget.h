// Where the primitives of a pass go and the colour they are drawn in.  The
// display's walks, the surface builder and the density fit set them; the
// contouring reads them to choose its sink (the surface file, or the contour
// mesh that the display draws and the fit scores) and to colour what it
// produces.  Declared here, below display/, because the contouring chooses
// by them.
#pragma once
#include <cstdint>
#include "model/heldvalue.h"  // a pass switches renderTarget for a scope with HeldValue

// Destinations of the primitives.
enum : uint16_t {
  kRenderGL = 1,           // the OpenGL display
  kRenderPov = 2,          // the POV-Ray scene file
  kRenderDensityFit = 3,   // a density-fitting pass: the scene walk draws nothing
  kRenderSurfaceFile = 4,  // the surface file of a molecular surface: receives nothing
  kRenderCapture = 100,    // tests: primitives recorded in capturedPrimitives
};
extern uint16_t renderTarget;
// The colour of what is drawn or contoured next.
extern int32_t currentColourIndex;
