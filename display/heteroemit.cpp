// Emitter of hetero groups, waters, ions and the terminal pseudo-groups:
// atoms and bonds from the group's own bond list, multiple bonds as offset
// lines, lone atoms as spheres, then the group label.
#include <cmath>
#include <cstdio>
#include <vector>
#include "display/capture.h"
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/scene.h"
#include "model/settings.h"
#include "model/vec3.h"

namespace {

// Turns one group into atom, bond and label calls. EmitHeteroGroup walks the group's bond list,
// drops entries whose indices are out of range or whose ends leave the slab, and hands the rest to
// EmitAtom and EmitBond. Colour and element reach those calls through globals, so they must be set
// before each call. The space-fill and sphere switches are put back after use, while the current
// colour and element stay as last set.
bool InSlab(const Point3D &p) { return !slabOn || (p.z >= slabNear && p.z <= slabFar); }


// Offset of the parallel lines of a multiple bond: perpendicular to the bond
// in the plane of a, b and the reference atom r, on r's side.  When r gives
// no plane (missing, or in line with the bond) any perpendicular serves, and
// a bond of zero length gets no offset.
Point3D BondOffset(Point3D a, Point3D b, Point3D r, double length) {
  Point3D d2 = Sub(b, a);
  // The negated test also catches a NaN length, which a plain "<=" would let through to the
  // division below.
  if (!(Length(d2) > 1e-9)) return {0, 0, 0};
  Point3D c = {0, 0, 0};
  // The double product is the part of r - a perpendicular to the bond, times the bond length
  // squared. With a = (0,0,0), b = (2,0,0), r = (1,1,0) it gives (0,4,0), which points towards r.
  if (!PointMissing(r) && !IsMissing(r.z)) c = Cross(d2, Cross(Sub(r, a), d2));
  if (!(Length(c) > 1e-9 * Length(d2) * Length(d2))) {
    // Crossing with the axis along which the bond extends least keeps the product well away from
    // zero.
    Point3D axis = std::fabs(d2.x) < std::fabs(d2.y) ? Point3D{1, 0, 0} : Point3D{0, 1, 0};
    if (std::fabs(d2.z) < std::fabs(d2.x) && std::fabs(d2.z) < std::fabs(d2.y)) axis = {0, 0, 1};
    c = Cross(d2, axis);
  }
  double s = length / Length(c);
  return {c.x * s, c.y * s, c.z * s};
}

// Exact comparison works because the points are unchanged copies of stored coordinates; two atoms
// at the same place count as one.
bool Listed(const std::vector<Point3D> &list, const Point3D &p) {
  for (const Point3D &q : list)
    if (q.x == p.x && q.y == p.y && q.z == p.z) return true;
  return false;
}

// An element number outside the table becomes 0, since callers index elementTable with the result.
uint16_t ElementOf(const AtomRecord *records, int atom) {
  uint16_t e = records[atom].element;
  return e < kElementCount ? e : 0;
}

}  // namespace

