// Layer-wide emitters of the walk: the hydrogens of the hydrogen table and
// the visible hydrogen bonds with their distance labels.
#include <cstdio>
#include "display/capture.h"
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/povwrite.h"
#include "display/scene.h"
#include "model/settings.h"

// Walks a layer's hydrogen table and its H-bond table, drops entries that flags, slab or bad
// indices rule out, and passes the rest to the shared atom and bond emitters. Colour, element and
// drawing mode travel in globals, so they must be set before each emit call. During a capture,
// tests on Destination choose the geometry of the target captured for, while tests on renderTarget
// keep direct GL or POV calls from running.
static bool InSlab(const Point3D &p) { return !slabOn || (p.z >= slabNear && p.z <= slabFar); }

static uint16_t Destination() { return renderTarget == kRenderCapture ? captureAs : renderTarget; }

static void PovBond(Point3D a, Point3D b) {
  if (renderTarget == kRenderCapture)
    CaptureBond(a, b);
  else
    WritePovBond(a, b);
}

void EmitLayerHydrogens(short layer, int group) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  // Mask 3 accepts a group with either of the two lowest flag bits, mask 1 only one with the
  // lowest bit.
  const uint32_t mask = sideChainOnlyMode ? 3 : 1;
  for (int i = 0; i < l.hydrogenCount; i++) {
    const HydrogenEntry &e = l.hydrogens[i];
    if (e.group >= l.groupCount) continue;
    Group *g = l.groups[e.group];
    // The slab test uses the group's atom 1, so all hydrogens of a group appear or vanish
    // together, even where one lies across a slab plane.
    if (!(g->flags & mask) || g->code == kHeteroCode || !InSlab(GroupAtom(g, 1))) continue;
    // A negative group means the whole layer, but only for GL. Other targets need the exact index,
    // so that each group's hydrogens land in that group's own object.
    if ((group >= 0 || Destination() != kRenderGL) && e.group != group) {
      spaceFillGroup = 0;
      continue;
    }
    // The parent index is used unchecked below, so an entry beyond the group's atoms must stop
    // here.
    if (e.parentAtom >= g->atomCount) continue;
    bool backbone = e.parentAtom <= 3;
    if (backbone && (caTraceOnly || (sideChainOnlyMode && !(g->flags & kGroupShown)))) continue;
    if (!backbone && !(g->flags & kGroupSideChainShown)) continue;
    spaceFillGroup = (g->flags & kGroupVdwDots) && render3D ? 1 : 0;
    int32_t c = backbone ? g->colourBackbone : g->colourSideChain;
    currentElement = 1;
    Point3D h = e.position, parent = GroupAtoms(g)[e.parentAtom];
    // With by-element colouring the bond is cut at its midpoint: the hydrogen's half takes the
    // hydrogen colour, the other half that of the parent's element.
    if (c == byElementColourIndex && colourIndexTable) {
      byElementDraw = 1;
      currentColourIndex = colourIndexTable[kColourH];
      EmitAtom(h);
      EmitBond(h, Midpoint(h, parent));
      uint16_t pe = l.atomRecords[e.group][e.parentAtom].element;
      // An element number beyond the table counts as entry 0, which keeps the lookup below in
      // range.
      if (pe >= kElementCount) pe = 0;
      currentColourIndex = elementTable[pe].colourIndex;
      currentElement = pe;
      EmitBond(parent, Midpoint(h, parent));
    } else {
      currentColourIndex = c;
      if (renderTarget == kRenderGL) SetGroupColourGL(c);
      EmitAtom(h);
      EmitBond(h, parent);
    }
    spaceFillGroup = 0;
  }
}

// Position of an H-bond end: a hydrogen (or its parent atom while the layer
// hides hydrogens) or a heavy atom; false when the entry points nowhere.
static bool HBondEnd(const Layer &l, const Group *g, uint16_t atom, bool hydrogen, Point3D *p) {
  if (!hydrogen) {
    if (atom >= g->atomCount) return false;
    *p = GroupAtoms(g)[atom];
    return true;
  }
  if (atom >= l.hydrogenCount) return false;
  const HydrogenEntry &h = l.hydrogens[atom];
  if (l.flags & kLayerShowHydrogens) {
    *p = h.position;
    return true;
  }
  // The parent is looked up in the hydrogen's own group, as recorded in its entry, not in the
  // group passed in.
  if (h.group >= l.groupCount || h.parentAtom >= l.groups[h.group]->atomCount) return false;
  *p = GroupAtoms(l.groups[h.group])[h.parentAtom];
  return true;
}

