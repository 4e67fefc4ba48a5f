// The drag callbacks of the 3D view and the torsion drag.  The view lives in
// the coordinates: rotations and translations move the movable layers (or
// their selected groups) in place; zoom and slab are view state.
#include "shell/drag.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "Events.h"
#include "QuickdrawResources.h"
#include "building/backbone.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "model/geometry.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/hooks.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "building/torsiontool.h"
#include "display/glrender.h"
#include "shell/idle.h"
#include "windows/ramawindow.h"
#include "windows/windowslots.h"

DragHandler dragHandler = DragRotate;

namespace {
void ForgetDragPress();
}

// Start-up (and every reset to the defaults) makes the drag rotate again,
// with no press still waiting for its release.
static short ResetDragHandler() {
  dragHandler = DragRotate;
  ForgetDragPress();
  return 1;
}
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool dragRegistered;
const bool dragRegistered = AddDefaultsStep(ResetDragHandler);

namespace {

constexpr double kDegreesPerPixel = 1.0;
constexpr double kTranslationPerPixel = 0.8;  // angstroms at zoom 1 with the OpenGL view
constexpr double kTranslationPerPixelPlain = 0.1;
constexpr double kSlabPerPixel = 0.1;
constexpr double kMinZoomFactor = 0.01;
constexpr double kTorsionDegreesPerPixel = 0.25;
constexpr uint16_t kChiNone = 999, kChiPhi = 100, kChiPsi = 101;

bool AnyLayerMovable() {
  int16_t n = 0;
  MovableLayerMask(&n);
  return n > 0;
}

void ShowColourCursor(short id) {
  CCrsrHandle c = GetCCursor(id);
  if (!c) return;
  SetCCursor(c);
  DisposeCCursor(c);
}

short CursorFor(bool controlOnly, bool altOnly, bool both, short base) {
  return short(base + (controlOnly ? 0 : altOnly ? 1 : both ? 2 : 3));
}

void RedrawStep() {
  if (!drawDirectlyOnScreen) RedrawGL();
}

// A moving selection leaves its H-bonds stale.
void DropHBondsForSelection() {
  if (!moveSelectionOnly) return;
  for (short l = 0; l <= lastLayerIndex; l++) DiscardHBonds(l);
}

bool KeyHeld(const KeyMap keys, uint8_t code) {
  return (reinterpret_cast<const uint8_t *>(keys)[code >> 3] >> (code & 7)) & 1;
}

// The digit key 1 to 5 held, 0 when none.
uint16_t HeldChi(const KeyMap keys) {
  for (uint16_t k = 0; k < 5; k++)
    if (KeyHeld(keys, kKeyCodeChi[k])) return uint16_t(k + 1);
  return 0;
}

bool TorsionGroupValid() {
  return torsionLayer >= 0 && torsionLayer <= lastLayerIndex && torsionGroup < layerTable[torsionLayer].groupCount;
}

// A turn changes the layer: EndTorsionChange marks it, so that Quit and
// Close ask before it is lost, and an open plot follows.
void TurnBackbone(bool phi, double radians) {
  torsionBackboneChanged = 1;
  if (phi)
    (moveCTermPart ? RotatePhiCTerm : RotatePhiNTerm)(torsionLayer, torsionGroup, radians);
  else
    (moveCTermPart ? RotatePsiCTerm : RotatePsiNTerm)(torsionLayer, torsionGroup, radians);
  EndTorsionChange(torsionLayer, &torsionGroup, 1, kBackboneTurned);
  RedrawIfLoaded();
}

void TurnSideChain(double radians) {
  if (torsionHetEdit) {
    RotateMaskedAtoms(torsionLayer, torsionGroup, torsionHetFrom, torsionHetTo, radians);
  } else if (torsionChi == 1) {
    RotateAtomsAfter(torsionLayer, torsionGroup, 1, 4, radians);
  } else {
    RotateAtomsAfter(torsionLayer, torsionGroup, uint16_t(torsionChi + 2), uint16_t(torsionChi + 3), radians);
  }
  EndTorsionChange(torsionLayer, &torsionGroup, 1, kSideChainTurned);
  long hbonds, contacts;
  EvaluateGroupContacts(torsionLayer, torsionGroup, true, &hbonds, &contacts);
  RedrawIfLoaded();
}

// What one drag has done so far, for the undo record made at its release.
// The press resets it; a press and release without motion records nothing,
// so an earlier record survives a plain click.
struct DragSoFar {
  bool pressed;            // a rotation's press has been seen, its release not yet
  bool moved;
  double tx, ty, tz;       // total translation
  double enlargement;      // total zoom factor
  Point3D controlFrame[7]; // the current layer's frame at the press
  Point3D frames[kLayerSlots][7];          // every layer's frame at the press
  Point3D previousDragFrames[kLayerSlots][7];  // dragFramePoints before the press
};
DragSoFar dragSoFar;

void ForgetDragPress() { dragSoFar = DragSoFar{}; }

void StartDragRecord() {
  dragSoFar.pressed = dragSoFar.moved = false;
  dragSoFar.tx = dragSoFar.ty = dragSoFar.tz = 0;
  dragSoFar.enlargement = 1;
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++)
    memcpy(dragSoFar.frames[l], layerTable[l].framePoints, sizeof dragSoFar.frames[l]);
  if (controlLayer >= 0 && controlLayer <= lastLayerIndex)
    memcpy(dragSoFar.controlFrame, layerTable[controlLayer].framePoints, sizeof dragSoFar.controlFrame);
}

