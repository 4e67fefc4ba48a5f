// celvane-probe loops FILE CHAIN FIRST LAST: Build Loop between residues
// FIRST - 1 and LAST + 1 of CHAIN ('_' a blank chain) as the user runs it:
// the menu item, the two anchor picks, the "#LOOP" list opened on the
// results and every line of it built in turn as the arrow keys do.  One row
// per line: "line", its number (from 1), the closing C-N distance (A), the
// CA-C-N and C-N-CA angles at the junction (degrees) and the backbone (N,
// CA, C, O) RMSD of the built loop to the file's own residues FIRST..LAST
// (A); then "lines" and their count.  dbloops does the same for Scan Loop
// Database and its "#Loop" list.
#include "loop_commands.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "building/loopsearch.h"
#include "building/rotamers.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "shell/menus.h"
#include "shell/picktools.h"
#include "shell/pickstate.h"
#include "support/loading.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

enum { kN = 0, kCA = 1, kC = 2, kO = 3 };
constexpr short kBuildLoopItem = 1, kScanLoopDatabaseItem = 2;

// The group of residue number in chain (0xFFFF none).
uint16_t FindGroup(short layer, char chain, int number) {
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if ((G->chain == chain || (chain == '_' && G->chain == ' ')) && G->code <= 'Y' && atoi(G->number) == number)
      return g;
  }
  return 0xFFFF;
}

double Distance(Point3D a, Point3D b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// N, CA, C, O of the groups [from, to].
std::vector<Point3D> Backbone(short layer, uint16_t from, uint16_t to) {
  std::vector<Point3D> out;
  for (uint16_t g = from; g <= to; g++)
    for (int a = kN; a <= kO; a++) out.push_back(GroupAtoms(layerTable[layer].groups[g])[a]);
  return out;
}

void PrintLine(int32_t index, short layer, uint16_t from, uint16_t to, const std::vector<Point3D> &native) {
  const Point3D *last = GroupAtoms(layerTable[layer].groups[to]), *anchor = GroupAtoms(layerTable[layer].groups[to + 1]);
  const std::vector<Point3D> built = Backbone(layer, from, to);
  double sum = 0;
  int n = 0;
  for (size_t i = 0; i < built.size(); i++) {
    if (IsMissing(built[i]) || IsMissing(native[i])) continue;
    const double d = Distance(built[i], native[i]);
    sum += d * d;
    n++;
  }
  printf("line\t%d\t%.3f\t%.1f\t%.1f\t%.3f\n", int(index + 1), Distance(last[kC], anchor[kN]),
         BondAngle(last[kCA], last[kC], anchor[kN]), BondAngle(last[kC], anchor[kN], anchor[kCA]),
         n ? std::sqrt(sum / n) : 0.0);
}

PickSlot Pick(short layer, uint16_t group) {
  return PickSlot{layer, GroupAtoms(layerTable[layer].groups[group])[kCA], group, kCA};
}

int RunLoops(bool database, const char *file, char chain, int firstNumber, int lastNumber) {
  ResetForLoading();
  const char *base = getenv("QORTA_BASE");
  snprintf(baseFolder, sizeof baseFolder, "%s", base && *base ? base : CELVANE_SOURCE_DIR);
  static char tmp[] = "/tmp/celvane-probe-XXXXXX";
  const char *user = getenv("QORTA_USRSTUFF");
  snprintf(userFolder, sizeof userFolder, "%s", user && *user ? user : mkdtemp(tmp));
  MakeDataPath("_stuff_", "", "Rotolib.aa");
  LoadRotamerLibrary();
  if (LoadAllModelsQuietly(file) <= 0) {
    fprintf(stderr, "%s: nothing loaded\n", file);
    return 1;
  }
  const short layer = 0;
  controlLayer = layer;
  uint16_t before = FindGroup(layer, chain, firstNumber - 1), after = FindGroup(layer, chain, lastNumber + 1);
  if (before == 0xFFFF || after == 0xFFFF || after <= before) {
    fprintf(stderr, "residues %d to %d of chain %c not found\n", firstNumber - 1, lastNumber + 1, chain);
    return 1;
  }
  const std::vector<Point3D> native = Backbone(layer, uint16_t(before + 1), uint16_t(after - 1));
  // The menu item, then a click on each anchor's CA.
  HandleBuildMenu(database ? kScanLoopDatabaseItem : kBuildLoopItem);
  pickSlots[pickStage] = Pick(layer, before);
  LoopAnchorPick(database);
  pickSlots[pickStage] = Pick(layer, after);
  const short opened = LoopAnchorPick(database) == 0 ? short(textWindowCount) : -1;
  // The anchors again: the chain ends completed before the search may have
  // shifted the groups.
  before = FindGroup(layer, chain, firstNumber - 1);
  after = FindGroup(layer, chain, lastNumber + 1);
  short slot = -1;
  for (short i = 0; i < kTextWindowCount && opened >= 0; i++)
    if (textWindows[i].window && textFiles[i].kind == (database ? kTextDatabaseLoops : kTextPhiPsiLoops)) slot = i;
  int32_t count = slot < 0 ? 0 : textFiles[slot].count;
  // The list opens on its first line built; the down arrow builds the next.
  for (int32_t i = 0; i < count; i++) {
    if (i > 0) MoveTextWindowSelection(slot, 1);
    if (textFiles[slot].selected != i) {
      fprintf(stderr, "line %d could not be selected\n", int(i + 1));
      return 1;
    }
    PrintLine(i, layer, uint16_t(before + 1), uint16_t(after - 1), native);
  }
  printf("lines\t%d\n", int(count));
  for (short i = 0; i < kTextWindowCount; i++) CloseTextWindow(i);
  return 0;
}

}  // namespace

int RunLoopCommand(int argc, char **argv) {
  if (argc < 2 || (strcmp(argv[1], "loops") != 0 && strcmp(argv[1], "dbloops") != 0)) return -1;
  if (argc != 6 || strlen(argv[3]) != 1) {
    fprintf(stderr, "usage: celvane-probe %s FILE CHAIN FIRST LAST\n", argv[1]);
    return 2;
  }
  return RunLoops(strcmp(argv[1], "dbloops") == 0, argv[2], argv[3][0], atoi(argv[4]), atoi(argv[5]));
}
