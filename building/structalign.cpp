// Structural alignment: seeds are pairs of consecutive residues whose CA
// atoms lie within 2.83 A of two consecutive reference CA atoms; each seed is
// extended both ways while CA atoms stay within 3 A.  The residues left over
// get columns from the gap filling.
#include "building/structalign.h"
#include <vector>
#include "Events.h"
#include "QuickdrawResources.h"
#include "building/aligncolumns.h"
#include "model/layers.h"
#include "model/progressgate.h"
#include "model/notices.h"

namespace {

// Distances are compared as squares, so no root is taken: 8 stands for 2.83 A and 9 for 3 A.
constexpr double kSeedDistance2 = 8.0;
constexpr double kExtendDistance2 = 9.0;
// Larger than both limits, so a pair with a missing CA fails each distance test without a case of
// its own.
constexpr double kFar = 1e30;
constexpr short kProgressStructural = 22;

// Atom 1 of a residue is its CA, hence the need for at least two atoms.
double CADistance2(const Group *a, const Group *b) {
  if (a->atomCount < 2 || b->atomCount < 2) return kFar;
  Point3D p = GroupAtoms(a)[1], q = GroupAtoms(b)[1];
  if (IsMissing(p) || IsMissing(q)) return kFar;
  return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
}

bool Unaligned(const Group *g) { return IsAlignAmino(g) && g->alignColumn == -1; }

// The reference group holding the column of layer group i, -1 when it has
// none or no reference group holds it.
int RefGroupOf(short ref, const Group *g) {
  if (g->alignColumn == -1 || !IsAlignAmino(g)) return -1;
  uint16_t r = FindGroupByColumn(ref, g->alignColumn, 0);
  return r == 0xFFFF ? -1 : int(r);
}

}  // namespace

// Tries each pair of consecutive unaligned layer residues against the stretch of reference its
// aligned neighbours leave open. The two outputs are written only when a seed is found, so the
// caller must not read them after true.
bool FindSeedPair(short ref, short layer, uint16_t *refGroup, uint16_t *layerGroup) {
  const Layer &R = layerTable[ref];
  const Layer &L = layerTable[layer];
  double best = kSeedDistance2;
  bool found = false;
  // Reference group of each aligned layer group, looked up once per call.
  std::vector<int> anchor(L.groupCount);
  for (uint32_t i = 0; i < L.groupCount; i++) anchor[i] = RefGroupOf(ref, L.groups[i]);
  for (int o = 0; o + 1 < int(L.groupCount); o++) {
    // Both residues must still lack a column. Each seed therefore uses up two of them, which lets
    // the caller's loop come to an end.
    if (!Unaligned(L.groups[o]) || !Unaligned(L.groups[o + 1])) continue;
    // The window keeps the seed in sequence order: with anchors at reference groups 10 and 15, lo
    // is 11 and hi 14, so k runs from 11 to 13.
    int lo = 0, hi = int(R.groupCount) - 1;
    for (int p = o - 1; p >= 0; p--)
      if (anchor[p] >= 0) {
        lo = anchor[p] + 1;
        break;
      }
    for (int p = o + 2; p <= int(L.groupCount) - 2; p++)
      if (anchor[p] >= 0) {
        hi = anchor[p] - 1;
        break;
      }
    for (int k = lo; k + 1 <= hi; k++) {
      // A reference residue without a column has none to give: as a seed it
      // would be found again on every pass.
      if (!IsAlignAmino(R.groups[k]) || !IsAlignAmino(R.groups[k + 1])) continue;
      if (R.groups[k]->alignColumn == -1 || R.groups[k + 1]->alignColumn == -1) continue;
      double d1 = CADistance2(R.groups[k], L.groups[o]);
      // Only the first residue's distance ranks the seeds; the second merely has to be within the
      // limit. The strict comparison keeps the earlier of two equal seeds.
      if (d1 < best && CADistance2(R.groups[k + 1], L.groups[o + 1]) <= kSeedDistance2) {
        best = d1;
        *refGroup = uint16_t(k);
        *layerGroup = uint16_t(o);
        found = true;
      }
    }
  }
  return !found;
}

