// Every fixture map reads with the values gemmi reads at the same grid points
// of the CCP4 map they were all written from (indices taken modulo the cell,
// as gemmi stores the whole cell); X-PLOR within its printed digits, DN6
// within one step of its byte scale.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include "model/records.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "surfaces/ccp4map.h"
#include "surfaces/mapread.h"

TEST(MapPeer, ValuesMatchGemmiAtSampledPoints) {
  struct Case {
    const char *name;
    char kind;
    double tolerance;  // absolute, map units
  } cases[] = {{"maps/ubq.ccp4", '4', 0},      {"maps/ubq-be.ccp4", '4', 0}, {"maps/ubq-213.ccp4", '4', 0},
               {"maps/ubq-312.ccp4", '4', 0},  {"maps/ubq.xplor", 'M', 1e-4}, {"maps/ubq.dn6", 'd', 0.02}};
  const std::string path = FixturePath("maps/ubq.ccp4");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, LoadMapIntoSlot(c.kind, FixturePath(c.name).c_str(), 0));
    const MapSlot &m = mapSlots[0];
    std::ostringstream points;
    for (int k = 0; k < m.size[2]; k += 3)
      for (int j = 0; j < m.size[1]; j += 2)
        for (int i = 0; i < m.size[0]; i += 3)
          points << i + m.firstIndex[0] << ',' << j + m.firstIndex[1] << ',' << k + m.firstIndex[2] << ';';
    std::string script =
        "import sys, gemmi\n"
        "m = gemmi.read_ccp4_map(sys.argv[1]); m.setup(float('nan'))\n"
        "for p in sys.argv[2].split(';')[:-1]:\n"
        "    u, v, w = map(int, p.split(','))\n"
        "    print(u, v, w, repr(m.grid.get_value(u, v, w)))\n";
    std::string out;
    ASSERT_EQ(0, RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + path + "' '" + points.str() + "'", &out)) << out;
    std::istringstream in(out);
    int u, v, w, checked = 0;
    double expected;
    while (in >> u >> v >> w >> expected) {
      size_t at = size_t(u - m.firstIndex[0]) + size_t(v - m.firstIndex[1]) * m.size[0] +
                  size_t(w - m.firstIndex[2]) * m.size[0] * m.size[1];
      if (c.tolerance == 0)
        EXPECT_FLOAT_EQ(float(expected), m.values[at]) << u << ' ' << v << ' ' << w;
      else
        EXPECT_NEAR(expected, m.values[at], c.tolerance) << u << ' ' << v << ' ' << w;
      checked++;
    }
    EXPECT_GT(checked, 50);
  }
  std::free(mapSlots[0].values);
  mapSlots[0] = MapSlot{};
}
