// Until the menu bar and the 3D view are in place, the program shows the
// loaded layers in one window and runs until that window is closed or
// Command-Q is typed.
#include <cstdio>
#include <cstring>

#include "Events.h"
#include "PortingKit.h"
#include "Quickdraw.h"
#include "TextUtils.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/textutil.h"
#include "shell/startup.h"

static WindowPtr layersWindow;

void LoadCommandLineFiles(int argc, char **argv) {
  int count = 0;
  for (int i = 1; i < argc && count < 5; i++) {
    if (argv[i][0] == '-') continue;
    // Only the first file is tested: without it the run ends after clean-up.
    if (count == 0) {
      FILE *f = fopen(argv[i], "r");
      if (!f) {
        quitRequested = 1;
        return;
      }
      fclose(f);
    }
    snprintf(pathBuffer, sizeof pathBuffer, "%s", argv[i]);
    LoadStructureFiles(kLoadStructure, false, true);
    count++;
  }
}

static void DrawLayerList() {
  SetPort(layersWindow);
  EraseRect(&layersWindow->portRect);
  TextFont(4);
  TextSize(9);
  short v = 16;
  char line[128];
  if (lastLayerIndex < 0) {
    MoveTo(8, v);
    DrawString(PSTR("No layer loaded."));
  }
  for (short i = 0; i <= lastLayerIndex; i++) {
    const Layer &l = layerTable[i];
    long atoms = 0;
    for (int g = 0; g < l.groupCount; g++) atoms += l.groups[g]->atomCount;
    snprintf(line, sizeof line, "%2d  %-20s %5d groups %7ld atoms", i + 1, l.name, l.groupCount, atoms);
    Str255 p;
    CopyCStringToPascal(line, p);
    MoveTo(8, v);
    DrawString(p);
    v += 12;
  }
}

void RunEventLoop() {
  if (quitRequested) return;
  Rect r = {60, 40, 260, 440};
  layersWindow = NewCWindow(nullptr, &r, PSTR("Celvane"), true, 4 /* noGrowDocProc */, (WindowPtr)-1, true, 0);
  DrawLayerList();
  while (!quitRequested) {
    EventRecord e;
    if (!WaitNextEvent(everyEvent, &e, 10, nullptr)) continue;
    WindowPtr w = nullptr;
    switch (e.what) {
      case mouseDown:
        if (FindWindow(e.where, &w) == inGoAway && w == layersWindow && TrackGoAway(w, e.where)) quitRequested = 1;
        break;
      case keyDown:
        if ((e.modifiers & cmdKey) && ((e.message & charCodeMask) == 'q' || (e.message & charCodeMask) == 'Q'))
          quitRequested = 1;
        break;
      case updateEvt:
        BeginUpdate((WindowPtr)e.message);
        DrawLayerList();
        EndUpdate((WindowPtr)e.message);
        break;
    }
  }
  DisposeWindow(layersWindow);
}
