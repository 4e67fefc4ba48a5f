// Color Picker: GetColor, the kit's own modal dialog with the old and the new
// colour side by side and red, green and blue fields.
#pragma once
#include "MacTypes.h"
#include "Quickdraw.h"

// Shows prompt and inColor; true with *outColor on OK, false on Cancel
// (*outColor then untouched).  The fields take 0 to 65535 or, with the
// Percent button, 0 to 100 (decimals allowed).  where: the dialog's top-left,
// or centred when a coordinate is negative or both are 0.
Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor *inColor, RGBColor *outColor);
