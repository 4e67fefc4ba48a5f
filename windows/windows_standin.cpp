// Headless stand-ins for the windows a load touches.
#include "windows/windows_standin.h"

std::vector<std::string> windowCalls;

void ResetWindowStandins() {
  windowCalls.clear();
}

void RedrawGraphicWindow() { windowCalls.push_back("RedrawGraphicWindow"); }
void ClearGraphicWindow() { windowCalls.push_back("ClearGraphicWindow"); }
void OpenControlPanel(short) { windowCalls.push_back("OpenControlPanel"); }
void OpenAlignWindow(short) { windowCalls.push_back("OpenAlignWindow"); }
void OpenLayersInfos() { windowCalls.push_back("OpenLayersInfos"); }
void ResizeAlignWindow() { windowCalls.push_back("ResizeAlignWindow"); }
void ResizeLayersInfos() { windowCalls.push_back("ResizeLayersInfos"); }
void SetAlignScrollRange() { windowCalls.push_back("SetAlignScrollRange"); }
short OpenTextWindow(unsigned short) {
  windowCalls.push_back("OpenTextWindow");
  return 0;
}
