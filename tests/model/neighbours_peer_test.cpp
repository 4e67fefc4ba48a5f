// Select > Neighbors of Selected aa on real entries against gemmi's
// NeighborSearch: the residues within 4, 6 and 10 A of the seed residues.
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include "model/layers.h"
#include "model/neighbours.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/run_command.h"

namespace {

// Builds the name under which a residue is compared: chain letter, colon, number. A blank or zero
// chain becomes '_', so group 200 of chain ' ' gives "_:200", the form the seeds are written in.
std::string Key(const Group *g) {
  return std::string(1, g->chain == ' ' || g->chain == 0 ? '_' : g->chain) + ":" + g->number;
}

// Runs the Python script and takes each non-empty line of its output as one residue key. A
// non-zero exit status fails the test with the output shown, but the lines are still collected.
// The seeds go in as blank-separated words, as in the case table.
std::set<std::string> Gemmi(const std::string &file, double radius, const std::string &seeds) {
  std::string command = "/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/model/neighbours_peer.py " +
                        FixturePath(file) + " " + std::to_string(radius) + " " + seeds;
  std::string out;
  EXPECT_EQ(0, RunCommand(command, &out)) << out;
  std::set<std::string> keys;
  std::stringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) keys.insert(line);
  return keys;
}

// Makes the selection exactly the seeds, runs the search and reads the new selection back as keys.
// The flag is cleared on the other groups too, since the result of the last radius would otherwise
// act as seeds for the next.
std::set<std::string> Program(double radius, const std::set<std::string> &seeds) {
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    G->flags = seeds.count(Key(G)) ? G->flags | kGroupSelected : G->flags & ~uint32_t(kGroupSelected);
  }
  controlLayer = 0;
  neighbourRadius = radius;
  // Action 2 leaves its result in the selection flag, which the loop below reads.
  neighbourAction = 2;
  neighbourAllLayers = 0;
  EXPECT_EQ(0, MarkNeighborsOfSelection(false));
  std::set<std::string> keys;
  for (int g = 0; g < L.groupCount; g++)
    if (L.groups[g]->flags & kGroupSelected) keys.insert(Key(L.groups[g]));
  return keys;
}

TEST(NeighboursPeer, NeighbourResiduesOfTheSelectionAgreeWithGemmi) {
  struct Case {
    const char *file, *seeds;
  } cases[] = {
      {"1ubq.pdb", "A:10 A:48"},
      {"1ubq.pdb", "A:1 A:2 A:3 A:76"},
      {"1hpv.pdb", "_:200"},
      {"1hpv.pdb", "A:25 B:50"},
  };
  for (const Case &c : cases) {
    ResetLayerState("neighbourspeer");
    loadIgnoreSolvent = 0;  // the waters count as neighbours too
    ASSERT_EQ(1, LoadForTest(FixturePath(c.file))) << c.file;
    std::set<std::string> seeds;
    std::stringstream words(c.seeds);
    for (std::string w; words >> w;) seeds.insert(w);
    for (double radius : {4.0, 6.0, 10.0}) {
      const std::set<std::string> want = Gemmi(c.file, radius, c.seeds);
      // Guards the comparison itself: two sets holding nothing but the seeds would agree without
      // any neighbour having been found.
      EXPECT_GT(want.size(), seeds.size()) << c.file << " " << radius;
      EXPECT_EQ(want, Program(radius, seeds)) << c.file << " " << c.seeds << " at " << radius;
    }
    CloseLoadedLayers();
  }
}

}  // namespace
