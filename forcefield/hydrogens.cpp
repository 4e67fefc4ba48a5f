// Force-field hydrogens: placement from the topologies, the H-bond score
// that chooses between alternative positions, and the layer's hydrogen table.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"

namespace {

// Side-chain hydrogens by parent atom, in table order (the names follow the
// same order in the group's hydrogen records).
struct SideHydrogens {
  // One-letter residue code, compared with the group's code.
  char code;
  // How many entries of parents are in use; the rest are zero and must not be read.
  uint8_t count;
  // Atom index of the parent of each hydrogen. An index repeats when one atom carries several, as
  // atom 8 of lysine does three times.
  uint8_t parents[6];
};
// Entry k belongs to the record k + 1 places after the amide hydrogen. RestoreHydrogenPosition has
// the same parents written out in its switch, so a change here must be made there too. Residues
// not listed have no side-chain entries.
const SideHydrogens kSideHydrogens[] = {
    {'C', 1, {5}},          {'S', 1, {5}},          {'T', 1, {5}},
    {'H', 1, {6}},          {'K', 3, {8, 8, 8}},    {'N', 2, {7, 7}},
    {'Q', 2, {8, 8}},       {'R', 5, {7, 9, 9, 10, 10}},
    {'F', 5, {6, 7, 8, 9, 10}}, {'Y', 5, {6, 7, 8, 9, 11}}, {'W', 6, {6, 8, 10, 11, 12, 13}},
};

// Null means no side-chain hydrogens. A cysteine with either flag set has none, although the table
// has a row for it.
const SideHydrogens *SideTable(const Group *g) {
  if (g->code == 'C' && (g->flags & (kGroupDisulfide | kGroupForceField1))) return nullptr;
  for (const SideHydrogens &s : kSideHydrogens)
    if (s.code == char(g->code)) return &s;
  return nullptr;
}

// Histidine has one side-chain hydrogen in either form, but the form whose name ends in B carries
// it on atom 9 instead of 6. Its slot in the group stays the same.
uint8_t SideParent(const Group *g, const SideHydrogens *s, int k) {
  if (g->code == 'H' && g->name[3] == 'B') return 9;
  return s->parents[k];
}

// Proline has no amide hydrogen. The upper limit on the code leaves out the groups with codes from
// 'Z' on, and the pseudo groups at the chain ends carry no table entries of their own.
bool HasEntries(const Group *g) {
  return g->code != 'P' && g->code != 'X' && g->code < 'Z' &&
         !(g->flags & (kGroupNTermPseudo | kGroupCTermPseudo));
}

// Rounding can take the cosine slightly past 1; the max then gives a sine of 0 and not the root of
// a negative number. A cosine of -0.5 gives 120 degrees.
double AngleFromCos(double c) { return RadToDeg(std::atan2(std::sqrt(std::max(0.0, 1 - c * c)), c)); }


// Better of two trial points (the first on a tie).
Point3D Better(short layer, uint16_t group, Point3D donor, Point3D a, Point3D b, bool allAtoms) {
  return ScoreHydrogenPosition(layer, group, donor, b, allAtoms) >
                 ScoreHydrogenPosition(layer, group, donor, a, allAtoms)
             ? b
             : a;
}

// A hydrogen on a planar atom a bonded to p1 and p2: in their plane, on
// the far side, with the ideal angles scaled so that the three angles at a
// sum to 360 degrees.  Missing when the atoms are missing or collinear.
Point3D PlaceInPlane(Point3D a, Point3D p1, Point3D p2, double length, double angle1, double angle2) {
  if (IsMissing(a) || IsMissing(p1) || IsMissing(p2) || angle1 + angle2 <= 0) return MissingPoint();
  Point3D u = Sub(p1, a), v = Sub(p2, a);
  double lu = std::sqrt(Dot(u, u));
  if (lu == 0) return MissingPoint();
  Point3D e1 = Scale(u, 1 / lu);
  // What is left of v after its part along e1 is removed points to p2's side of the line. A length
  // near zero means that the three atoms are collinear and span no plane.
  Point3D w = Sub(v, Scale(e1, Dot(v, e1)));
  double lw = std::sqrt(Dot(w, w));
  if (lw < 1e-9) return MissingPoint();
  Point3D e2 = Scale(w, 1 / lw);
  double gamma = BondAngle(p1, a, p2);
  // With p1-a-p2 at 110 degrees and both ideal angles 120, t is 120 * 250 / 240 = 125, and 110 +
  // 125 + 125 makes 360.
  double t = DegToRad(angle1 * (360 - gamma) / (angle1 + angle2));
  // The negative sine turns away from p2, which lies on the positive e2 side.
  return Add(a, Scale(Add(Scale(e1, std::cos(t)), Scale(e2, -std::sin(t))), length));
}

}  // namespace