// A rotation's press keeps every layer's frame in its dragFramePoints; a
// release without motion gives the earlier ones back, which the last
// rotation's undo may still need.
void PressRotation() {
  StartDragRecord();
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    memcpy(dragSoFar.previousDragFrames[l], layerTable[l].dragFramePoints, sizeof dragSoFar.frames[l]);
    memcpy(layerTable[l].dragFramePoints, dragSoFar.frames[l], sizeof dragSoFar.frames[l]);
  }
  dragSoFar.pressed = true;
}

void ReleaseRotationUnmoved() {
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++)
    memcpy(layerTable[l].dragFramePoints, dragSoFar.previousDragFrames[l], sizeof dragSoFar.frames[l]);
  dragSoFar.pressed = false;
}

void SetUndoKind(int16_t kind) {
  undoKind = kind;
  redoKind = 0;
}

// A rotation that moved only movable layers, the current one among them, is
// undone through the current layer's frame (kind 2); one that also moved
// another layer (the turn about the box centre shifts every layer in z) or
// left the current layer in place is undone layer by layer (kind 10).
void RecordRotation() {
  dragSoFar.pressed = false;
  bool byControl = controlLayer >= 0 && controlLayer <= lastLayerIndex &&
                   (layerTable[controlLayer].flags & kLayerMovable);
  for (short l = 0; byControl && l <= lastLayerIndex && l < kLayerSlots; l++)
    if (!(layerTable[l].flags & kLayerMovable) &&
        memcmp(layerTable[l].framePoints, dragSoFar.frames[l], sizeof dragSoFar.frames[l]) != 0)
      byControl = false;
  if (byControl) memcpy(undoFrame, dragSoFar.controlFrame, sizeof undoFrame);
  SetUndoKind(byControl ? 2 : 10);
}

}  // namespace

int32_t DragRotate(short phase, short dx, short dy, bool controlOnly, bool altOnly, bool controlAndAlt) {
  if (!AnyLayerMovable()) return 0;
  if (phase == 1) {
    if (dragSoFar.moved) {
      RecordRotation();
      dragSoFar.moved = false;
    } else if (dragSoFar.pressed) {
      ReleaseRotationUnmoved();
    } else {
      DropHBondsForSelection();
      PressRotation();
    }
  }
  if (dx == 0 && dy == 0) return 0;
  ShowColourCursor(CursorFor(controlOnly, altOnly, controlAndAlt, 128));
  if (phase != 0) return 0;
  double ax = dy * kDegreesPerPixel, ay = -dx * kDegreesPerPixel, az = 0;
  if (controlOnly) {
    ay = 0;
  } else if (altOnly) {
    ax = 0;
  } else if (controlAndAlt) {
    ax = ay = 0;
    az = dx * kDegreesPerPixel;
  }
  SetRotationAndRotate(ax, ay, az, moveSelectionOnly != 0);
  dragSoFar.moved = true;
  RedrawStep();
  return 0;
}

int32_t DragTranslate(short phase, short dx, short dy, bool controlOnly, bool altOnly, bool controlAndAlt) {
  if (!AnyLayerMovable()) return 0;
  if (phase == 1) {
    if (dragSoFar.moved) {
      // The whole drag is one translation for undo (kind 9 for the selection).
      lastTranslationX = dragSoFar.tx;
      lastTranslationY = dragSoFar.ty;
      lastTranslationZ = dragSoFar.tz;
      SetUndoKind(moveSelectionOnly ? 9 : 1);
      dragSoFar.moved = false;
    } else {
      DropHBondsForSelection();
      StartDragRecord();
    }
  }
  if (phase != 0 || (dx == 0 && dy == 0)) return 0;
  const double s = openGLRendering ? kTranslationPerPixel / viewZoom : kTranslationPerPixelPlain;
  ShowColourCursor(CursorFor(controlOnly, altOnly, controlAndAlt, 134));
  double tx = dx * s, ty = -dy * s, tz = 0;
  if (controlOnly) {
    ty = 0;
  } else if (altOnly) {
    tx = 0;
  } else if (controlAndAlt) {
    tx = ty = 0;
    tz = dy * s;
  }
  lastTranslationX = tx;
  lastTranslationY = ty;
  lastTranslationZ = tz;
  TranslateMovable(moveSelectionOnly != 0);
  dragSoFar.tx += tx;
  dragSoFar.ty += ty;
  dragSoFar.tz += tz;
  dragSoFar.moved = true;
  RedrawStep();
  return 0;
}

