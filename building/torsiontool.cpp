// Side-chain torsion edit: the copy that Discard puts back, the rotations the
// drags and arrows apply, and the status line.  The pick tool is the shell's
// (shell/tools/torsiontool.cpp).
#include "building/torsiontool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "building/backbone.h"
#include "model/frames.h"
#include "building/mutation.h"
#include "Events.h"
#include "model/geometry.h"
#include "model/atomchange.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "model/notices.h"

// Turns atoms of one group about a bond or a free axis, and keeps what is needed to undo it. A
// residue edit opens with StartTorsionEdit, which makes the saved copy; with torsionHetEdit set,
// PrepareHetTorsion must have filled the copy and the atom mask beforehand. The rotation functions
// share TurnAtoms, which moves the table's hydrogens along with the heavy atoms.
// RestoreTorsionEdit puts the copy back and AcceptTorsionEdit keeps the new positions; both finish
// in EndTorsionTool, which frees the buffers. The globals below and the torsionLayer and
// torsionGroup selection carry the state between these calls.
uint8_t torsionHetEdit;
uint16_t torsionHetFrom, torsionHetTo;
uint16_t torsionChiCount;
// 999 stands for no digit key held; it exceeds every chi count, so the range test in
// ShowCurrentTorsion rejects it.
uint16_t torsionChi = 999;
// Allocated with malloc, one point per atom. Its frame depends on the edit: offsets from atom 1
// for a residue, file-frame coordinates for a het edit, so it must be read back under the same
// torsionHetEdit value.
Point3D *torsionSavedPoints;
// One byte per atom of the group given to PrepareHetTorsion, nonzero for atoms on the turning side
// of the bond.
uint8_t *torsionAtomMask;
// Nonzero makes RestoreTorsionEdit turn phi and psi back before it rebuilds the side chain.
uint8_t torsionBackboneChanged;
// In degrees, as they were when the edit opened.
double torsionSavedPhi, torsionSavedPsi;

constexpr uint32_t kRedrawView = 0x1, kRedrawTorsionLine = 0x200;
// The tool window's prompt and message lines (the shell's kRedrawPrompt).
constexpr uint32_t kRedrawPromptLines = 0x800;
constexpr char kDegreeSign = char(0xA1);  // Mac Roman

Group *GroupAt(short layer, uint16_t group) {
  if (layer < 0 || layer > lastLayerIndex) return nullptr;
  Layer &L = layerTable[layer];
  if (!L.groups || group >= L.groupCount) return nullptr;
  return L.groups[group];
}

uint16_t ChiCountForCode(uint8_t code) {
  switch (code) {
    case 'C': case 'S': case 'T': case 'V': return 1;
    case 'E': case 'M': case 'Q': return 3;
    case 'K': return 4;
    case 'R': return 5;
    case 'G': case 'J': case 'O': case 'P': case 'U': case 'X': return 0;
    // The letters left between C and Y are D, F, H, I, L, N, W and Y, with two each. A, B, Z and
    // lower-case codes fall outside the range and get 0.
    default: return (code < 'C' || code >= 'Z') ? 0 : 2;
  }
}

void ChiBond(uint16_t chi, uint16_t *from, uint16_t *to) {
  static const uint16_t bonds[5][2] = {{1, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}};
  // A chi outside 1 to 5 falls back to the first bond, atoms 1 and 4.
  int i = (chi >= 1 && chi <= 5) ? chi - 1 : 0;
  *from = bonds[i][0];
  *to = bonds[i][1];
}

bool ChiAtoms(short layer, uint16_t group, uint16_t chi, uint16_t atoms[4]) {
  static const uint16_t shown[5][4] = {{0, 1, 4, 5}, {1, 4, 5, 6}, {4, 5, 6, 7}, {5, 6, 7, 8}, {6, 7, 8, 9}};
  Group *g = GroupAt(layer, group);
  if (!g || chi < 1 || chi > ChiCountForCode(g->code)) return false;
  memcpy(atoms, shown[chi - 1], sizeof shown[0]);
  if (chi == 2 && g->code == 'I') atoms[3] = 7;  // Ile chi2 runs to CD1
  // A truncated side chain is refused here: a Lys with 7 atoms passes for chi 2 (highest index 6)
  // but not for chi 3, which needs atom 7. atoms has already been written by then, so it means
  // nothing after false.
  for (int i = 0; i < 4; i++)
    if (atoms[i] >= g->atomCount) return false;
  return true;
}

