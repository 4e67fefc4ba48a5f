// celvane-probe map commands:
//
//   celvane-probe map FILE   read a density map (CCP4 by its "MAP" tag, DN6
//                            by a name ending ".dn6", else X-PLOR) into
//                            slot 0; prints "size", "first", "intervals",
//                            "cell", "spacegroup", "sigma" (the slot's) and
//                            "mapsigma" lines, then "value i j k v" for
//                            every third point along each axis.
//   celvane-probe contour MAP LEVEL [MODEL]
//                            load MODEL (if given) as layer 0, read MAP into
//                            slot 0 for it and contour it at LEVEL (map
//                            units) through the capture target: one
//                            "triangle" line per triangle (three points in
//                            view coordinates, then the flipped flag) and a
//                            "count" line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "display/scene.h"
#include "model/layers.h"
#include "model/records.h"
#include "support/loading.h"
#include "surfaces/contour.h"
#include "surfaces/mapread.h"
#include "surfaces/mapsigma.h"
#include "windows/messages.h"

// The format of a map file: CCP4 by its "MAP" tag, DN6 by its name, else X-PLOR.
static char MapKind(const char *path) {
  char tag[212] = {};
  FILE *f = std::fopen(path, "rb");
  if (f) {
    (void)std::fread(tag, 1, sizeof tag, f);
    std::fclose(f);
  }
  if (std::memcmp(tag + 208, "MAP", 3) == 0) return '4';
  size_t n = std::strlen(path);
  return n > 4 && std::strcmp(path + n - 4, ".dn6") == 0 ? 'd' : 'M';
}

static int RunContourCommand(int argc, char **argv) {
  if (argc < 4 || argc > 5) return 2;
  ResetForLoading();
  if (argc == 5) {
    if (LoadAllModelsQuietly(argv[4]) < 1) return 1;
    controlLayer = 0;
  }
  short failed = LoadMapIntoSlot(MapKind(argv[2]), argv[2], 0);
  for (auto &m : shownMessages) std::printf("message\t%s\n", m.c_str());
  if (failed) return 1;
  currentMapSlot = 0;
  mapSlotCount = 1;
  mapSlots[0].displayMode = 0;  // the whole map
  renderTarget = kRenderCapture;
  capturedContourTriangles.clear();
  ContourMap(std::strtof(argv[3], nullptr));
  for (const ContourTriangle &t : capturedContourTriangles) {
    std::printf("triangle");
    for (const Point3D &p : t.p) std::printf("\t%.6f\t%.6f\t%.6f", p.x, p.y, p.z);
    std::printf("\t%d\n", t.flipped);
  }
  std::printf("count\t%zu\n", capturedContourTriangles.size());
  return 0;
}

int RunMapCommand(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "contour") == 0) return RunContourCommand(argc, argv);
  if (argc != 3 || std::strcmp(argv[1], "map") != 0) return -1;
  short failed = LoadMapIntoSlot(MapKind(argv[2]), argv[2], 0);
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
