// Contouring time of a 2 A density map around 1tii, beside gemmi's time to
// read the same map file in the same run.
//
//   bench_contour [PDB]   (default: tests/fixtures/1tii.pdb of the source tree)
//
// gemmi computes the map from the model (2 A, cut to a box around it) and
// writes it as CCP4; the program reads it with its own reader and contours
// it at 1 sigma, with the box drawn and without, three times each.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/scene.h"
#include "model/records.h"
#include "support/loading.h"
#include "surfaces/contour.h"
#include "surfaces/mapread.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Runs the Python script text with arguments; its standard output.
std::string Python(const std::string &script, const std::string &args) {
  std::string command = "/usr/bin/python3 -c '" + script + "' " + args;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

const char kMakeMap[] =
    "import sys, gemmi, numpy as np\n"
    "st = gemmi.read_structure(sys.argv[1]); st.setup_entities(); st.remove_waters()\n"
    "dc = gemmi.DensityCalculatorX(); dc.d_min = 2.0; dc.rate = 1.5\n"
    "dc.set_grid_cell_and_spacegroup(st); dc.put_model_density_on_grid(st[0])\n"
    "m = gemmi.Ccp4Map(); m.grid = gemmi.FloatGrid(np.array(dc.grid, copy=True), st.cell, st.find_spacegroup())\n"
    "m.update_ccp4_header(); m.set_extent(st.calculate_fractional_box(margin=3))\n"
    "m.write_ccp4_map(sys.argv[2])\n";

const char kReadMap[] =
    "import sys, time, gemmi\n"
    "best = 1e9\n"
    "for i in range(3):\n"
    "    t = time.perf_counter(); m = gemmi.read_ccp4_map(sys.argv[1]); best = min(best, time.perf_counter() - t)\n"
    "print(best)\n";

}  // namespace

int main(int argc, char **argv) {
  std::string pdb = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb";
  char folder[] = "/tmp/bench-contour-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::string map = std::string(folder) + "/1tii-2A.ccp4";
  Python(kMakeMap, "'" + pdb + "' '" + map + "'");
  double gemmiRead = std::atof(Python(kReadMap, "'" + map + "'").c_str());

  ResetForLoading();
  auto start = std::chrono::steady_clock::now();
  if (LoadMapIntoSlot('4', map.c_str(), 0)) {
    std::fprintf(stderr, "bench_contour: cannot read %s\n", map.c_str());
    return 1;
  }
  double ownRead = Seconds(start);
  currentMapSlot = 0;
  mapSlotCount = 1;
  MapSlot &m = mapSlots[0];
  m.ownerLayer = -1;
  m.displayMode = 0;  // the whole map
  std::printf("map %d x %d x %d points, sigma %.4f\n", m.size[0], m.size[1], m.size[2], m.sigma);
  std::printf("%-32s %10s\n", "step", "seconds");
  std::printf("%-32s %10.4f\n", "gemmi read_ccp4_map (best of 3)", gemmiRead);
  std::printf("%-32s %10.4f\n", "ReadCCP4 (no dialog)", ownRead);
  for (int box = 0; box < 2; box++) {
    m.drawUnitCell = uint8_t(box);
    double best = 1e9;
    for (int i = 0; i < 3; i++) {
      renderTarget = kRenderCapture;
      capturedContourTriangles.clear();
      capturedContourSegments.clear();
      start = std::chrono::steady_clock::now();
      ContourMap(m.sigma);
      double s = Seconds(start);
      if (s < best) best = s;
    }
    std::printf("%-32s %10.4f  (%zu triangles)\n", box ? "ContourMap 1 sigma, with cell" : "ContourMap 1 sigma",
                best, capturedContourTriangles.size());
  }
  std::remove(map.c_str());
  rmdir(folder);
  return 0;
}