// Turns the heavy atoms i of the group with turn(i) about pivot -> toward by
// angle, and the hydrogens of the table bonded to one of them or to the atom
// the axis ends on (they turn about it too); a zero-length axis turns
// nothing.  The energy set-up places the hydrogens afresh (and chooses the
// histidines' tautomers again).
template <typename Pred>
static bool TurnAtoms(short layer, uint16_t group, Point3D pivot, Point3D toward, int axisEnd, double angle,
                      Pred turn) {
  Point3D u{toward.x - pivot.x, toward.y - pivot.y, toward.z - pivot.z};
  double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  // Written as a negation so that a NaN length is refused too.
  if (!(len > 1e-9) || IsMissing(pivot) || IsMissing(toward)) return false;
  u = Point3D{u.x / len, u.y / len, u.z / len};
  double c = std::cos(angle), s = std::sin(angle);
  auto turnPoint = [&](Point3D &p) {
    // A missing point must keep its marker value; turning it would yield ordinary-looking
    // coordinates that no longer test as missing.
    if (IsMissing(p)) return;
    Point3D r = TurnAboutAxis(Point3D{p.x - pivot.x, p.y - pivot.y, p.z - pivot.z}, u, c, s);
    p = Point3D{r.x + pivot.x, r.y + pivot.y, r.z + pivot.z};
  };
  Layer &L = layerTable[layer];
  Group *g = L.groups[group];
  Point3D *atoms = GroupAtoms(g);
  for (int i = 0; i < g->atomCount; i++)
    if (turn(i)) turnPoint(atoms[i]);
  for (uint16_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) {
    HydrogenEntry &e = L.hydrogens[h];
    // The atom the axis ends on stays in place, but its hydrogens do not: turning chi 1 about
    // atoms 1 and 4 also moves those bonded to atom 4. An axisEnd of -1 adds no such atom.
    if (e.group == group && e.parentAtom < g->atomCount && (turn(e.parentAtom) || e.parentAtom == axisEnd))
      turnPoint(e.position);
  }
  // Reached only after a real turn, so a refused axis leaves both flags as they were.
  L.flags |= kLayerHydrogensStale | kLayerTopologyStale;
  return true;
}

void RotateAtomsAfter(short layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom, double angle) {
  Group *g = GroupAt(layer, group);
  if (!g || fromAtom >= g->atomCount || toAtom >= g->atomCount) return;
  Point3D *atoms = GroupAtoms(g);
  // Atoms beyond a chi bond normally have higher indices than its end. In Ile, atom 6 branches off
  // before atom 5, so chi 2 may turn only atom 7.
  bool ileChi2 = g->code == 'I' && toAtom == 5;
  TurnAtoms(layer, group, atoms[fromAtom], atoms[toAtom], toAtom, angle,
            [&](int i) { return ileChi2 ? i == 7 : i > toAtom; });
  MarkLayerModified(layer);
  // Turning a Cys moves its sulphur, which can make or break a disulphide.
  if (g->code == 'C') DetectSSBonds(layer);
}

void RotateMaskedAtoms(short layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom, double angle) {
  Group *g = GroupAt(layer, group);
  if (!g || !torsionAtomMask || fromAtom >= g->atomCount || toAtom >= g->atomCount) return;
  Point3D *atoms = GroupAtoms(g);
  // The mask must come from PrepareHetTorsion for this same group, as it is indexed by atom
  // number. toAtom is marked as the seed of the spread but lies on the axis, so it is left out.
  TurnAtoms(layer, group, atoms[fromAtom], atoms[toAtom], toAtom, angle,
            [&](int i) { return torsionAtomMask[i] != 0 && i != toAtom; });
}

void RotateGroupAboutAxis(short layer, uint16_t group, Point3D p, Point3D q, double angle) {
  Group *g = GroupAt(layer, group);
  if (!g) return;
  TurnAtoms(layer, group, p, q, -1, angle, [](int) { return true; });
  if (g->code == 'C') DetectSSBonds(layer);
}

static void FreeTorsionBuffers() {
  // The pointers are nulled as well: RestoreTorsionEdit and RotateMaskedAtoms test them to learn
  // whether an edit has its data, and a second call then does nothing.
  free(torsionSavedPoints);
  torsionSavedPoints = nullptr;
  free(torsionAtomMask);
  torsionAtomMask = nullptr;
}

void EndTorsionTool() {
  FreeTorsionBuffers();
  torsionToolActive = 0;
}

