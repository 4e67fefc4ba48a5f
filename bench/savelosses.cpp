// Times the comparison a save over a layer's own file makes before its
// question: the file (header lines of many distinct record names, then
// 1ubq's records) against 1ubq's records alone, for 10,000 to
// 80,000 kinds.  The time should grow with the kinds, not their square.
//
//   bench_savelosses [FIXTURE-FOLDER]   (default tests/fixtures)
//   BENCH_SIZES=10000,80000 picks rows.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "benchload.h"
#include "model/filelosses.h"
#include "support/recordkinds.h"

int main(int argc, char **argv) {
  const std::string fixtures = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  std::ifstream in(fixtures + "/1ubq.pdb");
  std::stringstream entry;
  entry << in.rdbuf();
  if (entry.str().empty()) return 1;
  const std::string file = "/tmp/celvane_bench_savelosses.pdb", written = "/tmp/celvane_bench_savelosses_w.pdb";
  std::ofstream(written) << entry.str();
  printf("%8s %10s %10s %8s\n", "kinds", "file kB", "compare s", "named");
  for (int kinds : {10000, 20000, 40000, 80000}) {
    if (!Wanted(std::to_string(kinds).c_str())) continue;
    std::ofstream(file) << ManyRecordKinds(kinds) << entry.str();
    double best = 1e30;
    FileLosses losses;
    for (int run = 0; run < 3; run++) {
      auto t0 = std::chrono::steady_clock::now();
      if (CompareSavedText(file.c_str(), written.c_str(), {SavedBlock{0, 0}}, {}, &losses) != 0) return 1;
      best = std::min(best, Seconds(t0));
    }
    std::ifstream sized(file, std::ios::ate);
    printf("%8d %10ld %10.4f %8zu\n", kinds, long(sized.tellg()) / 1024, best, losses.records.size());
  }
  unlink(file.c_str());
  unlink(written.c_str());
  return 0;
}