// Each pass places the best remaining seed, extends it both ways and checks the column order,
// until no seed is left. A stop by the user returns false, like a completed alignment.
bool GenerateStructuralAlignment(short ref, short layer) {
  ShowWatchCursor();
  const Layer &R = layerTable[ref];
  Layer &L = layerTable[layer];
  std::vector<int16_t> entry(L.groupCount);
  // The columns must be cleared before the first search, since seeds and extensions take only
  // groups at -1; the copy serves the way back.
  for (uint32_t i = 0; i < L.groupCount; i++) entry[i] = L.groups[i]->alignColumn, L.groups[i]->alignColumn = -1;
  uint16_t entryLength = L.alignLength;
  int aligned = 0;
  // Ticks are sixtieths of a second, so progress is shown about twice a second.
  UInt32 nextProgress = TickCount() + 30;
  bool failed = false;
  const int refCount = R.groupCount, count = L.groupCount;
  for (bool first = true;; first = false) {
    uint16_t k, o;
    // No seed on the first pass means nothing could be aligned; on a later pass it is the normal
    // end.
    if (FindSeedPair(ref, layer, &k, &o)) {
      if (first) {
        ResetLayerAlignment(layer);
        failed = true;
      } else {
        FillAlignmentGaps(layer);
      }
      break;
    }
    L.groups[o]->alignColumn = R.groups[k]->alignColumn;
    L.groups[o + 1]->alignColumn = R.groups[k + 1]->alignColumn;
    aligned += 2;
    // The bound on p keeps the look at the following group, after p has moved on, inside the
    // array.
    for (int i = k + 2, p = o + 2; i < refCount && p < count - 3;) {
      Group *g = L.groups[p++];
      if (g->alignColumn != -1 || !IsAlignAmino(g)) break;
      const Group *r = R.groups[i++];
      if (!IsAlignAmino(r)) continue;
      if (CADistance2(r, g) >= kExtendDistance2) break;
      const Group *after = L.groups[p];
      // A column is given only while it stays below the next group's: with r at 20, a next group
      // at 21 allows it and one at 20 does not. A residue refused here is left to the gap filling.
      if (r->alignColumn != -1 && (after->alignColumn == -1 || after->alignColumn > r->alignColumn)) {
        g->alignColumn = r->alignColumn;
        aligned++;
      }
    }
    // The mirror image towards the start, where the column must stay above that of the group
    // before.
    for (int j = k - 1, p = o - 1; j >= 1 && p >= 2;) {
      Group *g = L.groups[p--];
      if (g->alignColumn != -1 || !IsAlignAmino(g)) break;
      const Group *r = R.groups[j--];
      if (!IsAlignAmino(r)) continue;
      if (CADistance2(r, g) >= kExtendDistance2) break;
      const Group *before = L.groups[p];
      if (r->alignColumn != -1 && (before->alignColumn == -1 || before->alignColumn < r->alignColumn)) {
        g->alignColumn = r->alignColumn;
        aligned++;
      }
    }
    // Restoring this layer is enough, because the gap filling, which can move columns in other
    // layers, runs only just before the loop is left.
    if (CheckAlignmentOrder(layer)) {
      // The message is shown; the layer gets back the columns it came with.
      for (int i = 0; i < count; i++) L.groups[i]->alignColumn = entry[i];
      L.alignLength = entryLength;
      failed = true;
      break;
    }
    if (TickCount() > nextProgress) {
      // A held mouse button keeps what is aligned so far.
      if (ShowProgress(kProgressStructural, count, aligned)) {
        FillAlignmentGaps(layer);
        break;
      }
      nextProgress = TickCount() + 30;
    }
  }
  InitCursor();
  DisposeProgressWindow();
  return failed;
}

// The end returned is one past the run's last group. True means no aligned group from start on,
// with the outputs untouched.
bool FindAlignedRun(short layer, uint16_t *start, uint16_t *end, int16_t *firstColumn, int16_t *lastColumn) {
  const Layer &L = layerTable[layer];
  int i = *start;
  while (i < L.groupCount && L.groups[i]->alignColumn == -1) i++;
  if (i >= L.groupCount) return true;
  *start = uint16_t(i);
  *firstColumn = L.groups[i]->alignColumn;
  while (i < L.groupCount && L.groups[i]->alignColumn != -1) i++;
  *end = uint16_t(i);
  *lastColumn = L.groups[i - 1]->alignColumn;
  return false;
}

