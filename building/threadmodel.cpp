// Threading the model onto the reference, and the Magic Fit refinements of
// a raw sequence's alignment.
#include "building/threadmodel.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "building/aligncolumns.h"
#include "building/groupedit.h"
#include "building/rotamers.h"
#include "building/threading.h"
#include "model/atomchange.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/torsions.h"

// Gives a model layer its atoms from a reference layer by matching alignment columns, and shifts
// columns where another placement joins the backbone better. Partner finds the reference group in
// a column; AtomOf and Junction turn such groups into squared C-N distances, with a missing atom
// counting as very far. The refinements edit alignColumn in place, and RefineModelGaps also copies
// backbone atoms so that it can measure the effect of its moves. ThreadModelOnReference works from
// the columns as they stand, so it uses whatever the refinements left. The column searches rely on
// columns that ascend with the group index.
void (*colourByThreadingHook)(short layer);

namespace {

// The same value FindGroupAtColumn returns on failure. No uint16_t groupCount exceeds it, so
// AtomOf answers an unmatched index with a missing point.
constexpr uint16_t kNone = 0xFFFF;
constexpr int kN = 0, kC = 2;
constexpr double kFar = 1e30;  // a junction that cannot be measured

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex; }

// The reference partner of column, searching from group from on.
uint16_t Partner(short ref, int16_t column, uint16_t from = 0) {
  // Must come before the cast to uint16_t: -1 would otherwise be searched for as column 65535.
  if (column < 0) return kNone;
  uint16_t start = from;
  char code;
  return FindGroupAtColumn(ref, uint16_t(column), &start, &code);
}

Point3D AtomOf(short layer, uint16_t group, int atom) {
  if (!Loaded(layer) || group >= layerTable[layer].groupCount) return MissingPoint();
  const Group *g = layerTable[layer].groups[group];
  return IsAminoAcidResidue(g) && atom < g->atomCount ? GroupAtoms(g)[atom] : MissingPoint();
}

// Squared, so limits compared with it are squared too. kFar makes an unmeasurable junction lose to
// a measurable one without a special case in the callers.
double Junction(Point3D n, Point3D c) { return IsMissing(n) || IsMissing(c) ? kFar : SquaredDistance(n, c); }

// A model residue that cannot be placed: hidden and with every atom missing.
void MakeMissing(short layer, uint16_t i) {
  Group *g = layerTable[layer].groups[i];
  AtomRecord *rec = layerTable[layer].atomRecords[i];
  Point3D *a = GroupAtoms(g);
  for (int k = 0; k < g->atomCount; k++) {
    a[k] = MissingPoint();
    if (rec) rec[k].bFactor = 9999;
  }
}

void CopyResidue(Group *g, const Group *r) {
  Point3D *to = GroupAtoms(g);
  const Point3D *from = GroupAtoms(r);
  // A straight copy pairs atoms by index, so it needs the same residue name and at least as many
  // reference atoms as ours.
  if (strncmp(g->name, r->name, 3) == 0 && r->atomCount >= g->atomCount) {
    memcpy(to, from, g->atomCount * sizeof(Point3D));
    return;
  }
  // Another type (or a template residue lacking side-chain atoms): its
  // backbone and our own type's first rotamer on it.
  const int backbone = g->atomCount < 4 ? g->atomCount : 4;
  memcpy(to, from, backbone * sizeof(Point3D));
  // The rotamer is built on the backbone copied just above, so this order matters. If none can be
  // placed, the side chain goes missing instead of staying at its old position, away from the new
  // backbone.
  if (g->code != 'G' && g->atomCount > 4 && PlaceRotamer(g, char(g->code), 0) != 0)
    for (int k = 4; k < g->atomCount; k++) to[k] = MissingPoint();
}

int16_t Column(short layer, uint16_t i) { return layerTable[layer].groups[i]->alignColumn; }
char Chain(short layer, uint16_t i) { return layerTable[layer].groups[i]->chain; }

// Whether the model (or, with others, any layer but the model) has a group at column.
bool ModelHasColumn(short model, int column) {
  uint16_t start = 0;
  char code;
  return column >= 0 && FindGroupAtColumn(model, uint16_t(column), &start, &code) != kNone;
}

