// Large structures for benchmarks made of tiled copies of a small one.
#include "support/tiling.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

bool IsAtomLine(const std::string &line) {
  return line.compare(0, 4, "ATOM") == 0 || line.compare(0, 6, "HETATM") == 0;
}

}  // namespace

double TileStep(const std::string &source) {
  std::ifstream in(source);
  std::string line;
  // Inverted limits, so the first atom sets both; with no atom the extents stay negative and
  // widest stays 0.
  double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
  while (std::getline(in, line)) {
    if (!IsAtomLine(line) || line.size() < 54) continue;
    for (int k = 0; k < 3; k++) {
      const double v = atof(line.substr(30 + 8 * k, 8).c_str());
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  }
  double widest = 0;
  for (int k = 0; k < 3; k++) widest = std::max(widest, hi[k] - lo[k]);
  // An extent of 76 gives 86, so kTileStep's 90 holds; an extent of 100 gives 110.
  return std::max(kTileStep, widest + 10.0);
}

std::string TileStructure(const std::string &source, const std::string &out, long target) {
  std::ifstream in(source);
  std::vector<std::string> atoms;
  std::string line;
  while (std::getline(in, line))
    if (IsAtomLine(line)) atoms.push_back(line);
  if (atoms.empty()) return "";
  const double step = TileStep(source);
  // Rounds up to whole copies: 660 atoms and a target of 1000 give 1659 / 660 = 2.
  long copies = (target + (long)atoms.size() - 1) / (long)atoms.size();
  // TileChain has 62 letters, so a large target ends up with fewer atoms than asked.
  if (copies > 62) copies = 62;
  std::ofstream o(out);
  long serial = 1;
  for (long c = 0; c < copies; c++) {
    for (const std::string &a : atoms) {
      if (a.size() < 54) continue;
      o << TiledAtomLine(a, c, serial++, step) << "\n";
    }
    o << "TER\n";
  }
  o << "END\n";
  return out;
}

char TileChain(long c) { return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[c]; }

std::string TiledAtomLine(const std::string &a, long c, long serial, double step) {
  // Integer division fills x, then y, then z: copy 21 lies at (1, 1, 1) steps, copy 4 at (0, 1,
  // 0).
  double dx = step * (c % 4), dy = step * ((c / 4) % 4), dz = step * (c / 16);
  char buf[128];
  double x = atof(a.substr(30, 8).c_str()) + dx, y = atof(a.substr(38, 8).c_str()) + dy,
         z = atof(a.substr(46, 8).c_str()) + dz;
  // Only the serial, chain and coordinates are rewritten, each at its old width. The serial wraps
  // to stay within five columns, so 100000 is written as 0. The line needs at least 54 characters,
  // or the last substr throws.
  snprintf(buf, sizeof buf, "%s%5ld%s%c%s%8.3f%8.3f%8.3f%s", a.substr(0, 6).c_str(), serial % 100000,
           a.substr(11, 10).c_str(), TileChain(c), a.substr(22, 8).c_str(), x, y, z, a.substr(54).c_str());
  return buf;
}
