// The colour picker as the colouring commands and the preference dialogs use
// it: the Toolbox's GetColor, then the 3D view's GL context made again.
#pragma once
#include "Quickdraw.h"

// The colour picker at where ((-1, -1): the default place); true and *out
// written when a colour was chosen.
bool PickColor(Point where, const char *prompt, const RGBColor *in, RGBColor *out);