bool OtherLayerHasColumn(short model, int column) {
  for (short l = 0; l <= lastLayerIndex; l++)
    if (l != model && ModelHasColumn(l, column)) return true;
  return false;
}

// Moves back by one the amino acids of the chosen layers from column on.
void CloseColumn(int column, bool rawLayers) {
  for (short l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    // Raw-sequence layers and the others are closed in separate calls; this is what lets the model
    // shift against the reference.
    if (((L.flags & kLayerRawSequence) != 0) != rawLayers) continue;
    for (uint16_t i = 0; i < L.groupCount; i++) {
      Group *g = L.groups[i];
      if (IsAlignAmino(g) && g->alignColumn >= column) g->alignColumn--;
    }
    if (L.alignLength) L.alignLength--;
  }
}

// Pushes the model run first..last (group indices) against the left
// neighbour (starting at column e + 1) or the right one (ending at c - 1),
// whichever the reference backbone joins better.
void PushRun(short ref, short model, uint16_t first, uint16_t last, int e, int c) {
  // rl and rr are the reference residues at the two ends of the free stretch, columns e + 1 and c
  // - 1.
  const uint16_t rl = Partner(ref, int16_t(e + 1)), rr = Partner(ref, int16_t(c - 1));
  if (rl == kNone && rr == kNone) return;
  bool left = rr == kNone;
  if (rl != kNone && rr != kNone) {
    // For a single residue, j1 is the break left after it when it sits at rl, and j2 the break
    // before it when it sits at rr. A tie goes to the right.
    const double j1 = Junction(AtomOf(ref, uint16_t(rr + 1), kN), AtomOf(ref, rl, kC));
    const double j2 = rl == 0 ? kFar : Junction(AtomOf(ref, rr, kN), AtomOf(ref, uint16_t(rl - 1), kC));
    left = j1 < j2;
  }
  // With e = 10, c = 14 and a single residue at 12, left gives 11 - 12 = -1 (column 11) and right
  // gives 13 - 12 = +1 (column 13). One shift for the whole run keeps its inner spacing.
  const int shift = left ? e + 1 - Column(model, first) : c - 1 - Column(model, last);
  for (uint16_t i = first; i <= last; i++) layerTable[model].groups[i]->alignColumn = int16_t(Column(model, i) + shift);
}

}  // namespace

uint16_t FindGroupAtColumn(short layer, uint16_t column, uint16_t *start, char *code) {
  if (!Loaded(layer)) return kNone;
  const Layer &L = layerTable[layer];
  for (uint16_t i = *start; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    // A hetero group or water between chains has no column: it does not end the search.
    if (g->alignColumn < 0) continue;
    const uint16_t c = uint16_t(g->alignColumn);
    // Stopping here needs ascending columns: with columns 3, 4, -1, 7 a search for 5 passes the -1
    // and ends at 7. *start and *code are then left untouched.
    if (c > column) return kNone;
    if (c == column) {
      *start = i;
      *code = IsTerminalPseudo(g) ? 'c' : char(g->code);
      return i;
    }
  }
  return kNone;
}

void ClearUnmatchedModelResidues(short ref, short model) {
  if (!Loaded(ref) || !Loaded(model)) return;
  const Layer &R = layerTable[ref];
  Layer &M = layerTable[model];
  for (uint16_t i = 0; i < M.groupCount; i++) {
    const int16_t column = M.groups[i]->alignColumn;
    const Group *partner = nullptr;
    // Scans the whole reference and takes the first group with an equal column, so unlike
    // FindGroupAtColumn it does not depend on column order.
    for (uint16_t k = 0; k < R.groupCount && !partner; k++)
      if (R.groups[k]->alignColumn == column) partner = R.groups[k];
    if (!partner || !IsAminoAcidResidue(partner)) MakeMissing(model, i);
  }
}

void CopyBackboneFromReference(short ref, short model) {
  if (!Loaded(ref) || !Loaded(model)) return;
  Layer &M = layerTable[model];
  // The search resumes at the last partner found, which makes this one walk along both layers;
  // model columns that ran backwards would miss their partners. A failed search leaves it where it
  // was.
  uint16_t from = 0;
  for (uint16_t i = 0; i < M.groupCount; i++) {
    Group *g = M.groups[i];
    const uint16_t r = Partner(ref, g->alignColumn, from);
    if (r == kNone) continue;
    from = r;
    const Group *p = layerTable[ref].groups[r];
    if (!IsAminoAcidResidue(p) || !IsAminoAcidResidue(g) || p->atomCount < 3 || g->atomCount < 3) continue;
    // Only the first three atoms move. The rest of the residue stays behind until the model is
    // threaded.
    memcpy(GroupAtoms(g), GroupAtoms(p), 3 * sizeof(Point3D));
  }
}

