/*
 * Drives the layer table through a test's steps: ResetLayerState empties it and sets the folders,
 * LoadForTest fills it through the load front end, and DumpLayerText turns one layer into text
 * that can be compared before and after a save. All of them work on the program's global state, so
 * a reset comes before the loads of each test.
 */
#include "support/layer_state.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "building/rotamers.h"
#include "model/transform.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "windows/messages.h"
#include "windows/choosers.h"
#include "windows/toolwindow.h"

std::string ResetLayerState(const std::string &tag) {
  // Comes first because it empties userFolder and baseFolder, which are filled in below.
  ResetForLoading();
  controlLayer = 0;
  referenceLayer = 0;
  movableLayerMask = 0;
  for (RecentFile &r : recentFiles) r = RecentFile{};
  std::string user = ScratchFolder(tag);
  snprintf(userFolder, sizeof userFolder, "%s", user.c_str());
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  // Read again each time: a test before may have freed it or read another.
  FreeRotamerLibrary();
  MakeDataPath("_stuff_", "", "Rotolib.aa");
  LoadRotamerLibrary();
  return user;
}

int LoadForTest(const std::string &path) {
  int before = lastLayerIndex;
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  LoadStructureFiles(kLoadStructure, false, true);
  // The index is that of the last layer, -1 when none is loaded: going from -1 to 1 means two new
  // layers.
  return lastLayerIndex - before;
}

std::string DumpLayerText(short layer) {
  std::ostringstream out;
  const Layer &L = layerTable[layer];
  char line[256];
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    // The rebuild mark (0x2000) tells that the reader rebuilt the side chain;
    // once a file holds the rebuilt atoms there is nothing to rebuild.
    snprintf(line, sizeof line, "group %d %s %s %c flags %x colours %x %x %x %x column %d\n", gi, g->name,
             g->number, g->chain, g->flags & ~uint32_t(kGroupRebuiltSideChain), g->colourSideChain, g->colourBackbone, g->colourRibbon, g->colourLabel,
             g->alignColumn);
    out << line;
    const Point3D *p = GroupAtoms(g);
    for (int a = 0; a < g->atomCount; a++) {
      // Records and positions share the atom index. The name is printed with a limit of four
      // characters, so it needs no terminating zero.
      const AtomRecord &r = L.atomRecords[gi][a];
      if (IsMissing(p[a]))
        snprintf(line, sizeof line, "  %.4s missing\n", r.atomName);
      else
        snprintf(line, sizeof line, "  %.4s %.3f %.3f %.3f %d %d %u\n", r.atomName, p[a].x, p[a].y, p[a].z,
                 r.occupancy, r.bFactor, r.element);
      out << line;
    }
    for (int b = 0; b < g->bondCount; b++) {
      snprintf(line, sizeof line, "  bond %u %u %u\n", g->bonds[b].atom, g->bonds[b].partnerGroup,
               g->bonds[b].partnerAtom);
      out << line;
    }
  }
  // Hydrogens are kept per layer, not per group, so they follow all the groups and name theirs by
  // index.
  for (int h = 0; h < L.hydrogenCount; h++) {
    const HydrogenEntry &e = L.hydrogens[h];
    snprintf(line, sizeof line, "hydrogen %u %.4s %u %.3f %.3f %.3f\n", e.group, e.name, e.parentAtom,
             e.position.x, e.position.y, e.position.z);
    out << line;
  }
  // The bits 0x60000 are masked out, so layers that differ only there compare equal.
  snprintf(line, sizeof line, "layer flags %x alignLength %u groups %u\n", L.flags & ~0x60000u, L.alignLength,
           L.groupCount);
  out << line;
  return out.str();
}

// A file that cannot be opened reads as "", the same as an empty one; WaitForTotalsLine relies on
// this while the report does not exist yet.
std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// atoi stops at the first non-digit, so a number text of 52A would match 52 as well; the first
// match in group order is returned.
uint16_t AminoAcidNumbered(int number) {
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y' && !(L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) &&
        atoi(L.groups[g]->number) == number)
      return g;
  return 0xFFFF;
}
