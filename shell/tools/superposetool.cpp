// The superposition tool (pick mode 6): three atoms of a static layer and the
// three matching atoms of a layer to move, picked in turn; the moving layer
// is then turned so that its first atom lies on the static first atom, its
// second on the line towards the static second, and its third in the plane
// of the static three.
#include <cstdio>
#include "OSUtils.h"
#include "display/view.h"
#include "model/atomchange.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "shell/pickstate.h"
#include "windows/controlpanel.h"

namespace {

const char *const kPrompts[kPickSlotCount] = {
    "Pick 1st atom (static model)", "Pick 1st atom (model to move)", "Pick 2nd atom (static model)",
    "Pick 2nd atom (model to move)", "Pick 3rd atom (static model)", "Pick 3rd atom (model to move)"};

void Prompt(int stage) {
  snprintf(promptText, sizeof promptText, "%s", kPrompts[stage]);
  redrawFlags |= kRedrawPrompt;
}

void TranslateLayerBy(short layer, Point3D d) {
  TranslateLayerX(layer, d.x);
  TranslateLayerY(layer, d.y);
  TranslateLayerZ(layer, d.z);
}

// RotateLayer* turns atoms, hydrogens and box; the frame points and the
// labels turn with them so that the layer keeps its file frame.
void Turn(short layer, void (*turnLayer)(short, double), void (*turnPoints)(double, Point3D *, int), double angle) {
  turnLayer(layer, angle);
  Layer &L = layerTable[layer];
  turnPoints(angle, L.framePoints, 7);
  for (int k = 0; L.labels && k < L.labelCount; k++) {
    turnPoints(angle, &L.labels[k].first, 1);
    turnPoints(angle, &L.labels[k].second, 1);
  }
}

}  // namespace

short SuperposeByThreePairsTool() {
  if (pickStage == kNoPick || pickMode != kPickSuperpose) {
    BeginPickMode();
    pickMode = kPickSuperpose;
    pickOption = 1;
    Prompt(0);
    return 0;
  }
  const int stage = pickStage;
  if (stage < 0 || stage >= kPickSlotCount) return 1;
  const short layer = pickSlots[stage].layer;
  // Even stages pick in the static layer, odd ones in the moving layer,
  // which must be another one.
  const bool fits = stage == 0 || (stage % 2 == 0 ? layer == pickSlots[0].layer
                                                  : layer != pickSlots[0].layer &&
                                                        (stage == 1 || layer == pickSlots[1].layer));
  if (!fits) {
    SysBeep(1);
    return 0;
  }
  if (stage + 1 < kPickSlotCount) {
    pickStage = uint16_t(stage + 1);
    Prompt(stage + 1);
    return 0;
  }
  const short still = pickSlots[0].layer, moving = pickSlots[1].layer;
  const Point3D s1 = pickSlots[0].position, s2 = pickSlots[2].position, s3 = pickSlots[4].position;
  const Point3D m1 = pickSlots[1].position, m2 = pickSlots[3].position, m3 = pickSlots[5].position;
  double rxS, ryS, rzS, rxM, ryM, rzM;
  AnglesToAxes(s1, s2, s3, &rxS, &ryS, &rzS);
  AnglesToAxes(m1, m2, m3, &rxM, &ryM, &rzM);
  TranslateLayerBy(moving, {-m1.x, -m1.y, -m1.z});
  Turn(moving, RotateLayerZ, RotatePointsZ, rzM);
  Turn(moving, RotateLayerY, RotatePointsY, ryM);
  Turn(moving, RotateLayerX, RotatePointsX, rxM - rxS);
  Turn(moving, RotateLayerY, RotatePointsY, -ryS);
  Turn(moving, RotateLayerZ, RotatePointsZ, -rzS);
  TranslateLayerBy(moving, s1);
  EndLayerAtomChange(moving, kAtomsMoved | kWholeLayerRigid);
  pickStage = pickMode = kNoPick;
  layerTable[still].flags |= kLayerMovable;
  layerTable[moving].flags |= kLayerMovable;
  controlPanelLayer = controlLayer;
  redrawFlags |= kRedrawToolWindow | kRedrawPrompt | 0x2f;
  promptText[0] = 0;
  toolMode = int16_t(savedToolMode);
  return 0;
}
