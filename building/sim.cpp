// SIM local alignment after Huang and Miller (1991).  One forward pass fills
// a candidate list of the K best start points; each report takes the best
// candidate, aligns its region end to end in linear space (Myers and Miller
// 1988, gap opening tb/te at the region's borders) with the pairs already
// reported forbidden, and then recomputes only the part of the matrix the
// new pairs can change.  Values only ever fall below a reported pair, and
// only cells at or below and right of the region's first cell depend on it;
// that quadrant is widened until no kept candidate straddles its border,
// the candidates inside it are dropped and its cells are offered again.
// The matrix itself is never stored: each pass keeps one row.
#include "building/sim.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>
#include "building/matrix.h"
#include "model/settings.h"

namespace {

constexpr int kMinusInfinity = INT_MIN / 4;

struct Cell {
  int score, row, col;  // score and start point (the cell before the first pair)
};

// Higher score; then later start row; then later start column; else keep held.
bool Better(const Cell &candidate, const Cell &held) {
  if (candidate.score != held.score) return candidate.score > held.score;
  if (candidate.row != held.row) return candidate.row > held.row;
  return candidate.col > held.col;
}

struct Candidate {
  int score, startRow, startCol, endRow, endCol;
  int top, bottom, left, right;  // every cell that reported this start
};

struct Sim {
  const char *a, *b;
  int m, n, q, r;
  int scores[26][26];
  std::vector<std::vector<int>> used;  // per row of A: columns of B already paired
  std::vector<Candidate> list;
  int threshold = 0, lastTouched = -1;
  // Myers-Miller work rows and the pairs of the region being aligned.
  std::vector<int> cc, dd, rr, ss;
  std::vector<std::pair<int, int>> pairs;
  int rowA = 0, colB = 0;  // last pair placed by the region alignment

  int Score(int i, int j) const { return scores[a[i] - 'A'][b[j] - 'A']; }
  bool Used(int i, int j) const {
    for (int c : used[i])
      if (c == j) return true;
    return false;
  }

  void BuildScores() {
    for (int x = 0; x < 26; x++)
      for (int y = 0; y < 26; y++) {
        int16_t s = 0;
        // Letters outside the matrix alphabet score as X, zero.
        scores[x][y] = PairScore(char('A' + x), char('A' + y), &s) ? 10 * s : 0;
      }
  }

  void UpdateThreshold() {
    if (list.size() != size_t(kSimAlignments)) return;
    threshold = list[0].score;
    for (const Candidate &k : list) threshold = std::min(threshold, k.score);
  }

  void Offer(const Cell &c, int i, int j) {
    auto update = [&](Candidate &e) {
      if (c.score > e.score) e.score = c.score, e.endRow = i, e.endCol = j;
      e.top = std::min(e.top, i), e.bottom = std::max(e.bottom, i);
      e.left = std::min(e.left, j), e.right = std::max(e.right, j);
      UpdateThreshold();
    };
    if (lastTouched >= 0 && list[lastTouched].startRow == c.row && list[lastTouched].startCol == c.col)
      return update(list[lastTouched]);
    for (size_t k = 0; k < list.size(); k++)
      if (list[k].startRow == c.row && list[k].startCol == c.col) {
        lastTouched = int(k);
        return update(list[k]);
      }
    Candidate e{c.score, c.row, c.col, i, j, i, i, j, j};
    if (list.size() < size_t(kSimAlignments)) {
      list.push_back(e);
      lastTouched = int(list.size() - 1);
    } else {
      size_t low = 0;
      for (size_t k = 1; k < list.size(); k++)
        if (list[k].score < list[low].score) low = k;
      list[low] = e;
      lastTouched = int(low);
    }
    UpdateThreshold();
  }

  // Forward pass; cells in rows >= top and columns >= left are offered.
  void Sweep(int top, int left) {
    std::vector<Cell> c(n + 1), d(n + 1);
    for (int j = 0; j <= n; j++) c[j] = {0, 0, j}, d[j] = {-q, 0, j};
    for (int i = 1; i <= m; i++) {
      Cell diag = c[0], ins = {-q, i, 0};
      c[0] = {0, i, 0};
      for (int j = 1; j <= n; j++) {
        Cell left1 = c[j - 1];
        Cell i1 = {ins.score - r, ins.row, ins.col}, i2 = {left1.score - q - r, left1.row, left1.col};
        ins = Better(i2, i1) ? i2 : i1;
        Cell d1 = {d[j].score - r, d[j].row, d[j].col}, d2 = {c[j].score - q - r, c[j].row, c[j].col};
        d[j] = Better(d2, d1) ? d2 : d1;
        Cell v = {Used(i, j) ? 0 : diag.score + Score(i, j), diag.row, diag.col};
        if (v.score <= 0) v = {0, i, j};
        if (Better(d[j], v)) v = d[j];
        if (Better(ins, v)) v = ins;
        diag = c[j];
        c[j] = v;
        if (v.score > threshold && i >= top && j >= left) Offer(v, i, j);
      }
    }
  }

