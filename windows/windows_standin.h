// Entry points of the windows a load opens or refreshes, as the model calls
// them.  The Control Panel, Align and Layers Infos windows are not built yet
// (windows/windows_standin.cpp), nor are text windows (textwindows_stubs.cpp).
#pragma once
#include "windows/choosers.h"  // the choosers were declared here once
#include "windows/toolwindow.h"

void RedrawGraphicWindow();
// Clears the 3D view (before a dialog covers the above/below stereo image).
void ClearGraphicWindow();
void OpenControlPanel(short mode);
void OpenAlignWindow(short mode);
void OpenLayersInfos();
void ResizeAlignWindow();
void ResizeLayersInfos();
void SetAlignScrollRange();
// Opens the file named by pathBuffer in text window slot newCount - 1.
// 0 opened, 1 failed (the caller gives the slot back and tells the user).
short OpenTextWindow(unsigned short newCount);
