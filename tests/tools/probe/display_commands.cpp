// Display commands of celvane-probe (every model of FILE, waters ignored):
//
//   scene FILE [MODE] [--export]   the primitives of the current display after
//       colouring every layer with MODE: cpk (default), type, bfactor, ss,
//       succession, selection, layer, chain, access, problems.  One line per
//       primitive: kind (line, cylinder, sphere, label), layer, group, x y z
//       (and the second point of a bond), colour as hex RGB, element, label
//       text.  --export follows the scene-export rules instead of the display's.
#include "display_commands.h"
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "display/capture.h"
#include "display/colouring.h"
#include "display/colours.h"
#include "display/scene.h"
#include "model/accessibility.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/loading.h"

namespace {

bool Load(const char *path) {
  ResetForLoading();
  UpdateColorIndices();
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  LoadAllModels(path);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  if (lastLayerIndex < 0) {
    fprintf(stderr, "%s: nothing loaded\n", path);
    return false;
  }
  return true;
}

bool ApplyMode(const char *mode) {
  short last = lastLayerIndex;
  if (!strcmp(mode, "cpk"))
    SetGroupColor(0, last, false, true);
  else if (!strcmp(mode, "type"))
    ColorByType(0, last);
  else if (!strcmp(mode, "bfactor"))
    ColorByBFactor(0, last);
  else if (!strcmp(mode, "ss"))
    ColorBySecondaryStructure(0, last);
  else if (!strcmp(mode, "succession"))
    ColorBySSSuccession(0, last);
  else if (!strcmp(mode, "selection"))
    ColorBySelection(0, last);
  else if (!strcmp(mode, "layer"))
    ColorByLayer();
  else if (!strcmp(mode, "chain"))
    ColorByChain(0, last);
  else if (!strcmp(mode, "access"))
    for (short l = 0; l <= last; l++) ComputeAccessibility(l, true);
  else if (!strcmp(mode, "problems"))
    ColorProteinProblems(0, last);
  else
    return false;
  return true;
}

}  // namespace

int RunDisplayCommand(int argc, char **argv) {
  if (strcmp(argv[1], "scene") != 0) return -1;
  const char *file = nullptr, *mode = "cpk";
  bool exportRules = false;
  for (int i = 2; i < argc; i++) {
    if (!strcmp(argv[i], "--export"))
      exportRules = true;
    else if (!file)
      file = argv[i];
    else
      mode = argv[i];
  }
  if (!file) {
    fprintf(stderr, "usage: celvane-probe scene FILE [MODE] [--export]\n");
    return 2;
  }
  if (!Load(file)) return 1;
  colourTarget = 0;
  if (!ApplyMode(mode)) {
    fprintf(stderr, "unknown colouring mode %s\n", mode);
    return 2;
  }
  StartCapture(exportRules ? kRenderPov : kRenderGL);
  for (short l = 0; l <= lastLayerIndex; l++) WalkLayerScene(l);
  PrintCapture(stdout);
  return 0;
}
