// The 3D view as the dialogs and the readers ask for it: cleared before a
// dialog covers the above/below stereo picture, redrawn after.
#include "display/glrender.h"
#include "windows/graphicwindow.h"

void RedrawGraphicWindow() { RedrawGL(); }
void ClearGraphicWindow() { ClearGL(); }
