// The capture render target.
#include "display/capture.h"
#include <cstring>
#include "display/colours.h"
#include "display/scene.h"
#include "model/settings.h"

// Records primitives in the order the walk emits them: StartCapture empties the list and switches
// the render target, the Capture functions append, and PrintCapture writes the list out. Current
// copies the drawing globals at the moment of the call, so an entry keeps the colour, element,
// layer and group set before it.
std::vector<CapturedPrimitive> capturedPrimitives;

static CapturedPrimitive Current(CaptureKind kind, Point3D p1, Point3D p2) {
  CapturedPrimitive c{};
  c.kind = kind;
  c.p1 = p1;
  c.p2 = p2;
  c.colourIndex = currentColourIndex;
  c.element = currentElement;
  c.byElement = byElementDraw;
  c.caAtom = caAtomDrawn;
  c.hbond = hbondDrawing;
  c.spaceFill = spaceFillGroup;
  c.layer = walkLayer;
  c.group = walkGroup;
  return c;
}

void CaptureBond(Point3D p1, Point3D p2) {
  capturedPrimitives.push_back(Current(render3D ? kCaptureCylinder : kCaptureLine, p1, p2));
}

void CaptureLine(Point3D p1, Point3D p2) { capturedPrimitives.push_back(Current(kCaptureLine, p1, p2)); }

void CaptureAtom(Point3D p) { capturedPrimitives.push_back(Current(kCaptureSphere, p, p)); }

void CaptureLabel(Point3D p, const char *text, RGBColor colour) {
  CapturedPrimitive c = Current(kCaptureLabel, p, p);
  // A label brings its own colour, which replaces the index taken from currentColourIndex.
  c.colourIndex = ColourIndex(colour);
  snprintf(c.text, sizeof c.text, "%s", text);
  capturedPrimitives.push_back(c);
}

void StartCapture(uint16_t as) {
  capturedPrimitives.clear();
  renderTarget = kRenderCapture;
  captureAs = as;
}

void PrintCapture(FILE *out) {
  // Indexed by c.kind, so the order must match CaptureKind.
  static const char *const kKinds[] = {"line", "cylinder", "sphere", "label"};
  for (const CapturedPrimitive &c : capturedPrimitives) {
    RGBColor rgb;
    Index2Color(c.colourIndex, &rgb);
    fprintf(out, "%s\t%d\t%d\t%.3f\t%.3f\t%.3f", kKinds[c.kind], c.layer, c.group, c.p1.x, c.p1.y, c.p1.z);
    if (c.kind == kCaptureLine || c.kind == kCaptureCylinder) fprintf(out, "\t%.3f\t%.3f\t%.3f", c.p2.x, c.p2.y, c.p2.z);
    // Colour channels have 16 bits; the high byte is printed, so 65535 becomes ff.
    fprintf(out, "\t%02x%02x%02x\t%u", rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8, c.element);
    if (c.kind == kCaptureLabel) fprintf(out, "\t%s", c.text);
    fputc('\n', out);
  }
}
