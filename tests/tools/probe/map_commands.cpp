// celvane-probe map commands:
//
//   celvane-probe map FILE   read a density map (CCP4 by its "MAP" tag, else
//                            X-PLOR) into slot 0; prints "size", "first",
//                            "intervals", "cell", "spacegroup", "sigma" (the
//                            slot's) and "mapsigma" lines, then "value i j k v"
//                            for every third point along each axis.
#include <cstdio>
#include <cstring>
#include "model/records.h"
#include "surfaces/ccp4map.h"
#include "surfaces/mapsigma.h"
#include "surfaces/xplormap.h"
#include "windows/messages.h"

int RunMapCommand(int argc, char **argv) {
  if (argc != 3 || std::strcmp(argv[1], "map") != 0) return -1;
  char tag[212] = {};
  FILE *f = std::fopen(argv[2], "rb");
  if (f) {
    (void)std::fread(tag, 1, sizeof tag, f);
    std::fclose(f);
  }
  bool ccp4 = std::memcmp(tag + 208, "MAP", 3) == 0;
  short failed = ccp4 ? LoadCCP4MapIntoSlot(argv[2], 0) : LoadXplorMapIntoSlot(argv[2], 0);
  for (auto &m : shownMessages) std::printf("message\t%s\n", m.c_str());
  if (failed) return 1;
  const MapSlot &m = mapSlots[0];
  std::printf("size %d %d %d\nfirst %d %d %d\nintervals %d %d %d\n", m.size[0], m.size[1], m.size[2],
              m.firstIndex[0], m.firstIndex[1], m.firstIndex[2], m.intervals[0], m.intervals[1], m.intervals[2]);
  std::printf("cell %.4f %.4f %.4f %.4f %.4f %.4f\nspacegroup %d\nsigma %.7g\nmapsigma %.7g\n", m.cell[0], m.cell[1],
              m.cell[2], m.cell[3], m.cell[4], m.cell[5], m.spaceGroup, m.sigma, MapSigma(0));
  for (int k = 0; k < m.size[2]; k += 3)
    for (int j = 0; j < m.size[1]; j += 3)
      for (int i = 0; i < m.size[0]; i += 3)
        std::printf("value %d %d %d %.9g\n", i + m.firstIndex[0], j + m.firstIndex[1], k + m.firstIndex[2],
                    m.values[i + j * m.size[0] + k * m.size[0] * m.size[1]]);
  return 0;
}
