// PickColor on the Toolbox's colour picker.
#include "display/colourpicker.h"

#include "ColorPicker.h"
#include "TextUtils.h"
#include "display/glwindow.h"

bool PickColor(Point where, const char *prompt, const RGBColor *in, RGBColor *out) {
  Str255 text;
  CopyCStringToPascal(prompt ? prompt : "", text);
  RGBColor chosen = *in;
  bool ok = GetColor(where, text, in, &chosen);
  // The picker's window disturbs the 3D view's GL context: it is made again.
  MakeGLContext();
  if (ok) *out = chosen;
  return ok;
}