// Finds the two points at the given length from a that make angle1 with a->b and angle2 with a->c.
// Returns 0 with both set. On failure it returns 1, with missing points when an atom is missing,
// or with kNoSolution in x alone when no such point exists.
short PlaceByTwoAnglesBoth(Point3D *first, Point3D *second, Point3D a, Point3D b, Point3D c,
                           double length, double angle1, double angle2) {
  if (IsMissing(a.x) || IsMissing(b.x) || IsMissing(c.x)) {
    *first = *second = MissingPoint();
    return 1;
  }
  // Solved in the frame of the three atoms (e1 along a->b, e2 in the plane
  // towards c, e3 their normal), so the result does not depend on how the
  // layer is oriented.
  Point3D u = Sub(b, a), v = Sub(c, a);
  double lu = std::sqrt(Dot(u, u)), lv = std::sqrt(Dot(v, v));
  double c1 = std::cos(DegToRad(angle1)), c2 = std::cos(DegToRad(angle2));
  Point3D e1 = lu > 0 ? Scale(u, 1 / lu) : Point3D{0, 0, 0};
  Point3D w = lv > 0 ? Scale(v, 1 / lv) : Point3D{0, 0, 0};
  Point3D p = Sub(w, Scale(e1, Dot(w, e1)));
  double lp = std::sqrt(Dot(p, p));
  // Starts negative, so that coincident or collinear atoms, which skip the block below, end in the
  // no-solution branch too.
  double disc = -1, dx = 0, dy = 0;
  Point3D e2 = {0, 0, 0}, e3 = {0, 0, 0};
  if (lu > 0 && lv > 0 && lp > 1e-9) {
    e2 = Scale(p, 1 / lp);
    e3 = Cross(e1, e2);
    // w has unit length, so these are the cosine and sine of the angle b-a-c.
    double cg = Dot(w, e1), sg = lp;
    dx = c1;
    // Follows from requiring that the direction's component along w is c2. With all three angles
    // tetrahedral (cosine -1/3), dx is -0.333, dy is -0.471 and disc is 0.667.
    dy = (c2 - cg * c1) / sg;
    disc = 1 - dx * dx - dy * dy;
  }
  if (disc < 0) {
    first->x = kNoSolution;
    second->x = kNoSolution;
    return 1;
  }
  // The two solutions mirror each other in the plane of a, b and c. Exchanging b and c together
  // with their angles turns e3 round and so swaps first and second.
  double dz = std::sqrt(disc);
  Point3D in = Add(Scale(e1, dx), Scale(e2, dy));
  *first = Add(a, Scale(Add(in, Scale(e3, dz)), length));
  *second = Add(a, Scale(Add(in, Scale(e3, -dz)), length));
  return 0;
}

// Sums over the atoms of all other groups, higher being better. Acceptors at a good distance and
// angle add to the score, and ones too close take from it. With allAtoms set, other atoms that
// crowd the hydrogen also count against it.
double ScoreHydrogenPosition(short layer, uint16_t group, Point3D donor, Point3D hydrogen, bool allAtoms) {
  const Layer &L = layerTable[layer];
  double s = 0;
  if (IsMissing(hydrogen)) return s;
  double minD2 = hbondMinDistH * hbondMinDistH, coreD2 = hbondMaxDistH * hbondMaxDistH;
  double outer = hbondMaxDistH + hbondDistToleranceH, outerD2 = outer * outer;
  for (int gi = 0; gi < L.groupCount; gi++) {
    if (gi == group) continue;
    const Group *g = L.groups[gi];
    if (!g) continue;
    const Point3D *p = GroupAtoms(g);
    // Residues whose first atom is missing or more than 15 angstroms away are skipped to save
    // time. Groups with codes above 'Y' are tested in full whatever their distance.
    if (g->code <= 'Y' && g->atomCount > 0 && (IsMissing(p[0]) || SquaredDistance(p[0], hydrogen) > 225)) continue;
    // Unless allAtoms is set, a group without the polar flag offers its first four atoms, the
    // backbone, and no more.
    int n = (allAtoms || (g->flags & kGroupPolar)) ? g->atomCount : std::min<int>(4, g->atomCount);
    for (int a = 0; a < n; a++) {
      if (IsMissing(p[a])) continue;
      double d2 = SquaredDistance(p[a], hydrogen);
      if (L.atomRecords[gi][a].hbondClass & kAcceptor) {
        if (d2 > outerD2) continue;
        if (d2 < minD2) {
          s -= 0.5;
        } else if (BondAngle(donor, hydrogen, p[a]) >= hbondMinAngleH) {
          // Full weight up to the maximum distance, 1.0 in the tolerance zone beyond it. An
          // acceptor at too small an angle adds nothing.
          s += d2 <= coreD2 ? 1.5 : 1.0;
        }
      } else if (allAtoms && d2 < 5.29) {
        // 5.29 is 2.3 squared. One such contact outweighs a full hydrogen bond: 1.5 - 3.0 = -1.5.
        s -= 3.0;
      }
    }
  }
  return s;
}