void ThreadModelOnReference(short ref, short model) {
  if (!Loaded(ref) || !Loaded(model) || ref == model) return;
  RemoveHydrogens(model, model, false);
  Layer &M = layerTable[model];
  // Threading builds the model's atoms: an edit, as every command that moves
  // atoms is, once any lands elsewhere than it was.
  std::vector<Point3D> before;
  // Taken after the hydrogens are removed, so that the comparison at the end meets the same atoms
  // in the same order.
  for (uint16_t i = 0; i < M.groupCount; i++)
    before.insert(before.end(), GroupAtoms(M.groups[i]), GroupAtoms(M.groups[i]) + M.groups[i]->atomCount);
  for (uint16_t i = 0; i < M.groupCount; i++) {
    Group *g = M.groups[i];
    if (g->flags & kGroupLocked) continue;
    const uint16_t r = Partner(ref, g->alignColumn);
    const Group *p = r == kNone ? nullptr : layerTable[ref].groups[r];
    if (!p || !IsAminoAcidResidue(p) || !IsAminoAcidResidue(g)) {
      g->flags &= ~uint32_t(kGroupShown);
      continue;
    }
    CopyResidue(g, p);
    g->flags = (g->flags & ~uint32_t(kGroupShown)) | (p->flags & kGroupShown);
  }
  // Energy and colour come before the unmatched residues are cleared, so those still hold their
  // earlier coordinates at this point.
  if (modelServiceSettings && modelServiceSettings->closeAlignFromMenu) ComputeThreadingEnergy(model, model, 0, 0);
  if (modelServiceSettings && modelServiceSettings->colourByThreading && colourByThreadingHook) {
    colourByThreadingHook(model);
    redrawFlags |= 0x2;
  }
  ClearUnmatchedModelResidues(ref, model);
  // k runs through the flat copy in step with the groups and atoms. The comparison is bytewise, so
  // an atom missing before and after counts as unmoved; if nothing moved, kPositionsRestored is
  // added to the change report.
  size_t k = 0;
  bool moved = false;
  for (uint16_t i = 0; i < M.groupCount && !moved; i++)
    for (uint16_t a = 0; a < M.groups[i]->atomCount && !moved; a++, k++)
      moved = k >= before.size() || memcmp(&before[k], &GroupAtoms(M.groups[i])[a], sizeof(Point3D)) != 0;
  EndLayerAtomChange(model, kAtomsMoved | kAtomSetChanged | (moved ? 0u : uint32_t(kPositionsRestored)));
  redrawFlags |= 0x1 | 0x4;
}

void RelocateSingleInsertions(short ref, short model) {
  if (!Loaded(ref) || !Loaded(model) || ref == model) return;
  const Layer &R = layerTable[ref];
  if (R.groupCount <= 8) return;
  uint16_t previous = 2;
  for (uint16_t k = 4; int(k) <= int(R.groupCount) - 5; k++) {
    // Column c + 1 must be empty in the other layers as well, since closing it would push a
    // residue there onto column c.
    const int c = Column(ref, previous), kc = Column(ref, k);
    // Only a gap inside one chain of the reference.
    if (c >= 0 && kc == c + 2 && Chain(ref, k) == Chain(ref, previous) && !OtherLayerHasColumn(model, c + 1)) {
      int x = -1;
      // Free model columns after the gap are tried before those in front of it, nearest first on
      // each side.
      for (int at : {c + 3, c + 4, c + 5, c - 1, c - 2, c - 3})
        if (at >= 0 && !ModelHasColumn(model, at)) {
          x = at;
          break;
        }
      if (x >= 0) {
        // Example: reference columns 10, 12, 13, 14 and model columns 10, 11, 12, 14 give c = 10
        // and x = 13. The model's 14 becomes 13, the reference's 12, 13, 14 become 11, 12, 13, and
        // both layers then fill 10 to 13. Residues beyond both gaps keep their partners.
        CloseColumn(x, true);
        CloseColumn(c + 1, false);
      }
    }
    previous = k;
  }
}

