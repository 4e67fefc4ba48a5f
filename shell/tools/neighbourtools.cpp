// The pick tools that find, centre on and select groups: the neighbour
// radius pick (mode 4), the centre pick (mode 5), the selection pick
// (mode 19) and the same-colour pick (mode 18), and centring on an atom.
#include <cstdio>
#include <cstring>
#include "OSUtils.h"
#include "display/colours.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/neighbours.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "windows/controlpanel.h"
#include "windows/questions.h"

namespace {

constexpr char kOneAtomPrompt[] = "Pick one atom (or hit 'esc')";

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

// Starts the pick mode when it is not running yet; true when it was started.
bool StartedNow(uint16_t mode, const char *prompt) {
  if (pickStage != kNoPick && pickMode == mode) return false;
  BeginPickMode();
  snprintf(promptText, sizeof promptText, "%s", prompt);
  pickMode = mode;
  return true;
}

// The tool is done: no pick pending, prompt and message empty, the drag
// tool chosen before the pick back.
void FinishPick() {
  pickStage = pickMode = kNoPick;
  promptText[0] = messageLine[0] = 0;
  if (savedToolMode != 0) toolMode = int16_t(savedToolMode);
  redrawFlags |= kRedrawToolWindow | kRedrawPrompt;
}

void TranslateEveryLayer(Point3D d) {
  for (short l = 0; l <= lastLayerIndex; l++) {
    TranslateLayerX(l, d.x);
    TranslateLayerY(l, d.y);
    TranslateLayerZ(l, d.z);
  }
}

void RecentreSlab() {
  slabCentre = 0;
  slabNear = -slabDepth;
  slabFar = slabDepth;
}

// The view moves so that p is its centre, which becomes (layer, group,
// atom); the move is recorded for undo with the centre it replaced.
void CentreViewOn(Point3D p, short layer, uint16_t group, uint16_t atom) {
  TranslateEveryLayer({-p.x, -p.y, -p.z});
  previousCentreLayer = centreLayer;
  previousCentreGroup = centreGroup;
  previousCentreAtom = centreAtom;
  centreLayer = layer;
  centreGroup = group;
  centreAtom = atom;
  centreChosen = 1;
  lastTranslationX = -p.x;
  lastTranslationY = -p.y;
  lastTranslationZ = -p.z;
  undoKind = 7;
  redoKind = 0;
  RecentreSlab();
}

void DeselectLayers(short first, short last) {
  if (first <= last) SelectNone(first, last);
}

}  // namespace

short RadiusPickTool() {
  if (StartedNow(kPickNeighbours, kOneAtomPrompt)) return 0;
  const PickSlot picked = pickSlots[0];
  if (AskNeighborRadius(false) == 0 && MarkGroupsNearPoint(picked.position, picked.layer) > 0) {
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2f;
  }
  FinishPick();
  return 0;
}

short CentreAtomTool() {
  if (StartedNow(kPickCentre, "Pick atom (or hit 'esc')")) return 0;
  const PickSlot picked = pickSlots[pickStage < kPickSlotCount ? pickStage : 0];
  if (Loaded(picked.layer) && picked.group < layerTable[picked.layer].groupCount) {
    SelectGroupIndexRange(picked.layer, picked.group, picked.group);
    // A hydrogen of the hydrogen table centres through its group's first atom.
    CentreViewOn(picked.position, picked.layer, picked.group, uint16_t(picked.atom < 0 ? 0 : picked.atom));
    if (rotationCentreMode != 1) {
      rotationCentreMode = 1;
      redrawFlags |= kRedrawToolWindow;
    }
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2f;
  }
  FinishPick();
  return 0;
}

void CenterOnAtom(uint16_t group, short layer, uint16_t atom, bool deselectOthers, bool select) {
  if (!Loaded(layer) || group >= layerTable[layer].groupCount) return;
  Layer &L = layerTable[layer];
  if (deselectOthers) SelectNone(layer, layer);
  Group *g = L.groups[group];
  g->flags |= kGroupShown;
  if (select) g->flags |= kGroupSelected;
  // A single-atom group (an ion, a water) is centred on its only atom.
  if (g->atomCount <= 1 || atom >= g->atomCount) atom = 0;
  if (g->atomCount == 0) return;
  const Point3D p = GroupAtoms(g)[atom];
  if (IsMissing(p)) return;
  // Every layer moves and the centre changes: undone as a centre pick is.
  CentreViewOn(p, layer, group, atom);
}

short PickSelectTool(bool addToSelection) {
  if (StartedNow(kPickSelect, kOneAtomPrompt)) {
    pickOption = addToSelection;
    if (!addToSelection && Loaded(controlLayer)) DeselectLayers(controlLayer, controlLayer);
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x82e;
    return 0;
  }
  const PickSlot picked = pickSlots[0];
  const bool control = (currentEvent.modifiers & controlKey) != 0;
  if (Loaded(picked.layer) && picked.group < layerTable[picked.layer].groupCount &&
      (control || picked.layer == controlLayer)) {
    layerTable[picked.layer].groups[picked.group]->flags |= kGroupSelected;
    snprintf(messageLine, sizeof messageLine, "nb Selected: %d", CountSelectedGroups(picked.layer));
  } else {
    SysBeep(1);
  }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x82e;
  pickStage = 0;
  return 0;
}

short SameColourTool(bool addToSelection, bool allLayers) {
  const short first = allLayers ? 0 : controlLayer, last = allLayers ? lastLayerIndex : controlLayer;
  if (StartedNow(kPickSameColour, kOneAtomPrompt)) {
    pickOption = addToSelection;
    pickAllLayers = allLayers;
    if (!addToSelection && Loaded(controlLayer)) DeselectLayers(first, last);
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2e;
    return 0;
  }
  const PickSlot picked = pickSlots[0];
  if (Loaded(picked.layer) && picked.group < layerTable[picked.layer].groupCount && Loaded(controlLayer)) {
    const int32_t colour = TargetColour(layerTable[picked.layer].groups[picked.group], colourTarget);
    for (short l = first; l <= last; l++)
      for (int g = 0; g < layerTable[l].groupCount; g++) {
        Group *G = layerTable[l].groups[g];
        if (TargetColour(G, colourTarget) == colour) G->flags |= kGroupSelected;
      }
  }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0xc2e;
  // The same-colour pick ends as a drag tool's choice does.
  EndPickMode();
  return 0;
}
