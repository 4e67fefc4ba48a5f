#include "shell/idle.h"
#include "building/mutation.h"

#include <cctype>
#include <cstring>

#include "Controls.h"
#include "Events.h"
#include "Windows.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/eventloop.h"
#include "shell/launch.h"
#include "shell/measure.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "windows/alignwindow.h"
#include "windows/cavitieswindow.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "windows/layersinfos.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/toolwindow.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

char typeAheadText[16];
uint16_t typeAheadLength = 0;
uint32_t lastTypeAheadTick = 0;
uint32_t nextRockTick = 0;
int16_t textWindowToRedraw = 0;

namespace {

void Redraw3DView() { RedrawIfLoaded(); }
void DrawPanelHeader() { DrawControlPanelHeader(controlLayer); }
void DrawPanelRows() { DrawControlPanelRows(controlLayer, 0, 0); }
void RedrawTextWindow() { DrawTextWindow(textWindowToRedraw, 0); }

}  // namespace

// A null routine: no window of that kind can be open yet, so nothing to draw.
RedrawServer redrawServers[kRedrawServerCount] = {
    {0x400, DrawToolWindow},  // tool window
    {0x100, FormatRotamerInfo},   // rotamer status line of an open mutation
    {0x200, ShowCurrentTorsion},  // torsion status line of an open torsion edit
    {0x800, DrawPromptArea},  // prompt and message band of the tool window
    {0x1, Redraw3DView},      // 3D view
    {0x80, DrawPanelHeader},  // Control Panel header
    {0x2, DrawPanelRows},     // Control Panel rows
    {0x4, DrawAlignWindowAll},  // Align window
    {0x8, RedrawRamaWindow},  // Ramachandran plot
    {0x10, RedrawTextWindow}, // the text window textWindowToRedraw
    {0x20, DrawLayersInfos},  // Layers Infos
    {0x40, DrawEdmInfo},      // EDM Infos
    {0x1000, DrawCavitiesWindow},  // Cavities window
};

void ServeRedrawRequests() {
  if (drawingBusy || redrawFlags == 0) return;
  // A measure whose atoms moved or went is dropped before anything shows it.
  if (redrawFlags & 0x1) DropStaleMeasures();
  // Each test reads the word again: a server may ask for a later window.
  for (const RedrawServer &s : redrawServers)
    if ((redrawFlags & s.bit) && s.serve) s.serve();
  redrawFlags = 0;
}

bool RunTypeAheadSearch() {
  if (typeAheadLength == 0 || !controlPanelSlot.window) return false;
  if (TickCount() - lastTypeAheadTick <= kTypeAheadDelay) return false;
  // The digits are forgotten whether the search hits or not.
  const uint16_t length = typeAheadLength;
  typeAheadLength = 0;
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return false;
  if (!isalpha(static_cast<unsigned char>(typeAheadChain))) typeAheadChain = ' ';
  Layer &layer = layerTable[controlLayer];
  for (int g = 0; g < layer.groupCount; g++) {
    Group *group = layer.groups[g];
    if (group->chain != typeAheadChain || strncmp(group->number, typeAheadText, length) != 0) continue;
    ScrollWindowsTo(controlLayer, short(g));
    if (!(currentEvent.modifiers & controlKey))
      for (int k = 0; k < layer.groupCount; k++) layer.groups[k]->flags &= ~uint32_t(kGroupSelected);
    group->flags |= kGroupSelected;
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2e;
    return true;
  }
  return false;
}

void StepRockAndRoll() {
  if (!rockAndRollOn || lastLayerIndex < 0 || TickCount() <= nextRockTick) return;
  if (!rockReverse) rockDirection = 1.0;
  rockAngle += rockDirection * rockAngleStep;
  if (!rockReverse) {
    if (rockAngle > 360) rockAngle -= 360;
  } else if (rockDirection > 0 && rockAngle > rockMaxAngle) {
    rockDirection = -1.0;
  } else if (rockDirection < 0 && rockAngle < -rockMaxAngle) {
    rockDirection = 1.0;
  }
  TurnEveryLayer(0, rockDirection * rockAngleStep, 0);
  undoKind = 0;
  redoKind = 0;
  nextRockTick = TickCount() + uint32_t(rockFrameDelay) * 60 / 1000;
  redrawFlags |= 0x1;
}

// The window manager's moves and closes wait as clicks for the program:
// a window fitted before its click is taken would be put back where the
// older move had it.  Asks the host for nothing (the splash calls it).
void FitWindowsToNewFrames() {
  EventRecord waiting;
  if (currentEvent.what == mouseDown || OSEventAvail(mDownMask, &waiting)) return;
  RefitWindowsToNewFrames();
}

void DrawWindowsNow(bool withView) {
  EventRecord update;
  // Each update empties the window's update region; the count only guards
  // against a drawing that asks for itself again.
  for (int n = 0; n < 64 && CheckUpdate(&update); n++) DoUpdate(reinterpret_cast<WindowPtr>(update.message));
  const uint32_t view = withView ? 0 : redrawFlags & 0x1;
  redrawFlags &= ~view;
  ServeRedrawRequests();
  redrawFlags |= view;
  for (WindowPtr w = FrontWindow(); w; w = GetNextWindow(w)) QDFlushPortBuffer(GetWindowPort(w), nullptr);
}

void IdleTasks() {
  SetCurrentLayer(controlPanelLayer, -1);
  FitWindowsToNewFrames();
  RefitGLWindowToPanel();
  CheckPovRayRenders();
  ServeRedrawRequests();
  // A hit of the search ends the pass: the animation waits for the next one.
  if (RunTypeAheadSearch()) return;  // a hit ends the pass
  StepRockAndRoll();
}