  // ---- Myers-Miller: global alignment of a[i0+1..i0+mm] with b[j0+1..j0+nn].
  int Gap(int k) const { return k <= 0 ? 0 : q + r * k; }
  void Pair() { pairs.push_back({++rowA, ++colB}); }
  void Insert(int k) { colB += k; }  // residues of B against gaps
  void Delete(int k) { rowA += k; }  // residues of A against gaps
  int Sub(int i0, int j0, int i, int j) const {
    return Used(i0 + i, j0 + j) ? kMinusInfinity : Score(i0 + i, j0 + j);
  }

  int Diff(int i0, int j0, int mm, int nn, int tb, int te) {
    if (nn <= 0) {
      if (mm > 0) Delete(mm);
      return -Gap(mm);
    }
    if (mm <= 1) {
      if (mm <= 0) {
        Insert(nn);
        return -Gap(nn);
      }
      // One residue of A: against a gap (joining a border gap when cheaper),
      // or paired with one residue of B.
      int best = -(std::min(tb, te) + r) - Gap(nn), bestJ = 0;
      for (int j = 1; j <= nn; j++) {
        int s = Sub(i0, j0, 1, j);
        if (s == kMinusInfinity) continue;
        int c = -Gap(j - 1) + s - Gap(nn - j);
        if (c > best) best = c, bestJ = j;
      }
      if (bestJ == 0) {
        Insert(nn);
        Delete(1);
      } else {
        if (bestJ > 1) Insert(bestJ - 1);
        Pair();
        if (bestJ < nn) Insert(nn - bestJ);
      }
      return best;
    }
    int mid = mm / 2;
    // Forward: cc[j], dd[j] for rows 1..mid (dd ends with A against a gap).
    cc[0] = 0;
    for (int j = 1; j <= nn; j++) cc[j] = -(q + r * j), dd[j] = kMinusInfinity;
    for (int i = 1; i <= mid; i++) {
      int diag = cc[0];
      int ins = kMinusInfinity;
      cc[0] = -(tb + r * i);
      int left = cc[0];
      for (int j = 1; j <= nn; j++) {
        ins = std::max(ins - r, left - q - r);
        dd[j] = std::max(dd[j] - r, cc[j] - q - r);
        int s = Sub(i0, j0, i, j);
        int v = std::max({s == kMinusInfinity ? kMinusInfinity : diag + s, dd[j], ins});
        diag = cc[j];
        cc[j] = left = v;
      }
    }
    dd[0] = cc[0];
    // Reverse: rr[j], ss[j] for rows mid+1..mm against b[j+1..nn].
    rr[nn] = 0;
    for (int j = nn - 1; j >= 0; j--) rr[j] = -(q + r * (nn - j)), ss[j] = kMinusInfinity;
    for (int i = mm - 1; i >= mid; i--) {
      int diag = rr[nn];
      int ins = kMinusInfinity;
      rr[nn] = -(te + r * (mm - i));
      int right = rr[nn];
      for (int j = nn - 1; j >= 0; j--) {
        ins = std::max(ins - r, right - q - r);
        ss[j] = std::max(ss[j] - r, rr[j] - q - r);
        int s = Sub(i0, j0, i + 1, j + 1);
        int v = std::max({s == kMinusInfinity ? kMinusInfinity : diag + s, ss[j], ins});
        diag = rr[j];
        rr[j] = right = v;
      }
    }
    ss[nn] = rr[nn];
    // The crossing of row mid: between rows (type 1) or inside a gap of A (type 2).
    int best = cc[0] + rr[0], bestJ = 0, type = 1;
    for (int j = 1; j <= nn; j++)
      if (cc[j] + rr[j] > best) best = cc[j] + rr[j], bestJ = j;
    for (int j = 0; j <= nn; j++)
      if (dd[j] > kMinusInfinity && ss[j] > kMinusInfinity && dd[j] + ss[j] + q > best)
        best = dd[j] + ss[j] + q, bestJ = j, type = 2;
    if (type == 1) {
      Diff(i0, j0, mid, bestJ, tb, q);
      Diff(i0 + mid, j0 + bestJ, mm - mid, nn - bestJ, q, te);
    } else {
      Diff(i0, j0, mid - 1, bestJ, tb, 0);
      Delete(2);
      Diff(i0 + mid + 1, j0 + bestJ, mm - mid - 1, nn - bestJ, 0, te);
    }
    return best;
  }

