// The 3D view as the dialogs and the readers ask for it.
#pragma once

void RedrawGraphicWindow();
// Clears the 3D view (before a dialog covers the above/below stereo image).
void ClearGraphicWindow();