// Marks the group's force-field hydrogens as missing, so that a position PlaceHydrogens does not
// set cannot remain from an earlier run.
void ClearGroupHydrogens(short layer, uint16_t group) {
  Group *g = layerTable[layer].groups[group];
  if (!g || !HasEntries(g)) return;
  Point3D *p = GroupAtoms(g);
  int room = g->atomCount + g->hydrogenSlots;
  for (int r = 0; r < kResidueCount; r++)
    if (residueTable[r].code == char(g->code)) room = std::max(room, g->atomCount + residueTable[r].hydrogenCount);
  auto clear = [&](int from, int to) {
    for (int i = from; i <= to; i++)
      if (i < room) p[i] = MissingPoint();
  };
  clear(AmideIndex(g), AmideIndex(g));
  // The ranges start right after the amide hydrogen, which follows the last atom. Cysteine has
  // atoms 0 to 5, the amide at 6 and its side-chain hydrogen at 7; phenylalanine and arginine have
  // eleven atoms each and share a range.
  switch (g->code) {
    case 'C': case 'S': clear(7, 7); break;
    case 'T': clear(8, 8); break;
    case 'H': clear(11, 11); break;
    case 'N': clear(9, 10); break;
    case 'Q': clear(10, 11); break;
    case 'K': clear(10, 12); break;
    case 'F': case 'R': clear(12, 16); break;
    case 'Y': clear(13, 16); break;  // the hydroxyl hydrogen keeps its place
    case 'W': clear(15, 20); break;
    default: break;
  }
}

// Must agree with the number of entries AddGroupHydrogenEntries appends, since the table is sized
// from it.
static int EntryCount(const Group *g) {
  if (!HasEntries(g)) return 0;
  const SideHydrogens *s = SideTable(g);
  return 1 + (s ? s->count : 0);
}

// Appends the amide entry and then the side-chain ones, moving count on. The caller must have
// allocated enough room. An entry is added even when its position is missing.
void AddGroupHydrogenEntries(short layer, uint16_t group, int *count) {
  Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  if (!g || !HasEntries(g)) return;
  const Point3D *p = GroupAtoms(g);
  const AtomRecord *recs = L.atomRecords[group];
  uint16_t h = AmideIndex(g);
  HydrogenEntry &e = L.hydrogens[(*count)++];
  // Parent 0 is the backbone N, which is how RestoreHydrogenPosition recognises an amide entry.
  e = {group, 0, {' ', 'H', ' ', ' '}, p[h]};
  const SideHydrogens *s = SideTable(g);
  for (int k = 0; s && k < s->count; k++) {
    HydrogenEntry &x = L.hydrogens[(*count)++];
    x.group = group;
    x.parentAtom = SideParent(g, s, k);
    memcpy(x.name, recs[h + 1 + k].atomName, 4);
    x.position = p[h + 1 + k];
  }
}