// k must be g's own index in the draw tables: it selects the atom records and tells inner bonds
// from those to other groups.
void EmitHeteroGroup(short layer, Group *g, uint16_t k) {
  if (layer < 0 || layer > lastLayerIndex) return;
  const Layer &l = layerTable[layer];
  if (!(l.flags & kLayerShowHydrogens) && (g->flags & kGroupNTermPseudo)) return;
  // The drawn-atom list grows with the group: no atom count is too large.
  std::vector<Point3D> drawn;
  currentColourIndex = g->colourSideChain;
  const bool byElem = g->colourSideChain == byElementColourIndex;
  const AtomRecord *own = drawAtomRecords[k];
  for (int i = 0; i < g->bondCount; i++) {
    const BondEntry &b = g->bonds[i];
    if (b.atom >= g->atomCount) continue;
    bool inner = b.partnerGroup == k;
    const Group *partner = inner ? g : (b.partnerGroup < drawGroupCount ? drawGroups[b.partnerGroup] : nullptr);
    if (!partner || b.partnerAtom >= partner->atomCount) continue;
    const AtomRecord *partnerRecords = inner ? own : drawAtomRecords[b.partnerGroup];
    Point3D pa = GroupAtoms(g)[b.atom], pb = GroupAtoms(partner)[b.partnerAtom];
    if (!InSlab(pa) || !InSlab(pb)) continue;
    uint8_t savedSpaceFill = spaceFillGroup;
    // A bond to another group is drawn without space fill, and the partner's atom is not emitted
    // here.
    if (!inner) spaceFillGroup = 0;
    uint16_t ea = ElementOf(own, b.atom), eb = ElementOf(partnerRecords, b.partnerAtom);
    uint16_t order = b.spare1;
    // Orders 2 and 3 give two lines, one on each side of the axis; order 4 gives only the one on
    // the reference atom's side.
    bool offset = !render3D && order >= 2 && order <= 4;
    Point3D o = {0, 0, 0};
    if (offset) o = BondOffset(pa, pb, GroupAtom(g, b.spare2), order == 3 ? 0.055 : 0.045);
    Point3D am = Sub(pa, o), ap = Add(pa, o), bm = Sub(pb, o), bp = Add(pb, o);
    if (byElem) {
      currentColourIndex = elementTable[ea].colourIndex;
      currentElement = ea;
      EmitAtom(pa);
      if (!offset) {
        // Each half takes the colour of its own end's element, so the bond changes colour at its
        // midpoint.
        EmitBond(pa, Midpoint(pa, pb));
      } else {
        if (order <= 3) EmitBond(am, Midpoint(am, bm));
        EmitBond(ap, Midpoint(ap, bp));
      }
      currentColourIndex = elementTable[eb].colourIndex;
      currentElement = eb;
      if (inner && !Listed(drawn, pb)) {
        drawn.push_back(pb);
        EmitAtom(pb);
      }
      if (!offset) {
        EmitBond(pb, Midpoint(pa, pb));
      } else {
        if (order <= 3) EmitBond(bm, Midpoint(am, bm));
        EmitBond(bp, Midpoint(ap, bp));
      }
    } else {
      // An atom with three bonds turns up in three entries but is emitted once.
      if (!Listed(drawn, pa)) {
        drawn.push_back(pa);
        currentElement = ea;
        EmitAtom(pa);
      }
      if (inner && !Listed(drawn, pb)) {
        drawn.push_back(pb);
        currentElement = eb;
        EmitAtom(pb);
      }
      if (!offset) {
        EmitBond(pa, pb);
      } else {
        if (order <= 3) EmitBond(am, bm);
        EmitBond(ap, bp);
      }
    }
    spaceFillGroup = savedSpaceFill;
  }
  if (g->atomCount == 1) {
    Point3D p = GroupAtoms(g)[0];
    if (InSlab(p)) {
      uint16_t e = ElementOf(own, 0);
      if (byElem) currentColourIndex = elementTable[e].colourIndex;
      currentElement = e;
      // A single atom bonded to other groups was emitted above with space fill off, so it comes
      // again here when space fill is on.
      if (g->bondCount == 0 || spaceFillGroup) {
        uint8_t savedOthers = otherAtomsLikeBonds, savedSpheres = showAtomSpheres;
        otherAtomsLikeBonds = showAtomSpheres = 1;
        EmitAtom(p);
        otherAtomsLikeBonds = savedOthers;
        showAtomSpheres = savedSpheres;
      }
    }
  }
  if (renderTarget == kRenderGL && g->colourSideChain != g->colourBackbone) SetGroupColourGL(g->colourSideChain);
  bool labels = renderTarget == kRenderGL || (renderTarget == kRenderCapture && captureAs == kRenderGL);
  if (labels && (liveRotationLabels || !mouseDragging) && (g->flags & kGroupLabelShown) && labelKind == 1 &&
      g->atomCount > 0 && !PointMissing(GroupAtoms(g)[0])) {
    char text[16];
    // The precisions cap the text at 12 characters plus the terminator, within the 16 bytes.
    snprintf(text, sizeof text, "%.4s%.8s", g->name, g->number);
    RGBColor colour = labelColour;
    // Label colour 0 means the group has none of its own and keeps the general one.
    if (g->colourLabel != 0) Index2Color(g->colourLabel, &colour);
    Point3D p = GroupAtoms(g)[0];
    if (renderTarget == kRenderCapture)
      CaptureLabel(p, text, colour);
    else
      DrawTextGL(p.x, p.y, p.z, text, colour);
  }
}