void MoveIsolatedModelResidues(short ref, short model) {
  if (!Loaded(ref) || !Loaded(model) || ref == model) return;
  const int n = layerTable[model].groupCount;
  if (n <= 8) return;
  auto col = [&](int i) { return int(Column(model, uint16_t(i))); };
  auto chain = [&](int i) { return Chain(model, uint16_t(i)); };
  // Passes 1, 2 and 3 handle runs of one, two and three residues. Columns are read afresh for each
  // test, so a residue joined to a neighbour in one pass can be part of a longer run in the next.
  for (int pass = 1; pass <= 3; pass++)
    for (int k = 4; k <= n - 5; k++) {
      const bool oneChain = chain(k) == chain(k - 1) && chain(k) == chain(k + 1);
      if (!oneChain) continue;
      if (pass == 1 && col(k + 1) - col(k) != 1 && col(k) - col(k - 1) != 1)
        PushRun(ref, model, uint16_t(k), uint16_t(k), col(k - 1), col(k + 1));
      else if (pass == 2 && col(k + 1) - col(k) <= 1 && col(k + 2) != col(k + 1) + 1 && col(k) != col(k - 1) + 1)
        PushRun(ref, model, uint16_t(k), uint16_t(k + 1), col(k - 1), col(k + 2));
      else if (pass == 3 && col(k) - col(k - 1) <= 1 && col(k + 1) - col(k) <= 1 && col(k + 2) != col(k + 1) + 1 &&
               col(k - 1) != col(k - 2) + 1)
        PushRun(ref, model, uint16_t(k - 1), uint16_t(k + 1), col(k - 2), col(k + 2));
    }
}

uint16_t RefineModelGaps(short ref, short model) {
  if (!Loaded(ref) || !Loaded(model) || ref == model) return 0;
  // The junction measured below is read from the model's own atoms, so they must first lie on
  // their reference partners; the copy is repeated after each move for the same reason.
  CopyBackboneFromReference(ref, model);
  const int n = layerTable[model].groupCount;
  uint16_t moves = 0;
  // Each move shortens a junction; the cap only guards against a cycle.
  long steps = 0;
  for (int k = 4; k < n - 4 && steps < 100L * n; steps++) {
    Group *prev = layerTable[model].groups[k - 1], *cur = layerTable[model].groups[k];
    const int c0 = prev->alignColumn, c1 = cur->alignColumn, g = c1 - c0 - 1;
    if (c0 < 0 || g <= 0 || prev->chain != cur->chain) {
      k++;
      continue;
    }
    const double d = Junction(AtomOf(model, uint16_t(k), kN), AtomOf(model, uint16_t(k - 1), kC));
    // Squared: a C-N distance of up to 3 angstroms counts as joined, and the gap is left alone.
    if (d <= 9.0) {
      k++;
      continue;
    }
    // A junction whose reference residues do not exist is no option.
    auto option = [&](int nColumn, int cColumn) {
      const uint16_t rn = Partner(ref, int16_t(nColumn)), rc = Partner(ref, int16_t(cColumn));
      return rn == kNone || rc == kNone ? kFar : Junction(AtomOf(ref, rn, kN), AtomOf(ref, rc, kC));
    };
    // Each option is the junction that would remain if the gap moved by one residue. With c0 = 10
    // and c1 = 14, right pairs N at 15 with C at 11, and left pairs N at 13 with C at 9.
    const double right = option(c1 + 1, c0 + 1), left = option(c1 - 1, c0 - 1);
    if (left < right && left < d) {
      // In that example g = 3, so the residue before the gap goes from 10 to 13. The gap now lies
      // one residue earlier, hence the step back of k to test it again.
      prev->alignColumn = int16_t(c0 + g);
      CopyBackboneFromReference(ref, model);
      moves++;
      if (k > 1) k--;
    } else if (right <= left && right < d) {
      // Here the residue after the gap goes from 14 to 11. k stays: the next round finds no gap at
      // k and steps on to the moved one.
      cur->alignColumn = int16_t(c1 - g);
      CopyBackboneFromReference(ref, model);
      moves++;
    } else {
      k++;
    }
  }
  return moves;
}
