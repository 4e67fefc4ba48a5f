// One level of undo.  Most kinds are exchanges (the record takes the state
// the step replaced), so the same step serves undo and redo.
#include "shell/undo.h"
#include <cstring>
#include "model/frames.h"
#include "building/loopsearch.h"
#include "display/colouring.h"
#include "display/view.h"
#include "model/bounds.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "building/backbone.h"
#include "model/torsions.h"
#include "windows/controlpanel.h"

namespace {

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

// Kinds 1, 9 and 7 reverse a translation: the record's translation turns
// round and is applied again.
void NegateLastTranslation() {
  lastTranslationX = -lastTranslationX;
  lastTranslationY = -lastTranslationY;
  lastTranslationZ = -lastTranslationZ;
}

// Kind 2: the current layer's frame goes back onto the recorded frame,
// moving the movable layers (their selected groups only while a drag moves
// the selection, each layer so moved ending as every selection move does,
// disulfides found again); the frame it leaves becomes the record.
void ExchangeControlFrame() {
  if (!Loaded(controlLayer)) return;
  Point3D kept[7];
  memcpy(kept, layerTable[controlLayer].framePoints, sizeof kept);
  int16_t movable = 0;
  MovableLayerMask(&movable);
  if (moveSelectionOnly)
    RestoreFrameSelected(undoFrame, controlLayer, 2);
  else
    RestoreFrame(undoFrame, controlLayer, 2);
  memcpy(undoFrame, kept, sizeof kept);
}

// Kind 10: every layer goes back onto the frame it had before the drag, each
// by its own move, and keeps the frame it leaves for the redo.
void ExchangeEveryFrame() {
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    Layer &L = layerTable[l];
    if (memcmp(L.framePoints, L.dragFramePoints, sizeof L.framePoints) == 0) continue;
    Point3D kept[7], target[7];
    memcpy(kept, L.framePoints, sizeof kept);
    memcpy(target, L.dragFramePoints, sizeof target);
    if (moveSelectionOnly)
      RestoreFrameSelected(target, l, 0);
    else
      RestoreFrame(target, l, 0);
    memcpy(L.dragFramePoints, kept, sizeof kept);
  }
}

// Kind 5: the group's torsions go back to the record's, with the user's
// selection kept; the record takes the torsions they replaced.
void ExchangeTorsions() {
  TorsionUndoState &t = torsionUndoState;
  if (!Loaded(t.layer) || t.group >= layerTable[t.layer].groupCount) return;
  SaveSelection(t.layer);
  double phi = 0, psi = 0;
  GetPhiPsi(t.layer, t.group, &phi, &psi);
  SelectGroupIndexRange(t.layer, t.group, t.group);
  SetPhiPsiOmega(t.layer, t.phi, t.psi, t.omega);
  RestoreSelection(t.layer);
  ComputeLayerBounds(t.layer);
  t.phi = phi;
  t.psi = psi;
  redrawFlags |= 0x1 | 0x8;
}

// Kind 6: in each group the changed display bit and its saved copy trade places.
void ExchangeDisplayBits(short layer) {
  Layer &L = layerTable[layer];
  for (int i = 0; L.groups && i < L.groupCount; i++) {
    Group *g = L.groups[i];
    const bool now = (g->flags & undoDisplayBits) != 0, saved = (g->flags & kGroupSavedFlag) != 0;
    g->flags = saved ? g->flags | undoDisplayBits : g->flags & ~undoDisplayBits;
    g->flags = now ? g->flags | kGroupSavedFlag : g->flags & ~uint32_t(kGroupSavedFlag);
  }
}

void ExchangeDisplay() {
  if (undoLayer == 999) {
    for (short l = 0; l <= lastLayerIndex; l++) ExchangeDisplayBits(l);
  } else if (Loaded(short(undoLayer))) {
    ExchangeDisplayBits(short(undoLayer));
  }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2f;
}

