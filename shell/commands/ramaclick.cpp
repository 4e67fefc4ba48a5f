// Clicks and drags in the Ramachandran plot.
#include "shell/commands/ramaclick.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Controls.h"
#include "Events.h"
#include "OSUtils.h"
#include "building/backbone.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "shell/drag.h"
#include "shell/menus.h"
#include "shell/picktools.h"
#include "windows/alignwindow.h"
#include "windows/ramawindow.h"
#include "windows/windowslots.h"

namespace {

// Turns mouse presses in the Ramachandran plot into a centred view or a change of backbone
// torsions. TrackRamaClick finds the group under the pointer and, for a drag, calls
// DragRamaPointTo for each new mouse position. That step converts the position to angles, rotates
// part of the chain and updates the plot's points, and the loop then redraws. The whole drag is
// one undo step, holding the angles from before the press.
bool Held(const KeyMap keys, uint8_t code) {
  // The key map is read as a row of bytes, eight keys to each: code 29 is bit 5 of byte 3.
  return (reinterpret_cast<const uint8_t *>(keys)[code >> 3] >> (code & 7)) & 1;
}

// The angles being set, in the strip at the top of the plot.
void ShowAngles(double phi, double psi) {
  ClearRamaStrip(1);
  char a[16], b[16], text[64];
  RealToText(phi, a, 1);
  RealToText(psi, b, 1);
  snprintf(text, sizeof text, " phi = %s psi = %s", a, b);
  TextFont(3);
  TextSize(9);
  MoveTo(16, 10);
  DrawText(text, 0, short(strlen(text)));
}

}  // namespace

bool DragRamaPointTo(short layer, uint16_t group, int16_t *points, short x, short y, bool keepPhi, bool keepPsi) {
  int w, h;
  RamaPlotArea(&w, &h);
  double phi, psi;
  RamaPlotAngles(x, y, w, h, &phi, &psi);
  double nowPhi, nowPsi;
  GetPhiPsi(layer, group, &nowPhi, &nowPsi);
  // A value of 999 or more means the group lacks that angle, so it cannot be turned.
  const bool turnPhi = !keepPhi && nowPhi < 999, turnPsi = !keepPsi && nowPsi < 999;
  if (!turnPhi && !turnPsi) return false;
  if (ramaWindowSlot.window) ShowAngles(turnPhi ? phi : nowPhi, turnPsi ? psi : nowPsi);
  // The rotation is the current angle minus the wanted one: from -60 to -45 it is -15 degrees.
  // Turning about phi leaves psi unchanged, so the nowPsi read earlier still holds below.
  if (turnPhi) (moveCTermPart ? RotatePhiCTerm : RotatePhiNTerm)(layer, group, DegToRad(nowPhi - phi));
  if (turnPsi) (moveCTermPart ? RotatePsiCTerm : RotatePsiNTerm)(layer, group, DegToRad(nowPsi - psi));
  // The plot's points follow the turned part; the dragged one stays under
  // the pointer.
  EndTorsionChange(layer, &group, 1, kBackboneTurned);
  int16_t px, py;
  RamaPlotPoint(phi, psi, w, h, &px, &py);
  // points holds two numbers per group, horizontal then vertical; only the coordinate of a turned
  // angle is changed.
  if (points && group < ramaPlotPointCount) {
    if (turnPhi) points[2 * group] = px;
    if (turnPsi) points[2 * group + 1] = py;
  }
  return true;
}

void TrackRamaClick(short layer, int16_t *points, bool clickOnly) {
  WindowPtr window = ramaWindowSlot.window;
  if (!window || layer < 0 || layer > lastLayerIndex) return;
  const short hit = FindRamaPoint(layer, points);
  if (hit < 0) {
    SysBeep(1);
    return;
  }
  const uint16_t group = uint16_t(hit);
  if (clickOnly) {
    CenterOnAtom(group, layer, 1, false, false);
    ScrollWindowsTo(layer, group);
    redrawFlags |= 0x2f;
    return;
  }
  double phi, psi;
  GetPhiPsi(layer, group, &phi, &psi);
  const TorsionUndoState before = {layer, group, 999.99, phi, psi};
  bool changed = false;
  GrafPtr port;
  GetPort(&port);
  SetPort(window);
  Point last;
  GetMouse(&last);
  while (WaitMouseUp()) {
    Point now;
    GetMouse(&now);
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    KeyMap keys;
    GetKeys(keys);
    // The keys cross over on purpose: holding the psi key keeps phi fixed, so only psi turns, and
    // the reverse.
    if (!DragRamaPointTo(layer, group, points, now.h, now.v, Held(keys, kKeyCodePsi), Held(keys, kKeyCodePhi)))
      continue;
    // The undo state is stored at the first real change, so a press that turns nothing keeps the
    // previous undo.
    if (!changed) torsionUndoState = before;
    changed = true;
    RedrawIfLoaded();
    DrawRamaPlot(layer, points, true);
    // GetMouse reports in the coordinates of the current port, so the plot window is made current
    // again after drawing.
    SetPort(window);
  }
  SetPort(port);
  if (!changed) return;
  // Each step ended as every torsion change does (marked, box recomputed).
  undoKind = 5;
  redoKind = 0;
  redrawFlags |= 0x1;
}