// The layer's file frame: p_file = R^-1 (p - shift), and back.
static Point3D ToFileFrame(const Layer &L, Point3D p) {
  const double(*m)[3] = L.orientationInverse.m;
  Point3D d{p.x - L.orientationShift.x, p.y - L.orientationShift.y, p.z - L.orientationShift.z};
  return Point3D{m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                 m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}
static Point3D FromFileFrame(const Layer &L, Point3D p) {
  // Rotation first and shift last, the reverse order of ToFileFrame.
  const double(*m)[3] = L.orientation.m;
  return Point3D{m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + L.orientationShift.x,
                 m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + L.orientationShift.y,
                 m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + L.orientationShift.z};
}

// Returns 0 with the copy and mask ready, or 1 on a bad index or lack of memory. Buffers of an
// earlier edit are freed once the indices have passed.
short PrepareHetTorsion(short layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom) {
  Group *g = GroupAt(layer, group);
  if (!g || fromAtom >= g->atomCount || toAtom >= g->atomCount) return 1;
  FreeTorsionBuffers();
  torsionSavedPoints = static_cast<Point3D *>(malloc(g->atomCount * sizeof(Point3D)));
  torsionAtomMask = static_cast<uint8_t *>(calloc(g->atomCount, 1));
  if (!torsionSavedPoints || !torsionAtomMask) {
    ShowMessage("not enough memory for temp. storage", false);
    FreeTorsionBuffers();
    return 1;
  }
  torsionAtomMask[toAtom] = 1;
  // The copy is kept in the file frame so that view moves during the edit do
  // not matter; only the group itself is converted.
  UpdateLayerMatrix(layer);
  const Layer &L = layerTable[layer];
  for (int i = 0; i < g->atomCount; i++) torsionSavedPoints[i] = ToFileFrame(L, GroupAtoms(g)[i]);
  // Spread the mark over the group's own bonds, never through fromAtom.
  bool grew = true;
  // Bonds come in no particular order, so the list is swept until a pass adds nothing. Each
  // growing pass marks at least one more atom, which bounds the loop.
  while (grew) {
    grew = false;
    for (int b = 0; b < g->bondCount; b++) {
      const BondEntry &e = g->bonds[b];
      if (e.partnerGroup != group || e.atom >= g->atomCount || e.partnerAtom >= g->atomCount) continue;
      uint16_t a = e.atom, c = e.partnerAtom;
      // With bonds 0-1, 1-2, 2-3 and 1-4, from 1 to 2, the mark spreads from 2 to 3; atoms 0 and 4
      // hang on atom 1 and stay unmarked.
      if (a == fromAtom || c == fromAtom) continue;
      if (torsionAtomMask[a] != torsionAtomMask[c]) {
        torsionAtomMask[a] = torsionAtomMask[c] = 1;
        grew = true;
      }
    }
  }
  return 0;
}

void StartTorsionEdit() {
  Group *g = GroupAt(torsionLayer, torsionGroup);
  if (!g) return;
  Point3D *saved = nullptr;
  if (!torsionHetEdit) {
    // No edit may open without the copy Discard needs.
    saved = static_cast<Point3D *>(malloc(g->atomCount * sizeof(Point3D)));
    if (!saved) {
      ShowMessage("not enough memory for temp. storage", false);
      return;
    }
  }
  torsionChiCount = torsionHetEdit ? 1 : ChiCountForCode(g->code);
  torsionToolActive = 1;
  torsionBackboneChanged = 0;
  DropGroupHBondsAndHydrogens(torsionLayer, torsionGroup);
  // The het copy already exists, and the code below would replace it with one in the other frame.
  if (torsionHetEdit) return;
  GetPhiPsi(torsionLayer, torsionGroup, &torsionSavedPhi, &torsionSavedPsi);
  free(torsionSavedPoints);
  torsionSavedPoints = saved;
  const Point3D *atoms = GroupAtoms(g);
  // Offsets from atom 1 (CA) do not change when the view or the chain shifts the residue as a
  // whole; RestoreSideChainOnBackbone later fits them to the backbone.
  for (int i = 0; i < g->atomCount; i++)
    torsionSavedPoints[i] = Point3D{atoms[i].x - atoms[1].x, atoms[i].y - atoms[1].y, atoms[i].z - atoms[1].z};
}

void RestoreTorsionEdit() {
  Group *g = GroupAt(torsionLayer, torsionGroup);
  Layer *L = g ? &layerTable[torsionLayer] : nullptr;
  if (g && torsionSavedPoints && torsionHetEdit) {
    // The layer may have been turned since the copy was made, so the matrix is refreshed before
    // the points are brought back from the file frame.
    UpdateLayerMatrix(torsionLayer);
    for (int i = 0; i < g->atomCount; i++) GroupAtoms(g)[i] = FromFileFrame(*L, torsionSavedPoints[i]);
    EndTorsionChange(torsionLayer, &torsionGroup, 1, kSideChainTurned, kPositionsRestored);
    long hb = 0, contacts = 0;
    EvaluateGroupContacts(torsionLayer, torsionGroup, true, &hb, &contacts);
  } else if (g && torsionSavedPoints) {
    if (torsionBackboneChanged) {
      double phi, psi;
      GetPhiPsi(torsionLayer, torsionGroup, &phi, &psi);
      // Current minus saved, in radians: a phi of -45 saved as -60 gives 15 degrees, about 0.262.
      double dPhi = DegToRad(phi - torsionSavedPhi), dPsi = DegToRad(psi - torsionSavedPsi);
      if (moveCTermPart) {
        RotatePhiCTerm(torsionLayer, torsionGroup, dPhi);
        RotatePsiCTerm(torsionLayer, torsionGroup, dPsi);
      } else {
        RotatePhiNTerm(torsionLayer, torsionGroup, dPhi);
        RotatePsiNTerm(torsionLayer, torsionGroup, dPsi);
      }
      EndTorsionChange(torsionLayer, &torsionGroup, 1, kBackboneTurned, kPositionsRestored);
    }
    // Must follow the phi and psi rotations, since the side chain is placed on the backbone as it
    // stands now.
    RestoreSideChainOnBackbone(g, torsionSavedPoints, g->atomCount);
    EndTorsionChange(torsionLayer, &torsionGroup, 1, kSideChainTurned, kPositionsRestored);
    if (g->flags & kGroupPolar) {
      long hb = 0, contacts = 0;
      EvaluateGroupContacts(torsionLayer, torsionGroup, true, &hb, &contacts);
    }
  }
  // Runs even when the group no longer exists, so the tool closes and its buffers are freed either
  // way.
  EndTorsionTool();
  redrawFlags |= kRedrawView | kRedrawTorsionLine;
}

void AcceptTorsionEdit() {
  Group *g = GroupAt(torsionLayer, torsionGroup);
  if (g) {
    Layer &L = layerTable[torsionLayer];
    L.flags &= ~uint32_t(kLayerTemplateLib);
    AtomRecord *recs = L.atomRecords[torsionGroup];
    if (torsionHetEdit) {
      for (int i = 0; i < g->atomCount; i++) recs[i].bFactor = kNoBFactor;
    } else {
      // Atoms 0 to 3 are the backbone and keep their B-factors; a het group has no such split, so
      // above it is marked whole.
      for (int i = 4; i < g->atomCount; i++) recs[i].bFactor = kNoBFactor;
      g->flags |= kGroupRebuiltSideChain;
      reconstructedGroupsPresent = 1;
      long swaps = 0;
      FixSymmetricAtomNames(torsionLayer, torsionGroup, &swaps);
      // Swapped names put atoms at other indices, so the change is reported and the contacts
      // evaluated again; without a swap nothing has moved here.
      if (swaps) {
        EndTorsionChange(torsionLayer, &torsionGroup, 1, kSideChainTurned);
        long hb = 0, contacts = 0;
        EvaluateGroupContacts(torsionLayer, torsionGroup, true, &hb, &contacts);
      }
    }
  }
  EndTorsionTool();
}

void ShowCurrentTorsion() {
  if (!torsionToolActive) return;
  KeyMap keys;
  GetKeys(keys);
  static const uint8_t digitKeyCodes[5] = {18, 19, 20, 21, 23};  // 1 to 5
  torsionChi = 999;
  for (int i = 0; i < 5; i++) {
    uint8_t k = digitKeyCodes[i];
    // The key map holds one bit per key code, 32 to a word: code 18 is bit 18 of word 0. The loop
    // stops at the first hit, so the lowest digit wins when several are held.
    if (keys[k / 32] & (1u << (k % 32))) {
      torsionChi = uint16_t(i + 1);
      break;
    }
  }
  uint16_t atoms[4];
  // No digit held, a chi the residue lacks, a het edit or a missing atom all clear both lines, so
  // an old angle does not linger.
  if (torsionChi > torsionChiCount || torsionHetEdit ||
      !ChiAtoms(torsionLayer, torsionGroup, torsionChi, atoms)) {
    messageLine[0] = 0;
    promptText[0] = 0;
    redrawFlags |= kRedrawPromptLines;
    return;
  }
  const Point3D *p = GroupAtoms(layerTable[torsionLayer].groups[torsionGroup]);
  char line[256] = "torsion: ";
  AppendReal(line, DihedralAngle(p[atoms[0]], p[atoms[1]], p[atoms[2]], p[atoms[3]]));
  size_t len = strlen(line);
  snprintf(line + len, sizeof line - len, " %c", kDegreeSign);
  snprintf(messageLine, sizeof messageLine, "%s", line);
  redrawFlags |= kRedrawPromptLines;
}
