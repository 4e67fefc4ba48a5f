// Every edge of every Ramachandran zone, as the zone table lays them out:
// points just inside and just outside each edge, near both of its corners and
// at its middle, answer as an even-odd count on the polygon does.  A corner
// moved by a few degrees moves a point across.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/rama.h"
#include "model/session.h"

namespace {

struct Corner {
  double phi, psi;
};

// The seven zones of the layout, in table order (each closed: last = first).
const std::vector<std::vector<Corner>> kLayout = {
    {{-170, 180}, {-160, 120}, {-130, 90}, {-70, 100}, {-40, 135}, {-70, 180}, {-170, 180}},
    {{-180, 180}, {-180, 80}, {-150, 50}, {-170, 30}, {-160, -60}, {-125, -95}, {-30, -100}, {0, -90}, {0, -50},
     {-60, 30}, {-60, 75}, {-20, 100}, {-15, 150}, {-40, 180}, {-180, 180}},
    {{-120, 20}, {-130, -10}, {-100, -50}, {-70, -70}, {-30, -70}, {-30, -40}, {-80, 20}, {-120, 20}},
    {{65, 100}, {30, 90}, {35, 40}, {60, 0}, {70, -10}, {90, -10}, {85, 20}, {65, 100}},
    {{55, 60}, {50, 55}, {60, 20}, {70, 15}, {72, 30}, {65, 58}, {55, 60}},
    {{-180, -160}, {-180, -180}, {-50, -180}, {-50, -160}, {-180, -160}},
    {{170, 180}, {160, 155}, {175, 90}, {180, 90}, {180, 180}, {170, 180}},
};

bool EvenOddInside(const std::vector<Corner> &z, double x, double y) {
  bool in = false;
  for (size_t i = 0; i + 1 < z.size(); i++) {
    const Corner &a = z[i], &b = z[i + 1];
    if ((a.psi > y) != (b.psi > y) && x < a.phi + (y - a.psi) * (b.phi - a.phi) / (b.psi - a.psi)) in = !in;
  }
  return in;
}

double DistanceToSegment(const Corner &a, const Corner &b, double x, double y) {
  const double dx = b.phi - a.phi, dy = b.psi - a.psi, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - a.phi) * dx + (y - a.psi) * dy) / len2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(x - a.phi - t * dx, y - a.psi - t * dy);
}

TEST(RamaZoneEdges, PointsBesideEveryEdgeFallOnTheirSide) {
  ASSERT_EQ(0, InitRamaZones());
  ASSERT_EQ(size_t(ramaZoneCount), kLayout.size());
  int probes = 0;
  for (size_t z = 0; z < kLayout.size(); z++) {
    const std::vector<Corner> &zone = kLayout[z];
    for (size_t i = 0; i + 1 < zone.size(); i++) {
      const Corner &a = zone[i], &b = zone[i + 1];
      const double len = std::hypot(b.phi - a.phi, b.psi - a.psi);
      if (len < 1) continue;
      const double nx = -(b.psi - a.psi) / len, ny = (b.phi - a.phi) / len;
      for (double t : {0.2, 0.5, 0.8})
        for (double side : {-2.0, 2.0}) {
          // Whole degrees: the zones are read at whole degrees.
          const double x = std::round(a.phi + t * (b.phi - a.phi) + side * nx);
          const double y = std::round(a.psi + t * (b.psi - a.psi) + side * ny);
          if (x < -180 || x > 180 || y < -180 || y > 180) continue;
          bool clear = true;
          for (size_t j = 0; j + 1 < zone.size(); j++) clear &= DistanceToSegment(zone[j], zone[j + 1], x, y) >= 1;
          if (!clear) continue;
          probes++;
          EXPECT_EQ(PointInRamaZone(&ramaZones[z], x, y), EvenOddInside(zone, x, y))
              << "zone " << z + 1 << " edge " << i << " at (" << x << ", " << y << ")";
        }
    }
  }
  EXPECT_GT(probes, 200);
}

TEST(RamaZoneEdges, LevelsAndLowestCornersAreTheLayouts) {
  ASSERT_EQ(0, InitRamaZones());
  const int level[] = {2, 1, 2, 1, 2, 1, 1}, lowest[] = {2, 6, 4, 4, 3, 2, 3};
  for (int z = 0; z < ramaZoneCount; z++) {
    EXPECT_EQ(ramaZones[z].level, level[z]) << "zone " << z + 1;
    EXPECT_EQ(ramaZones[z].lowestIndex, lowest[z]) << "zone " << z + 1;
    EXPECT_EQ(ramaZones[z].vertexCount, kLayout[size_t(z)].size()) << "zone " << z + 1;
  }
}

}  // namespace