  // Pairs of the best global alignment of rows i0..i1 with columns j0..j1.
  void AlignRegion(int i0, int j0, int i1, int j1) {
    pairs.clear();
    rowA = i0 - 1, colB = j0 - 1;
    Diff(i0 - 1, j0 - 1, i1 - i0 + 1, j1 - j0 + 1, q, q);
  }

  // After a report from (top, left): the quadrant of cells that may change,
  // widened over every candidate that straddles it; those inside are dropped
  // and the quadrant's cells offered again.
  void Recompute(int top, int left) {
    for (bool widened = true; widened;) {
      widened = false;
      for (const Candidate &c : list) {
        bool touches = c.bottom >= top && c.right >= left;
        bool inside = c.top >= top && c.left >= left;
        if (touches && !inside) top = std::min(top, c.top), left = std::min(left, c.left), widened = true;
      }
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Candidate &c) { return c.bottom >= top && c.right >= left; }),
               list.end());
    lastTouched = -1;
    if (list.size() < size_t(kSimAlignments)) threshold = 0;
    Sweep(top, left);
  }
};

// Each maximal run of consecutive pairs becomes one segment.
bool Segments(const std::vector<std::pair<int, int>> &pairs, AlignmentResult *out) {
  int count = 0;
  for (size_t k = 0; k < pairs.size(); k++)
    if (k == 0 || pairs[k].first != pairs[k - 1].first + 1 || pairs[k].second != pairs[k - 1].second + 1) count++;
  auto *seg = static_cast<AlignedSegment *>(malloc(sizeof(AlignedSegment) * std::max(count, 1)));
  if (!seg) return false;
  int s = -1;
  for (size_t k = 0; k < pairs.size(); k++) {
    if (k == 0 || pairs[k].first != pairs[k - 1].first + 1 || pairs[k].second != pairs[k - 1].second + 1)
      seg[++s] = {int16_t(pairs[k].first), int16_t(pairs[k].second), 0, 0};
    seg[s].endA = int16_t(pairs[k].first);
    seg[s].endB = int16_t(pairs[k].second);
  }
  out->count = uint16_t(count);
  out->segments = seg;
  return true;
}

int16_t Run(Sim &sim, AlignmentResult *results) {
  sim.Sweep(1, 1);
  for (int k = 0; k < kSimAlignments; k++) {
    if (sim.list.empty()) return 2;
    size_t best = 0;
    for (size_t c = 1; c < sim.list.size(); c++)
      if (sim.list[c].score > sim.list[best].score) best = c;
    Candidate cur = sim.list[best];
    sim.list.erase(sim.list.begin() + long(best));
    sim.lastTouched = -1;
    sim.AlignRegion(cur.startRow + 1, cur.startCol + 1, cur.endRow, cur.endCol);
    for (const auto &p : sim.pairs) sim.used[p.first].push_back(p.second);
    if (!Segments(sim.pairs, &results[k])) return 1;
    if (k + 1 < kSimAlignments) sim.Recompute(cur.startRow + 1, cur.startCol + 1);
  }
  return 0;
}

}  // namespace

int16_t AlignSequences(char *a, char *b, int lengthA, int lengthB, AlignmentResult *results) {
  if (lengthA <= 0 || lengthB <= 0) return 2;
  // Out of memory anywhere in the work below is reported, never a crash;
  // the records already filled stay.
  try {
    Sim sim;
    sim.a = a, sim.b = b, sim.m = lengthA, sim.n = lengthB;
    // A negative penalty would make gaps pay and the scores grow without
    // bound; the preferences may hold one, so it counts as 0 here.
    sim.q = 10 * std::max<int>(0, gapOpenPenalty), sim.r = 10 * std::max<int>(0, gapExtendPenalty);
    sim.BuildScores();
    sim.used.resize(size_t(lengthA) + 1);
    size_t width = size_t(lengthB) + 1;
    sim.cc.resize(width), sim.dd.resize(width), sim.rr.resize(width), sim.ss.resize(width);
    return Run(sim, results);
  } catch (const std::bad_alloc &) {
    return 1;
  }
}
