// Render target, walk state, the two primitive entry points, the dispatch by
// residue code and the per-layer walk.
#include "display/scene.h"
#include <cmath>
#include "display/capture.h"
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/povwrite.h"
#include "model/settings.h"

// Turns a layer's groups into atoms and bonds for the current render target. WalkLayerScene has
// StartLayerWalk load the layer's flags and arrays into the globals below, then sets neighbours
// and colour state for each group that passes the mask. EmitGroup picks the emitter by residue
// code, and EmitBond and EmitAtom pass primitives on to the GL, capture or POV routines. Much of
// this travels in globals rather than arguments, so they must be set before a group is emitted.
uint16_t captureAs = kRenderGL;
Group **drawGroups;
AtomRecord **drawAtomRecords;
uint16_t drawGroupCount;
Group *previousGroup, *nextGroup;
int32_t byElementColourIndex;
uint8_t byElementDraw, spaceFillGroup;
uint16_t currentElement;
uint8_t caAtomDrawn, showCarbonylOxygens, caTraceOnly, hbondDrawing;
uint8_t mouseDragging;
int16_t walkLayer = -1;
int32_t walkGroup = -1;

// The comparisons are negated so that a NaN coordinate also counts as missing.
bool PointMissing(const Point3D &p) { return !(std::fabs(p.x) < 9e80) || !(std::fabs(p.y) < 9e80); }

Point3D Midpoint(const Point3D &a, const Point3D &b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// A null group or a slot past its atoms gives a missing point, which EmitBond and EmitAtom drop,
// so a neighbour absent at a layer's end needs no test first.
Point3D GroupAtom(const Group *g, int slot) {
  if (!g || slot < 0 || slot >= g->atomCount) return MissingPoint();
  return GroupAtoms(g)[slot];
}

// With no colour table loaded, the marker itself comes back.
int32_t SlotOrField(int32_t field, int slot) {
  if (field == byElementColourIndex && colourIndexTable) return colourIndexTable[slot];
  return field;
}

// The destination whose rules apply: the capture follows captureAs.
static uint16_t Destination() { return renderTarget == kRenderCapture ? captureAs : renderTarget; }

void EmitBond(Point3D p1, Point3D p2) {
  if (PointMissing(p1) || PointMissing(p2)) return;
  if (renderTarget == kRenderCapture)
    CaptureBond(p1, p2);
  else if (renderTarget == kRenderGL)
    DrawBondGL(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
  else if (renderTarget == kRenderPov)
    WritePovBond(p1, p2);
}

void EmitAtom(Point3D p) {
  if (PointMissing(p)) return;
  uint16_t dest = Destination();
  bool elementColoured = !otherAtomsLikeBonds && !spaceFillGroup;
  int32_t savedColour = currentColourIndex;
  uint8_t savedByElement = byElementDraw;
  bool switched = false;
  // Carbons keep the bond colour when carbonsLikeBonds is set. switched records that the flag was
  // turned on here, not by the caller.
  if (elementColoured && !(carbonsLikeBonds && currentElement == 6)) {
    switched = !byElementDraw;
    byElementDraw = 1;
  }
  if (dest == kRenderGL) {
    // The display takes the element colour itself while byElementDraw is set;
    // the capture records that colour.
    if (renderTarget == kRenderCapture) {
      int32_t keep = currentColourIndex;
      if (byElementDraw && colourIndexTable) currentColourIndex = colourIndexTable[ElementSlot(currentElement)];
      CaptureAtom(p);
      currentColourIndex = keep;
    } else {
      DrawAtomSphereGL(p.x, p.y, p.z);
    }
  } else if (dest == kRenderPov) {
    // Here the element colour goes straight into currentColourIndex, which is restored below.
    if (elementColoured && !(currentElement == 6 && carbonsLikeBonds) && colourIndexTable)
      currentColourIndex = colourIndexTable[ElementSlot(currentElement)];
    if (renderTarget == kRenderCapture)
      CaptureAtom(p);
    else
      WritePovAtom(p);
  }
  if (elementColoured) {
    currentColourIndex = savedColour;
    byElementDraw = savedByElement;
    if (switched && renderTarget == kRenderGL) SetSphereColourGL(savedColour);
  }
}

void EmitGroup(short layer, Group *g, uint16_t index) {
  walkLayer = layer;
  walkGroup = index;
  switch (g->code) {
    case 'a': EmitAdenine(g); break;
    case 'c': EmitCytosine(g); break;
    case 'g': EmitGuanine(g); break;
    case 't': EmitThymineUracil(g, true); break;
    case 'u': EmitThymineUracil(g, false); break;
    case 'X':
    case kHeteroCode: EmitHeteroGroup(layer, g, index); break;
    default:
      // 'X' was taken above, and a code outside the range, such as 'Z', draws nothing.
      if (g->code >= 'A' && g->code <= 'Y') EmitAminoAcid(g);
      break;
  }
}

uint32_t StartLayerWalk(short layer) {
  Layer &l = layerTable[layer];
  sideChainOnlyMode = (l.flags & kLayerSideChainOnly) ? 1 : 0;
  showCarbonylOxygens = (l.flags & kLayerShowOxygens) ? 1 : 0;
  caTraceOnly = (l.flags & kLayerCATrace) ? 1 : 0;
  byElementColourIndex = ByElementMarker();
  drawGroups = l.groups;
  drawAtomRecords = l.atomRecords;
  drawGroupCount = l.groupCount;
  // With mask 3, a group whose flags hold only 0x2 passes (2 & 3 = 2); with mask 1 it is skipped
  // (2 & 1 = 0).
  return sideChainOnlyMode && (!mouseDragging || motionSideChains) ? 3 : 1;
}

void WalkLayerScene(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  if (!(l.flags & kLayerVisible)) return;
  uint32_t mask = StartLayerWalk(layer);
  // A layer's ends have no neighbours: nothing is left over from the last layer.
  previousGroup = nextGroup = nullptr;
  bool display = Destination() == kRenderGL;
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    // Neighbours come from the array before the mask is tested, so a group that is not drawn still
    // counts as one.
    nextGroup = i + 1 < l.groupCount ? l.groups[i + 1] : nullptr;
    previousGroup = i > 0 ? l.groups[i - 1] : nullptr;
    if (!(g->flags & mask)) continue;
    // On the display, spheres need render3D; other destinations use them whenever the group's flag
    // is set.
    spaceFillGroup = (g->flags & kGroupVdwDots) && (render3D || !display) ? 1 : 0;
    if (display) {
      byElementDraw = g->colourBackbone == byElementColourIndex;
      if (renderTarget == kRenderGL) SetGroupColourGL(g->colourBackbone);
    } else {
      byElementDraw = g->colourSideChain == byElementColourIndex;
    }
    EmitGroup(layer, g, uint16_t(i));
    // Off the display, hydrogens follow their own group while walkGroup still names it; the
    // display emits them all once, after the loop.
    if (!display && l.hydrogens && (l.flags & kLayerShowHydrogens)) EmitLayerHydrogens(layer, i);
    spaceFillGroup = 0;
  }
  walkGroup = -1;
  if (display && l.hydrogens && (l.flags & kLayerShowHydrogens)) EmitLayerHydrogens(layer, -1);
  if (l.hbonds && (l.flags & kLayerShowHBonds)) EmitLayerHBonds(layer);
}
