// The windows around loading and ending layers: the model's load opens the
// tool and 3D windows and the layer windows again, and ending every layer
// closes them.
#include "Windows.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "model/notices.h"
#include "model/settings.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/graphicwindow.h"
#include "windows/layersinfos.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

bool GraphicWindowOpen() { return graphicWindowSlot.window != nullptr; }

void OpenViewWindows() {
  if (graphicWindowSlot.window) return;
  OpenToolWindow();
  // At the size the user gave it; the screen may cut it for the moment.
  OpenGLWindow(graphicWindowSlot.rect.right, graphicWindowSlot.rect.bottom);
}

// Only windows that are closed open again: one still open stays where the
// user left it in the window order.
void ReopenLayerWindows() {
  if (controlPanelWasOpen && !controlPanelSlot.window) OpenControlPanel(0);
  if (alignWindowWasOpen && !alignWindowSlot.window) OpenAlignWindow(0);
  if (layersInfoWasOpen && !layersInfoSlot.window) OpenLayersInfos();
}

void RefitLayerWindows() {
  ResizeAlignWindow();
  ResizeLayersInfos();
  SetAlignScrollRange();
}

void RememberOpenLayerWindows() {
  alignWindowWasOpen = alignWindowSlot.window != nullptr;
  controlPanelWasOpen = controlPanelSlot.window != nullptr;
  layersInfoWasOpen = layersInfoSlot.window != nullptr;
}

void DisposeOffscreenAndGLWindow() {
  if (graphicWindowSlot.window == reinterpret_cast<WindowPtr>(1)) CloseGLWindow();
  DisposeWindowRef(&graphicWindowSlot);
}

void CloseLayerWindows() {
  WindowSlot *windows[] = {&controlPanelSlot, &alignWindowSlot, &ramaWindowSlot,
                           &layersInfoSlot,   &edmInfoSlot,     &cavitiesSlot};
  for (WindowSlot *w : windows) DisposeWindowRef(w);
  DisposeOffscreenAndGLWindow();
  CloseGLWindow();
  // The tool window goes back on screen when it was dragged above it.
  if (toolbarSlot.savedTop < 0) {
    toolbarSlot.savedTop = 0;
    if (toolbarSlot.window) MoveWindow(toolbarSlot.window, toolbarSlot.savedLeft, 0, false);
  }
}