void EmitLayerHBonds(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  hbondDrawing = 1;
  byElementDraw = 0;
  for (int i = 0; i < l.hbondCount; i++) {
    const HBondEntry &e = l.hbonds[i];
    if (!e.visible || e.groupA >= l.groupCount || e.groupB >= l.groupCount) continue;
    Group *a = l.groups[e.groupA], *b = l.groups[e.groupB];
    if (sideChainOnlyMode) {
      if (!(a->flags & 3)) continue;
    } else if (!(a->flags & kGroupShown) || (a->code <= 'Y' && e.atomA >= 4 && !(a->flags & kGroupSideChainShown))) {
      continue;
    }
    if (!(b->flags & (sideChainOnlyMode ? 3u : 1u))) continue;
    // The flag lets hetero atoms with index 4 or more pass the side-chain test below. It is
    // written to the group itself and stays set after the loop.
    if (a->code == kHeteroCode) a->flags |= kGroupSideChainShown;
    if (b->code == kHeteroCode) b->flags |= kGroupSideChainShown;
    if (e.atomB <= 3 && sideChainOnlyMode && !(b->flags & kGroupShown)) continue;
    if (e.atomB >= 4 && !(b->flags & kGroupSideChainShown)) continue;
    Point3D pa, pb;
    if (!HBondEnd(l, a, e.atomA, e.aIsHydrogen, &pa) || !HBondEnd(l, b, e.atomB, e.bIsHydrogen, &pb)) continue;
    if (!InSlab(pa) || !InSlab(pb)) continue;
    currentColourIndex = e.colourIndex;
    Point3D mid = Midpoint(pa, pb);
    if (Destination() == kRenderGL) {
      if (renderTarget == kRenderGL) SetBondColourGL(e.colourIndex);
      EmitBond(pa, pb);
      if (l.flags & kLayerShowHBondDist) {
        char text[32];
        // At most nine decimals are printed; with two, a distance of 2.876 reads 2.88.
        snprintf(text, sizeof text, "%.*f", labelDecimals > 9 ? 9 : int(labelDecimals), e.distance);
        int slot = !colourIndexTable ? kColourClash
                   : e.colourIndex == colourIndexTable[kColourStrongHBond] ? kColourStrongHBond
                   : e.colourIndex == colourIndexTable[kColourWeakHBond]   ? kColourWeakHBond
                                                                           : kColourClash;
        RGBColor colour = colourSettings ? colourSettings[slot] : RGBColor{65535, 65535, 65535};
        Point3D at = {mid.x - 0.3, mid.y, mid.z + 0.1};
        // The label size is swapped for the measuring size only while this label is made, then put
        // back for the labels that follow.
        uint16_t size = labelTextSize;
        labelTextSize = measureTextSize;
        if (renderTarget == kRenderCapture)
          CaptureLabel(at, text, colour);
        else if (renderTarget == kRenderGL && !PointMissing(at))
          DrawTextGL(at.x, at.y, at.z, text, colour);
        labelTextSize = size;
      }
    } else if (Destination() == kRenderPov) {
      if (PointMissing(pa) || PointMissing(pb)) continue;
      if (dottedHBonds) {
        // The bond is cut into 13 equal parts, of which 7 are drawn with 6 gaps between them, so a
        // dash touches each end. A bond 2.6 long gives dashes and gaps of 0.2.
        Point3D d = {(pa.x - pb.x) / 13, (pa.y - pb.y) / 13, (pa.z - pb.z) / 13}, w = pb;
        for (int k = 0; k < 7; k++) {
          PovBond(w, {w.x + d.x, w.y + d.y, w.z + d.z});
          w = {w.x + 2 * d.x, w.y + 2 * d.y, w.z + 2 * d.z};
        }
      } else {
        PovBond(pa, pb);
      }
      if (l.flags & kLayerShowHBondDist) {
        if (renderTarget == kRenderCapture) {
          char text[32];
          snprintf(text, sizeof text, "%.*f", labelDecimals > 9 ? 9 : int(labelDecimals), e.distance);
          CaptureLabel(mid, text, RGBColor{0, 0, 0});
        } else {
          WritePovDistanceLabel(mid.x, mid.y, mid.z, e.distance);
        }
      }
    }
  }
  hbondDrawing = 0;
}
