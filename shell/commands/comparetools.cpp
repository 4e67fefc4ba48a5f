// Tools menu: comparing layers (RMS, deviation into B-factors), moving them
// (stored transformation, shaking) and the backbone-torsion
// sub-menu.
#include "shell/commands/comparetools.h"
#include <cstring>
#include "Events.h"
#include "building/coordtools.h"
#include "building/fitrms.h"
#include "model/frames.h"
#include "display/colouring.h"
#include "display/view.h"
#include "model/atomchange.h"
#include "model/bounds.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "building/backbone.h"
#include "model/torsions.h"
#include "shell/commands/layerrange.h"
#include "shell/commands/textclicks.h"
#include "shell/menus.h"
#include "windows/controlpanel.h"
#include "windows/infowindows.h"
#include "windows/questions.h"

namespace {

bool HaveLayer() { return controlLayer >= 0 && controlLayer <= lastLayerIndex && referenceLayer >= 0; }

}  // namespace

void ToolsCalculateRMS() {
  if (!HaveLayer()) return;
  rmsLayerA = referenceLayer;
  rmsLayerB = controlLayer;
  if (AskRmsOptions() != 0) return;
  RedrawGraphicWindow();
  ComputeSelectionRMS(rmsLayerA, rmsLayerB);
}

void ToolsSetStdDevIntoBFactors() {
  if (SetStdDevIntoBFactors()) return;
  ColorByBFactor(0, lastLayerIndex);
}

// The stored transformation acts in the current layer's file frame; the
// reference layer then goes back where it was, so the view does not turn.
// The matrix is asked first and the selection checked: moving into the file
// frame before would show the layers jumping behind the dialog or the
// message, and back again.
void ToolsApplyTransformation() {
  if (!HaveLayer() || AskTransformMatrix() != 0 || !StoredTransformFindsSelection()) return;
  Point3D kept[7];
  memcpy(kept, layerTable[referenceLayer].framePoints, sizeof kept);
  ResetOrientation(controlLayer, true);
  ApplyStoredTransform(false);
  RestoreFrame(kept, referenceLayer, 1);
  redrawFlags |= 0x1;
}

void ToolsShakeSelectedGroups() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  double distance = 0.5;
  if (AskReal("Shake !! Can't be undone !!", "displacement", &distance) != 0) return;
  for (short l = first; l <= last; l++) {
    ShakeSelectedGroups(l, distance);
    if (CountSelectedGroups(l) > 0) EndLayerAtomChange(l, kAtomsMoved);
    else ComputeLayerBounds(l);
  }
  redrawFlags |= 0x1;
}

void HandleSetPhiPsiMenu(short item) {
  if (!HaveLayer()) return;
  double phi = 999, psi = 999, omega = 180;
  switch (item) {
    case 1: phi = -65, psi = -40; break;
    case 2: phi = -120, psi = 120; break;
    case 3:
      // A field left empty keeps 999: that torsion is left as it is.
      omega = 999;
      if (AskPhiPsi(&phi, &psi, &omega) != 0) return;
      break;
    default: return;
  }
  // It ends as every torsion change does (EndTorsionChange): marked when a
  // group turned, the plot rebuilt, the box recomputed.
  SetPhiPsiOmega(controlLayer, phi, psi, omega);
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x23;
}
