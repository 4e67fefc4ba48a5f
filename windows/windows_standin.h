// Entry points of the windows a load opens or refreshes, as the model calls
// them.  Headless stand-ins until those windows exist: they open nothing and
// only record that they were asked.
#pragma once
#include <string>
#include <vector>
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
// 0 opened, 1 failed.
short OpenTextWindow(unsigned short newCount);

// Headless record.
extern std::vector<std::string> windowCalls;  // names of the entry points called

void ResetWindowStandins();
