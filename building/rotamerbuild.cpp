// The rotamer library builder: side chains collected per type and class,
// their frequencies, and the library file.
#include "building/rotamerbuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "building/groupedit.h"
#include "model/replacefile.h"
#include "model/geometry.h"
#include "model/layers.h"

namespace {

constexpr int32_t kHighestBFactor = 4999;  // B-factor x 100

struct CollectedRotamer {
  char code;
  char classLetter;  // 'c' coil, 'h' helix, 's' strand
  std::vector<Point3D> points;  // side chain in the library frame, from CB
  long occurrences;
};

char ClassOf(const Group *g) {
  if (g->flags & kGroupHelix) return 'h';
  if (g->flags & kGroupStrand) return 's';
  return 'c';
}

int ClassIndex(char c) { return c == 'h' ? 1 : c == 's' ? 2 : 0; }

// The side chain of g relative to its CA, turned onto the library's N, CA, C
// frame (the inverse of the placement of a rotamer).
std::vector<Point3D> ToLibraryFrame(const Group *g, int sideChain) {
  const Point3D *atoms = GroupAtoms(g);
  std::vector<Point3D> pts;
  for (int i = 0; i < sideChain; i++) pts.push_back(Sub(atoms[4 + i], atoms[1]));
  double rx, ry, rz;
  AnglesToAxes(atoms[1], atoms[0], atoms[2], &rx, &ry, &rz);
  RotatePointsZ(rz, pts.data(), sideChain);
  RotatePointsY(ry, pts.data(), sideChain);
  RotatePointsX(rx, pts.data(), sideChain);
  return pts;
}

double Rms(const std::vector<Point3D> &a, const std::vector<Point3D> &b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); i++) {
    Point3D d = Sub(a[i], b[i]);
    sum += d.x * d.x + d.y * d.y + d.z * d.z;
  }
  return a.empty() ? 0 : std::sqrt(sum / double(a.size()));
}

bool Usable(const Group *g, const AtomRecord *records, int sideChain) {
  if (g->atomCount != 4 + sideChain) return false;
  for (int i = 0; i < g->atomCount; i++) {
    if (IsMissing(GroupAtoms(g)[i])) return false;
    if (records && records[i].bFactor != kNoBFactor && records[i].bFactor > kHighestBFactor) return false;
  }
  return true;
}

}  // namespace

short BuildRotamerLibrary(short sourceLayer, float rmsThreshold, uint16_t slotsPerLetter, const char *path) {
  if (sourceLayer < 0 || sourceLayer > lastLayerIndex || !layerTable[sourceLayer].groups) return 2;
  const Layer &L = layerTable[sourceLayer];
  std::vector<CollectedRotamer> rotamers;
  long seen[26][3] = {};
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    const char code = char(g->code);
    if (code < 'A' || code > 'Y' || code == 'A' || code == 'G' || code == 'X') continue;
    const ResidueInfo *r = ResidueByCode(code);
    if (!r || r->sideChainCount == 0) continue;
    if (!Usable(g, L.atomRecords ? L.atomRecords[gi] : nullptr, r->sideChainCount)) continue;
    const char cls = ClassOf(g);
    std::vector<Point3D> pts = ToLibraryFrame(g, r->sideChainCount);
    CollectedRotamer *nearest = nullptr;
    double lowest = 9999.99;
    size_t ofLetter = 0;
    for (CollectedRotamer &c : rotamers) {
      if (c.code != code) continue;
      ofLetter++;
      if (c.classLetter != cls) continue;
      double rms = Rms(pts, c.points);
      if (rms < lowest) lowest = rms, nearest = &c;
    }
    if (nearest && lowest <= rmsThreshold) {
      nearest->occurrences++;
    } else if (ofLetter < slotsPerLetter) {
      rotamers.push_back({code, cls, pts, 1});
    } else {
      printf("Warning: increase nb of rotamers to collect: overflow for %c\n", code);
      continue;
    }
    seen[code - 'A'][ClassIndex(cls)]++;
  }
  auto percent = [&](const CollectedRotamer &c) {
    long n = seen[c.code - 'A'][ClassIndex(c.classLetter)];
    return n ? 100.0 * double(c.occurrences) / double(n) : 0.0;
  };
  // Types in the order of the residue table; per type coil, helix, strand,
  // the most frequent first.
  auto typeIndex = [](char code) {
    for (int t = 0; t < kResidueCount; t++)
      if (residueTable[t].code == code) return t;
    return kResidueCount;
  };
  std::vector<const CollectedRotamer *> order;
  for (const CollectedRotamer &c : rotamers) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [&](const CollectedRotamer *a, const CollectedRotamer *b) {
    if (a->code != b->code) return typeIndex(a->code) < typeIndex(b->code);
    if (a->classLetter != b->classLetter) return a->classLetter < b->classLetter;
    return percent(*a) > percent(*b);
  });
  // The reference N, CA, C, three Ala CB, and the closing " END" line, which
  // the loader reads as one more point line.
  long points = 7;
  for (const CollectedRotamer *c : order) points += long(c->points.size());
  std::string temp;
  FILE *f = OpenReplacement(path, &temp);
  if (!f) return 1;
  fprintf(f, "%6ld atoms. Rotolib qorta 260 %6ld rotamers\n", points, long(order.size()) + 3);
  fprintf(f, "%10.6f,%10.6f,%10.6f\n", 1.46967, 0.0, 0.0);
  fprintf(f, "%10.6f,%10.6f,%10.6f\n", 0.0, 0.0, 0.0);
  fprintf(f, "%10.6f,%10.6f,%10.6f\n", -0.51449, 0.0, -1.44042);
  for (const char *cls : {"c", "h", "s"}) fprintf(f, "AALA%s 100.00\n -0.517350,  1.209380,  0.769240\n", cls);
  for (const CollectedRotamer *c : order) {
    const ResidueInfo *r = ResidueByCode(c->code);
    fprintf(f, "%c%.3s%c %6.2f\n", c->code, r->name, c->classLetter, percent(*c));
    for (const Point3D &p : c->points) fprintf(f, "%10.6f,%10.6f,%10.6f\n", p.x, p.y, p.z);
  }
  fprintf(f, " END\n");
  return FinishReplacement(f, temp, path);
}
