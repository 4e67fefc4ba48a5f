// Time of the POV-Ray export of 1hpv (tests/fixtures) as sticks, as solid
// ribbons and as line ribbons, with the sizes of the files written.
//
//   bench_povexport [FILE] [FOLDER]   (defaults: 1hpv of the source tree, /tmp)
//
// The export streams every primitive as it is emitted, so the time should
// follow the size of the ".inc" file.
#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <string>

#include "display/povscene.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/settings.h"
#include "support/loading.h"

namespace {

long FileSize(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

void Run(const char *what, const std::string &folder) {
  std::string pov = folder + "/bench_" + what + ".pov", inc = folder + "/bench_" + what + ".inc";
  auto start = std::chrono::steady_clock::now();
  short failed = WritePovScene(pov.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("%-14s %s %8.3f s  .inc %9ld bytes  .pov %6ld bytes\n", what, failed ? "FAILED" : "      ", seconds,
         FileSize(inc), FileSize(pov));
}

}  // namespace

int main(int argc, char **argv) {
  std::string file = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1hpv.pdb";
  std::string folder = argc > 2 ? argv[2] : "/tmp";
  ResetForLoading();
  if (LoadAllModelsQuietly(file.c_str()) < 1) {
    fprintf(stderr, "cannot load %s\n", file.c_str());
    return 1;
  }
  Layer &L = layerTable[0];
  DetectSecondaryStructure(0);
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags |= kGroupShown | kGroupSideChainShown;
  showAtomSpheres = 1;
  Run("sticks", folder);
  for (int g = 0; g < L.groupCount; g++) {
    L.groups[g]->flags &= ~uint32_t(kGroupShown | kGroupSideChainShown);
    L.groups[g]->flags |= kGroupRibbon;
  }
  L.flags |= kLayerHasRibbon;
  ribbonSettings->solidRibbon = 1;
  Run("solid_ribbon", folder);
  ribbonSettings->solidRibbon = 0;
  Run("line_ribbon", folder);
  return 0;
}