// The reverse of AddGroupHydrogenEntries: finds the slot from residue code and parent atom and
// copies the entry's position into it. An entry that matches no slot is ignored.
void RestoreHydrogenPosition(short layer, uint16_t entry) {
  Layer &L = layerTable[layer];
  const HydrogenEntry &e = L.hydrogens[entry];
  Group *g = L.groups[e.group];
  if (!g) return;
  Point3D *p = GroupAtoms(g);
  int h = AmideIndex(g), to = -1, parent = e.parentAtom;
  // Hydrogens on one parent cannot be told apart by it, so each takes the first slot still empty.
  // This needs the slots cleared beforehand and the entries restored in table order.
  auto missing = [&](int i) { return p[i].x > kMissingThreshold; };
  if (parent == 0) {
    to = h;
  } else {
    switch (g->code) {
      case 'C': case 'S': case 'T': if (parent == 5) to = h + 1; break;
      // Parents 6 to 10 map to the five slots after the amide: 6 gives h + 1, 10 gives h + 5.
      case 'F': if (parent >= 6 && parent <= 10) to = h + parent - 5; break;
      case 'Y':
        if (parent >= 6 && parent <= 9) to = h + parent - 5;
        else if (parent == 11) to = h + 5;
        break;
      case 'W': {
        static const int kParents[6] = {6, 8, 10, 11, 12, 13};
        for (int k = 0; k < 6; k++)
          if (kParents[k] == parent) to = h + 1 + k;
        break;
      }
      // Both histidine forms use the one slot.
      case 'H': if (parent == 6 || parent == 9) to = h + 1; break;
      case 'K':
        if (parent == 8) to = missing(h + 1) ? h + 1 : missing(h + 2) ? h + 2 : h + 3;
        break;
      case 'N': if (parent == 7) to = missing(h + 1) ? h + 1 : h + 2; break;
      case 'Q': if (parent == 8) to = missing(h + 1) ? h + 1 : h + 2; break;
      case 'R':
        if (parent == 7) to = h + 1;
        else if (parent == 9) to = missing(h + 2) ? h + 2 : h + 3;
        else if (parent == 10) to = missing(h + 4) ? h + 4 : h + 5;
        break;
      default: break;
    }
  }
  // Stays inside the group's own atoms and hydrogen slots, whatever the switch gave.
  if (to >= 0 && to < g->atomCount + g->hydrogenSlots) p[to] = e.position;
}

// Goes through the atoms, collects the hydrogens bonded to each from the topology, and places them
// from the angles and torsion of the first one. Needs the topology slot that SetupForceField
// assigns. Returns the number of hydrogens found, including ones whose position could not be
// worked out, and 0 for code 'X'.
uint16_t PlaceHydrogens(short layer, uint16_t group) {
  Layer &L = layerTable[layer];
  Group *g = L.groups[group];
  if (!g || g->topologySlot == kNoSlot) return 0;
  const TopologySlot &s = topologySlots[g->topologySlot];
  const AtomRecord *recs = L.atomRecords[group];
  Point3D *p = GroupAtoms(g);
  int total = g->atomCount + g->hydrogenSlots;
  const Group *prev = group > 0 ? L.groups[group - 1] : nullptr;
  bool afterHHT = Named(prev, "HHT");
  // The previous C counts only across a peptide bond.
  Point3D prevC = MissingPoint();
  if (prev && !afterHHT && prev->atomCount > 2 && (g->flags & kGroupLinkedPrev) && prev->code <= 'Y')
    prevC = GroupAtoms(prev)[2];
  // While this is 0 no earlier atom has had hydrogens, which is how the amide N is recognised
  // below.
  int counted = 0;
  for (int i = 0; i < g->atomCount; i++) {
    int hs[8], nh = 0;
    double length = 0, angles[2] = {0, 0};
    int partners[2] = {-1, -1}, np = 0, torsionRef = -1;
    bool amide = false;
    for (const BondTerm *b = s.bonds; b && b->a != kEndMark; b++) {
      // A non-zero offset points into a neighbouring group, whose atoms are not indexed by p.
      if (b->offsetA || b->offsetB || (b->a != i && b->b != i)) continue;
      if (b->code != 1 && b->code != 2 && b->code != 3 && b->code != 7) continue;
      int h = b->a == i ? b->b : b->a;
      if (h >= total) continue;
      // The array is guarded, but nh goes on counting, so an atom with more than three hydrogens
      // matches no placement case.
      if (nh < 8) hs[nh] = h;
      nh++;
      if (nh > 1) continue;  // the first hydrogen's data places them all
      // Topology lengths are in nanometres: 0.1 becomes 1.0 angstrom.
      length = b->b0 * 10;
      for (const AngleTerm *a = s.angles; a && a->centre != kEndMark && np < 2; a++) {
        if (a->offsetCentre || a->offsetEnd1 || a->offsetEnd2 || a->centre != i) continue;
        int other = a->end1 == h ? a->end2 : a->end2 == h ? a->end1 : -1;
        // The partner is the angle's other end. Hydrogens are passed over, because they may not
        // have a position yet.
        if (other < 0 || other >= total || recs[other].element == 1) continue;
        partners[np] = other;
        angles[np++] = AngleFromCos(a->cosTheta0);
      }
      if (np < 2 && counted == 0) {
        amide = true;
      } else if (np == 1) {
        // Looks for a torsion that runs reference, partner, this atom, hydrogen in that order; the
        // first one with a heavy reference atom is used.
        for (const TorsionTerm *t = s.torsions; t && t->atoms[0] != kEndMark; t++) {
          if (t->offsets[0] || t->offsets[1] || t->offsets[2] || t->offsets[3]) continue;
          if (t->atoms[1] == partners[0] && t->atoms[2] == i && t->atoms[3] == h && t->atoms[0] < total &&
              recs[t->atoms[0]].element != 1) {
            torsionRef = t->atoms[0];
            break;
          }
        }
      }
    }
    if (nh == 0) continue;
    // Added before the position is worked out, so that a failed amide does not make the next atom
    // pass for one.
    counted += nh;
    if (amide) {
      if (nh != 1 || np < 1) continue;
      // After an HHT group there is no previous C, so the hydrogen is set at torsion 0 to the
      // group's own C. In the other case an unlinked group has prevC missing, and its amide
      // hydrogen becomes a missing point.
      if (afterHHT) {
        p[hs[0]] = PlaceAtom(p[i], p[partners[0]], p[2], length, angles[0], 0);
      } else {
        // The peptide N is planar: the hydrogen stays in the C-N-CA plane.
        p[hs[0]] = PlaceInPlane(p[i], p[partners[0]], prevC, length, angles[0], 123);
      }
    } else if (np == 2) {
      if (nh == 1) {
        // One hydrogen between two partners: a planar (sp2) atom in every
        // building block, so it is placed in their plane.
        p[hs[0]] = PlaceInPlane(p[i], p[partners[0]], p[partners[1]], length, angles[0], angles[1]);
      } else if (nh == 2) {
        // Two hydrogens on an atom with two heavy partners take the two mirror solutions. If there
        // are none, the slots hold the failure marks.
        PlaceByTwoAnglesBoth(&p[hs[0]], &p[hs[1]], p[i], p[partners[0]], p[partners[1]], length, angles[0],
                             angles[1]);
      }
    } else if (torsionRef >= 0) {
      Point3D at = p[i], pa = p[partners[0]], ref = p[torsionRef];
      if (nh == 1) {
        // Tries trans and cis to the reference atom and keeps the one that scores better with its
        // surroundings; a tie keeps trans.
        Point3D a = PlaceAtom(at, pa, ref, length, angles[0], 180), b = PlaceAtom(at, pa, ref, length, angles[0], 360);
        p[hs[0]] = Better(layer, group, at, a, b, true);
      } else if (nh == 2) {
        // An NH2 in a plane (Asn, Gln, Arg): the first hydrogen cis to the
        // torsion's reference atom (HD21 trans to OD1, HH11 cis to NE), as
        // structure files name them.
        for (int k = 0; k < nh; k++) p[hs[k]] = PlaceAtom(at, pa, ref, length, angles[0], 180 * k);
      } else if (nh == 3) {
        // Torsions 180, 300 and 420, which is 60: three hydrogens evenly spread, the first trans
        // to the reference.
        for (int k = 0; k < nh; k++) p[hs[k]] = PlaceAtom(at, pa, ref, length, angles[0], 180 + 120 * k);
      }
    }
  }
  return g->code == 'X' ? 0 : uint16_t(counted);
}