// Kind 8: Apply Transformation is reversed (undo) or made again (redo) in the
// current layer's file frame, where it was applied; then the reference layer
// is put back where it was.
void ReverseTransformation(bool redo) {
  if (!Loaded(referenceLayer) || !Loaded(controlLayer) || !StoredTransformFindsSelection()) return;
  const uint8_t reverse = matrixReverse;
  if (!redo) matrixReverse = !matrixReverse;
  Point3D kept[7];
  memcpy(kept, layerTable[referenceLayer].framePoints, sizeof kept);
  ResetOrientation(controlLayer, true);
  ApplyStoredTransform(false);
  // The frame was kept from the reference layer, so it goes back onto that
  // layer: fitting it to another layer's frame would turn the view away.
  RestoreFrame(kept, referenceLayer, 1);
  matrixReverse = reverse;
}

// Kinds 1 and 9: 1 when no layer may move (the message has been shown).
short TranslateBack(bool selectedOnly) {
  if (CheckMovableLayers() != 0) return 1;
  NegateLastTranslation();
  TranslateMovable(selectedOnly);
  return 0;
}

// Kind 7: the view centre and the picked atom trade places; every layer moved
// with the centring, so every layer moves back.
void ExchangeCentre() {
  NegateLastTranslation();
  int16_t layer = centreLayer;
  uint16_t group = centreGroup, atom = centreAtom;
  centreLayer = previousCentreLayer;
  centreGroup = previousCentreGroup;
  centreAtom = previousCentreAtom;
  previousCentreLayer = layer;
  previousCentreGroup = group;
  previousCentreAtom = atom;
  for (short l = 0; l <= lastLayerIndex; l++) {
    TranslateLayerX(l, lastTranslationX);
    TranslateLayerY(l, lastTranslationY);
    TranslateLayerZ(l, lastTranslationZ);
  }
}

void ShiftEveryLayer(double sign) {
  for (short l = 0; l <= lastLayerIndex; l++) {
    TranslateLayerX(l, sign * undoShift.x);
    TranslateLayerY(l, sign * undoShift.y);
    TranslateLayerZ(l, sign * undoShift.z);
  }
}

// Kind 4: the zoom before the fit and the fit's zoom trade places, so the
// redo gives back the fitted zoom.
void ExchangeZoom() {
  const double zoom = viewZoom;
  viewZoom = undoZoom;
  undoZoom = zoom;
}

// Performs kind for undo (redo false) or redo; 0 done, 1 the record stays.
short Perform(int16_t kind, bool redo) {
  switch (kind) {
    case 1:
    case 9:
      if (TranslateBack(kind == 9) != 0) return 1;
      break;
    case 2:
      ExchangeControlFrame();
      break;
    case 10:
      ExchangeEveryFrame();
      break;
    case 3: {
      if (CheckMovableLayers() != 0) return 1;
      scaleFactorX = redo ? lastEnlargementX * 0.01 : 100 / lastEnlargementX;
      scaleFactorY = redo ? lastEnlargementY * 0.01 : 100 / lastEnlargementY;
      scaleFactorZ = redo ? lastEnlargementZ * 0.01 : 100 / lastEnlargementZ;
      viewZoom *= scaleFactorX;
      break;
    }
    case 4:
      ShiftEveryLayer(redo ? -1 : 1);
      ExchangeZoom();
      break;
    case 5:
      ExchangeTorsions();
      break;
    case 6:
      ExchangeDisplay();
      return 0;
    case 7:
      ExchangeCentre();
      break;
    case 8:
      ReverseTransformation(redo);
      break;
    case kUndoLoopApplied:
      if (ExchangeLoopUndo() != 0) return 1;
      break;
    case 11:
      SwapSavedColors(short(undoLayer));
      redrawFlags |= 0xf;
      return 0;
    default:
      return 1;
  }
  redrawFlags |= 0x1;
  return 0;
}

}  // namespace

// The kind is taken first: a step may record itself anew (Apply
// Transformation does) and the record must end as undo or redo says.
void UndoLastAction() {
  const int16_t kind = undoKind;
  if (kind < 1 || kind > kUndoLoopApplied) return;
  if (Perform(kind, false) != 0) return;
  redoKind = kind;
  undoKind = 0;
}

void RedoLastAction() {
  const int16_t kind = redoKind;
  if (kind < 1 || kind > kUndoLoopApplied) return;
  if (Perform(kind, true) != 0) return;
  undoKind = kind;
  redoKind = 0;
}