double ZoomStepFactor(short dx, short dy) {
  int m = std::abs(dy) < std::abs(dx) ? dx : dy;
  double f = (m + 100) / 100.0;
  // A fast drag towards zero zoom must not reach or cross it.
  return f < kMinZoomFactor ? kMinZoomFactor : f;
}

int32_t DragZoom(short phase, short dx, short dy, bool, bool, bool) {
  if (!AnyLayerMovable()) return 0;
  if (phase == 1) {
    if (dragSoFar.moved) {
      // The total enlargement of the drag, in percent, for undo.
      lastEnlargementX = lastEnlargementY = lastEnlargementZ = dragSoFar.enlargement * 100;
      SetUndoKind(3);
      dragSoFar.moved = false;
    } else {
      StartDragRecord();
    }
  }
  if (dx == 0 && dy == 0) return 0;
  ShowColourCursor(133);
  if (phase != 0) return 0;
  double f = ZoomStepFactor(dx, dy);
  scaleFactorX = scaleFactorY = scaleFactorZ = f;
  double before = viewZoom;
  viewZoom *= f;
  if (viewZoom < kMinViewZoom || viewZoom > kMaxViewZoom) {
    viewZoom = before;
  } else {
    dragSoFar.enlargement *= f;
    dragSoFar.moved = true;
  }
  RedrawStep();
  return 0;
}

int32_t DragSlab(short phase, short, short dy, bool, bool, bool) {
  if (!AnyLayerMovable() || dy == 0 || phase != 0) return 0;
  slabCentre += kSlabPerPixel * dy;
  slabNear = slabCentre - slabDepth;
  slabFar = slabCentre + slabDepth;
  RedrawStep();
  return 0;
}

double TorsionDragStep(short direction, int turnsMade, short dxPixels) {
  if (direction == kTorsionFollowPointer) return kTorsionDegreesPerPixel * dxPixels;
  double step = turnsMade <= 5 ? 1 : turnsMade <= 10 ? 5 : 10;
  return direction == kTorsionBackward ? -step : step;
}

void DragTorsion(short direction) {
  int turns = 0;
  Point last;
  GetMouse(&last);
  const bool arrow = direction != kTorsionFollowPointer;
  const unsigned long pressed = TickCount();
  // An arrow's first turn is the press itself, even when the release is
  // already queued behind it; each later one waits for its tick, not for
  // the last redraw (a quick machine turned a click by tens of steps).
  for (bool press = arrow; press || WaitMouseUp(); press = false) {
    if (!TorsionGroupValid()) break;
    Point now;
    GetMouse(&now);
    short dx = short(now.h - last.h);
    last = now;
    if (!arrow && dx == 0) continue;
    if (arrow && !press && TickCount() - pressed < TorsionTurnDue(turns)) continue;
    const double radians = DegToRad(TorsionDragStep(direction, turns, dx));
    KeyMap keys;
    GetKeys(keys);
    if (torsionChi == kChiPhi || KeyHeld(keys, kKeyCodePhi)) {
      TurnBackbone(true, radians);
      turns++;
      continue;
    }
    if (torsionChi == kChiPsi || KeyHeld(keys, kKeyCodePsi)) {
      TurnBackbone(false, radians);
      turns++;
      continue;
    }
    if (uint16_t chi = HeldChi(keys))
      torsionChi = chi;
    else if (direction == kTorsionFollowPointer)
      torsionChi = kChiNone;
    if (torsionChi >= 1 && torsionChi <= torsionChiCount) {
      TurnSideChain(radians);
      turns++;
    }
  }
  FlushEvents(everyEvent & ~highLevelEventMask, 0);
  typeAheadLength = 0;
}

short TorsionArrowClick(short x, short y) {
  short direction;
  if (x >= 402 && x <= 428 && y >= 36 && y <= 57) {
    torsionChi = y <= 46 ? kChiPhi : kChiPsi;
    direction = x < 420 ? kTorsionBackward : kTorsionForward;
  } else if (x > 470 && x <= 492 && y >= 2) {
    uint16_t chi = uint16_t((y - 2) / 10 + 1);
    if (chi > torsionChiCount) return 1;
    torsionChi = chi;
    direction = x < 484 ? kTorsionBackward : kTorsionForward;
  } else {
    return 1;
  }
  DragTorsion(direction);
  return 0;
}

short DragTorsionFromView() {
  KeyMap keys;
  GetKeys(keys);
  if (!KeyHeld(keys, kKeyCodePhi) && !KeyHeld(keys, kKeyCodePsi)) {
    uint16_t chi = HeldChi(keys);
    torsionChi = chi ? chi : kChiNone;
    if (torsionChi > torsionChiCount) return 1;
  }
  DragTorsion(kTorsionFollowPointer);
  return 0;
}