// A gap at the very first group reports -1 as the column before it, so column arithmetic still
// works.
bool FindGapStart(short layer, uint16_t *index, int16_t *columnBefore) {
  const Layer &L = layerTable[layer];
  int i = *index;
  while (i < L.groupCount && L.groups[i]->alignColumn != -1) i++;
  if (i >= L.groupCount) return true;
  *index = uint16_t(i);
  *columnBefore = i > 0 ? L.groups[i - 1]->alignColumn : -1;
  return false;
}

bool FindNextAlignedGroup(short layer, uint16_t *index, int16_t *column) {
  const Layer &L = layerTable[layer];
  int i = *index;
  while (i < L.groupCount && L.groups[i]->alignColumn == -1) i++;
  if (i >= L.groupCount) return true;
  *index = uint16_t(i);
  *column = L.groups[i]->alignColumn;
  return false;
}

// Residues are dealt alternately to the left and right edges, which leaves the spare columns in
// the middle. Three residues between columns 10 and 20 get 11, 12 and 19.
bool FillGapFromBothEnds(short layer, uint16_t start) {
  Layer &L = layerTable[layer];
  int a = start;
  while (a < L.groupCount && L.groups[a]->alignColumn != -1) a++;
  if (a >= L.groupCount) return true;
  int b = a > 0 ? L.groups[a - 1]->alignColumn + 1 : 0;
  int n = a + 1;
  while (n < L.groupCount && L.groups[n]->alignColumn == -1) n++;
  if (n >= L.groupCount) {
    // A run reaching the layer's end has no right edge, so it is simply numbered upwards.
    for (int i = a; i < L.groupCount; i++) L.groups[i]->alignColumn = int16_t(b++);
    return true;
  }
  int j = L.groups[n]->alignColumn - 1;
  int left = a, right = n - 1;
  while (left <= right) {
    int given = b;
    L.groups[left++]->alignColumn = int16_t(b++);
    if (left <= right && j > given) L.groups[right--]->alignColumn = int16_t(j--);
  }
  return false;
}

// Room is made first, for the leading groups and then gap by gap; only then are columns handed
// out. A layer without any aligned group is left as it is.
void FillAlignmentGaps(short layer) {
  Layer &L = layerTable[layer];
  uint16_t first = 0, end;
  int16_t firstColumn, lastColumn;
  if (FindAlignedRun(layer, &first, &end, &firstColumn, &lastColumn)) return;
  // The groups before the first aligned one need a column each: with first 4 and firstColumn 1,
  // three columns are inserted at the front.
  if (firstColumn < int(first)) ShiftAlignmentColumns(short(first - firstColumn), 0, 0);
  for (uint16_t index = uint16_t(first + 1);;) {
    int16_t before, next;
    if (FindGapStart(layer, &index, &before)) break;
    uint16_t gap = index;
    if (FindNextAlignedGroup(layer, &index, &next)) break;
    int residues = index - gap, free = next - before - 1;
    // The new columns go in the middle of the free ones. With columns 10 and 13 around four
    // residues, free is 2, so two columns are inserted at 12 and the right edge moves to 15.
    if (free < residues) ShiftAlignmentColumns(short(residues - free), short(next - free / 2), 0);
    index++;
  }
  // Read again from the group, since the shifts above may have moved it.
  int16_t column = L.groups[first]->alignColumn;
  for (int i = first - 1; i >= 0; i--) L.groups[i]->alignColumn = --column;
  // Each call fills one gap; the call that finds no further aligned group numbers the tail and
  // ends the loop.
  while (!FillGapFromBothEnds(layer, 0)) {
  }
  int last = -1;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    // Groups that are not amino acids took part in the numbering and lose their column only now,
    // so the place they held stays empty in this layer.
    if (!IsAlignAmino(g)) g->alignColumn = -1;
    if (g->alignColumn != -1) last = g->alignColumn;
  }
  // Columns count from 0, so the length is the last one used plus one.
  L.alignLength = uint16_t(last + 1);
}