// The order matters: terminal groups are added before the topologies are assigned, and every group
// is cleared before one is placed. The table is then sized, filled and marked up to date.
void BuildHydrogenTable(short layer) {
  AddNTerminalHydrogens(layer);
  FreeHBondsAndHydrogens(layer);
  SetupForceField(layer);
  Layer &L = layerTable[layer];
  int sum = 0, entries = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) ClearGroupHydrogens(layer, g);
  for (uint16_t g = 0; g < L.groupCount; g++) sum += PlaceHydrogens(layer, g);
  // With nothing placed the function leaves the stale flag as it is, so the table does not pass
  // for current.
  if (sum == 0) return;
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]) entries += EntryCount(L.groups[g]);
  // Rounded up to the growth step, as every other writer of the table expects.
  size_t room = (size_t(entries) / kHydrogenStep + 1) * kHydrogenStep;
  free(L.hydrogens);
  L.hydrogens = static_cast<HydrogenEntry *>(calloc(room, sizeof(HydrogenEntry)));
  // Set to 0 before the allocation is checked, so that a failure leaves a null table with no
  // entries.
  L.hydrogenCount = 0;
  if (!L.hydrogens) {
    ShowMessage("Cannot Allocate Hydrogen table", false);
    return;
  }
  int count = 0;
  for (uint16_t g = 0; g < L.groupCount; g++) AddGroupHydrogenEntries(layer, g, &count);
  // Set once the entries are filled in, and the stale flag is cleared after that.
  L.hydrogenCount = uint16_t(count);
  L.flags &= ~kLayerHydrogensStale;
}
