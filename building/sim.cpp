// SIM local alignment.  The candidate list, the tie rule and the per-row
// lists of used pairs follow Huang and Miller.  After each report the whole
// matrix is swept again with the used pairs forbidden (cells away from them
// keep their values, so the result equals SIM's local recomputation), and the
// chosen region is aligned end to end with an affine-gap global alignment.
#include "building/sim.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>
#include "building/matrix.h"
#include "model/settings.h"

namespace {

constexpr int kNone = INT_MIN / 4;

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
};

struct Sim {
  const char *a, *b;
  int m, n, q, r;
  std::vector<std::vector<int>> used;  // per row of A: columns of B already paired
  std::vector<Candidate> list;
  int threshold = 0, lastTouched = -1;

  int Score(int i, int j) const {
    int16_t s;
    return PairScore(a[i], b[j], &s) ? 10 * s : 0;  // letters outside the alphabet score as X
  }
  bool Used(int i, int j) const { return std::find(used[i].begin(), used[i].end(), j) != used[i].end(); }

  void Offer(const Cell &c, int i, int j) {
    auto update = [&](Candidate &e) {
      if (c.score > e.score) e.score = c.score, e.endRow = i, e.endCol = j;
    };
    if (lastTouched >= 0 && list[lastTouched].startRow == c.row && list[lastTouched].startCol == c.col)
      return update(list[lastTouched]);
    for (size_t k = 0; k < list.size(); k++)
      if (list[k].startRow == c.row && list[k].startCol == c.col) {
        lastTouched = int(k);
        return update(list[k]);
      }
    Candidate e{c.score, c.row, c.col, i, j};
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
    if (list.size() == size_t(kSimAlignments)) {
      threshold = list[0].score;
      for (const Candidate &k : list) threshold = std::min(threshold, k.score);
    }
  }

  // Forward pass over the whole matrix, offering cells above the threshold.
  void Sweep() {
    std::vector<Cell> c(n + 1), d(n + 1);
    for (int j = 0; j <= n; j++) c[j] = {0, 0, j}, d[j] = {-q, 0, j};
    for (int i = 1; i <= m; i++) {
      Cell diag = c[0], ins = {-q, i, 0};
      c[0] = {0, i, 0};
      for (int j = 1; j <= n; j++) {
        Cell left = c[j - 1];
        Cell i1 = {ins.score - r, ins.row, ins.col}, i2 = {left.score - q - r, left.row, left.col};
        ins = Better(i2, i1) ? i2 : i1;
        Cell d1 = {d[j].score - r, d[j].row, d[j].col}, d2 = {c[j].score - q - r, c[j].row, c[j].col};
        d[j] = Better(d2, d1) ? d2 : d1;
        Cell v = {Used(i, j) ? 0 : diag.score + Score(i, j), diag.row, diag.col};
        if (v.score <= 0) v = {0, i, j};
        if (Better(d[j], v)) v = d[j];
        if (Better(ins, v)) v = ins;
        diag = c[j];
        c[j] = v;
        if (v.score > threshold) Offer(v, i, j);
      }
    }
  }

  // Global affine-gap alignment of a[i0..i1] with b[j0..j1], used pairs
  // forbidden; the pairs in order go to pairs.  False when no allocation.
  bool AlignRegion(int i0, int j0, int i1, int j1, std::vector<std::pair<int, int>> &pairs) {
    int rows = i1 - i0 + 2, cols = j1 - j0 + 2;
    size_t cells = size_t(rows) * cols;
    int *h = static_cast<int *>(malloc(3 * cells * sizeof(int)));
    if (!h) return false;
    int *e = h + cells, *f = e + cells;
    std::fill(h, h + 3 * cells, kNone);
    auto at = [cols](int i, int j) { return size_t(i) * cols + j; };
    h[at(0, 0)] = 0;
    for (int i = 1; i < rows; i++) e[at(i, 0)] = -q - r * i, h[at(i, 0)] = e[at(i, 0)];
    for (int j = 1; j < cols; j++) f[at(0, j)] = -q - r * j, h[at(0, j)] = f[at(0, j)];
    for (int i = 1; i < rows; i++)
      for (int j = 1; j < cols; j++) {
        e[at(i, j)] = std::max(e[at(i - 1, j)] - r, h[at(i - 1, j)] - q - r);
        f[at(i, j)] = std::max(f[at(i, j - 1)] - r, h[at(i, j - 1)] - q - r);
        int diag = Used(i0 + i - 1, j0 + j - 1) ? kNone : h[at(i - 1, j - 1)] + Score(i0 + i - 1, j0 + j - 1);
        h[at(i, j)] = std::max({diag, e[at(i, j)], f[at(i, j)]});
      }
    int i = rows - 1, j = cols - 1, state = 0;  // 0 h, 1 e (A against gap), 2 f (B against gap)
    while (i > 0 || j > 0) {
      if (state == 0) {
        int v = h[at(i, j)];
        if (i > 0 && j > 0 && !Used(i0 + i - 1, j0 + j - 1) && v == h[at(i - 1, j - 1)] + Score(i0 + i - 1, j0 + j - 1)) {
          pairs.push_back({i0 + i - 1, j0 + j - 1});
          i--, j--;
        } else
          state = (i > 0 && v == e[at(i, j)]) ? 1 : 2;
      } else if (state == 1) {
        if (i > 1 && e[at(i, j)] == e[at(i - 1, j)] - r) state = 1; else state = 0;
        i--;
        if (i == 0 && j > 0) state = 2;
      } else {
        if (j > 1 && f[at(i, j)] == f[at(i, j - 1)] - r) state = 2; else state = 0;
        j--;
        if (j == 0 && i > 0) state = 1;
      }
    }
    free(h);
    std::reverse(pairs.begin(), pairs.end());
    return true;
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

}  // namespace

int16_t AlignSequences(char *a, char *b, int lengthA, int lengthB, AlignmentResult *results) {
  Sim sim;
  sim.a = a, sim.b = b, sim.m = lengthA, sim.n = lengthB;
  sim.q = 10 * gapOpenPenalty, sim.r = 10 * gapExtendPenalty;
  sim.used.resize(size_t(lengthA) + 1);
  for (int k = 0; k < kSimAlignments; k++) {
    sim.list.clear();
    sim.threshold = 0, sim.lastTouched = -1;
    sim.Sweep();
    if (sim.list.empty()) return 2;
    const Candidate *best = &sim.list[0];
    for (const Candidate &c : sim.list)
      if (c.score > best->score) best = &c;
    std::vector<std::pair<int, int>> pairs;
    if (!sim.AlignRegion(best->startRow + 1, best->startCol + 1, best->endRow, best->endCol, pairs)) return 1;
    for (const auto &p : pairs) sim.used[p.first].push_back(p.second);
    if (!Segments(pairs, &results[k])) return 1;
  }
  return 0;
}
