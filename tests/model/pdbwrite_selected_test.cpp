// Saving the selected residues only: a chain-end pseudo-group goes into the
// file with its own residue or not at all, never under the name of whatever
// residue was written before it.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/records.h"
#include "support/hhtgroup.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"

namespace {

std::vector<std::string> LinesStarting(const std::string &text, const std::string &tag) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, tag.size(), tag) == 0) out.push_back(line);
  return out;
}

// Two chains, each ending in an "OXT" pseudo-group: A ALA 1, SER 2, OXT;
// B GLY 1, LYS 2, OXT (chain B 20 A along x).
std::string TwoChains(bool hydrogen = false) {
  static const char *const kNames[4] = {" N  ", " CA ", " C  ", " O  "};
  static const double kFirst[4][2] = {{0, 0}, {1.458, 0}, {2.009, 1.420}, {1.251, 2.390}};
  static const double kSecond[5][2] = {{3.332, 1.536}, {3.988, 2.839}, {5.504, 2.693}, {6.030, 1.580}, {6.200, 3.700}};
  struct Chain {
    char id;
    const char *first, *second;
    double dx;
  } chains[2] = {{'A', "ALA", "SER", 0}, {'B', "GLY", "LYS", 20}};
  std::string text;
  int serial = 1;
  for (const Chain &c : chains) {
    for (int a = 0; a < 4; a++) text += PdbAtom(false, serial++, kNames[a], c.first, c.id, 1, kFirst[a][0] + c.dx, kFirst[a][1], 0);
    // An amide hydrogen gives the layer its hydrogen table.
    if (hydrogen) text += PdbAtom(false, serial++, " H  ", c.first, c.id, 1, -0.5 + c.dx, -0.8, 0);
    for (int a = 0; a < 5; a++)
      text += PdbAtom(false, serial++, a < 4 ? kNames[a] : " OXT", c.second, c.id, 2, kSecond[a][0] + c.dx, kSecond[a][1], 0);
    text += "TER\n";
  }
  return text + "END\n";
}

TEST(SelectedResiduesOnly, AnOxtGoesOnlyWithItsOwnResidue) {
  struct {
    std::vector<const char *> selected;  // "SER", "OXT1" (chain A's), "OXT2" ...
    std::vector<std::string> oxtLines;   // the OXT atom lines' residue fields
    size_t flagged;                      // groups in the QORTAf records
  } cases[] = {
      // The selection that garbled the file: an OXT without its residue.
      {{"ALA", "OXT1", "GLY"}, {}, 2},
      {{"GLY", "OXT2"}, {}, 1},
      // With its residue it is written under that residue's name.
      {{"SER", "OXT1"}, {"SER A   2"}, 2},
      {{"ALA", "LYS", "OXT2"}, {"LYS B   2"}, 3},
  };
  for (const auto &c : cases) {
    std::string folder = ResetLayerState("pdbwrite-selected");
    std::string in = folder + "/two.pdb";
    WriteWholeFile(in, TwoChains());
    ASSERT_EQ(LoadForTest(in), 1);
    Layer &L = layerTable[0];
    ASSERT_EQ(L.groupCount, 6u);
    ASSERT_TRUE(L.groups[2]->flags & kGroupCTermPseudo);
    ASSERT_TRUE(L.groups[5]->flags & kGroupCTermPseudo);
    const char *names[6] = {"ALA", "SER", "OXT1", "GLY", "LYS", "OXT2"};
    std::string trace;
    for (uint32_t g = 0; g < 6; g++) {
      L.groups[g]->flags &= ~uint32_t(kGroupSelected);
      for (const char *s : c.selected)
        if (strcmp(s, names[g]) == 0) L.groups[g]->flags |= kGroupSelected;
    }
    for (const char *s : c.selected) trace += std::string(s) + " ";
    SCOPED_TRACE(trace);
    std::string out = folder + "/selected.pdb";
    ASSERT_EQ(SaveLayerToFile(0, out.c_str(), false), 0);
    std::string text = ReadWholeFile(out);
    std::vector<std::string> oxt;
    for (const std::string &line : LinesStarting(text, "ATOM"))
      if (line.compare(12, 4, " OXT") == 0) oxt.push_back(line.substr(17, 9));
    EXPECT_EQ(oxt, c.oxtLines) << text;
    EXPECT_EQ(LinesStarting(text, "TER").size(), c.oxtLines.size()) << text;
    size_t flagged = 0;
    for (const std::string &line : LinesStarting(text, "QORTAf")) flagged += (line.size() - 6) / 3;
    EXPECT_EQ(flagged, c.flagged) << text;
  }
}

TEST(SelectedResiduesOnly, TerminalHydrogensGoOnlyWithTheResidueTheyCap) {
  std::string folder = ResetLayerState("pdbwrite-selected-hht");
  std::string in = folder + "/two.pdb";
  WriteWholeFile(in, TwoChains(true));
  ASSERT_EQ(LoadForTest(in), 1);
  Layer &L = layerTable[0];
  ASSERT_GT(L.hydrogenCount, 0);
  // An "HHT" group in front of ALA, as adding terminal hydrogens makes it.
  ASSERT_TRUE(InsertHHTGroupFirst(0, {-0.5, 0.8, 0.3}, {-0.6, 0.1, -0.9}));
  for (uint32_t g = 0; g < L.groupCount; g++) L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  // The cap is selected, ALA is not, SER is: SER must not take the cap.
  L.groups[0]->flags |= kGroupSelected;
  L.groups[2]->flags |= kGroupSelected;
  std::string out = folder + "/hht.pdb";
  ASSERT_EQ(SaveLayerToFile(0, out.c_str(), false), 0);
  std::string text = ReadWholeFile(out);
  EXPECT_EQ(text.find("2H  "), std::string::npos) << text;
  EXPECT_EQ(text.find("3H  "), std::string::npos) << text;
  for (const std::string &line : LinesStarting(text, "ATOM")) EXPECT_EQ(line.compare(17, 3, "SER"), 0) << line;
}

}  // namespace
