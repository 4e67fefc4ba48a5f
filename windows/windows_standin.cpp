// Headless stand-ins for the file choosers and the windows a load touches.
#include "windows/windows_standin.h"
#include <sys/stat.h>
#include <cstdio>
#include "model/textutil.h"

std::vector<std::string> chooserScript;
std::vector<std::string> windowCalls;
static size_t chooserNext = 0;

void ResetWindowStandins() {
  chooserScript.clear();
  chooserNext = 0;
  windowCalls.clear();
}

static short NextChosenPath() {
  if (chooserNext >= chooserScript.size() || chooserScript[chooserNext].empty()) {
    chooserNext++;
    return 1;
  }
  snprintf(pathBuffer, sizeof pathBuffer, "%s", chooserScript[chooserNext++].c_str());
  return 0;
}

short ChooseFileToOpen(bool ask, short, long *size) {
  windowCalls.push_back("ChooseFileToOpen");
  if (ask && NextChosenPath()) return 1;
  struct stat st;
  if (size && stat(pathBuffer, &st) == 0) *size = long(st.st_size);
  return 0;
}

short ChooseFileToSave(short) {
  windowCalls.push_back("ChooseFileToSave");
  return NextChosenPath();
}

void RedrawGraphicWindow() { windowCalls.push_back("RedrawGraphicWindow"); }
void OpenToolWindow() { windowCalls.push_back("OpenToolWindow"); }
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
