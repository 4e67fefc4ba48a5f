// The two hydrogens a project writes for an "HHT" group against a file's own
// ammonium hydrogens of the same older-style names (1H, 2H, 3H): reopened,
// a project has the groups it was saved with and saves as it did.
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <string>
#include "building/termini.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/pdbwrite.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

// Model 1 of an NMR entry on its own, with the names of MET 1's ammonium
// hydrogens in the older style.
std::string FirstModelWithOlderNames(const std::string &folder) {
  std::istringstream in(ReadWholeFile(FixturePath("1d3z.pdb")));
  std::string out;
  int renamed = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 6, "ENDMDL") == 0) break;
    if (line.compare(0, 5, "MODEL") == 0 || line.compare(0, 6, "NUMMDL") == 0) continue;
    if (line.compare(0, 4, "ATOM") == 0 && line.compare(17, 9, "MET A   1") == 0) {
      static const char *const kNames[][2] = {{" H1 ", "1H  "}, {" H2 ", "2H  "}, {" H3 ", "3H  "}};
      for (const auto &n : kNames)
        if (line.compare(12, 4, n[0]) == 0) {
          line.replace(12, 4, n[1]);
          renamed++;
        }
    }
    out += line + "\n";
  }
  EXPECT_EQ(renamed, 3);
  const std::string path = folder + "/olderNames.pdb";
  WriteWholeFile(path, out + "END\n");
  return path;
}

TEST(HHTPair, AFilesOwnOlderStyleAmmoniumNamesMakeNoHHTGroup) {
  const std::string folder = ResetLayerState("hhtpair-older");
  ASSERT_EQ(LoadForTest(FirstModelWithOlderNames(folder)), 1);
  const Layer &L = layerTable[0];
  const uint32_t groups = L.groupCount, hydrogens = L.hydrogenCount;
  ASSERT_FALSE(L.groups[0]->flags & kGroupNTermPseudo);
  const std::string path = folder + "/project.pdb", again = folder + "/again.pdb";
  ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);
  const std::string text = ReadWholeFile(path);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 1);
  EXPECT_EQ(L.groupCount, groups);
  EXPECT_FALSE(L.groups[0]->flags & kGroupNTermPseudo) << L.groups[0]->name;
  EXPECT_EQ(L.hydrogenCount, hydrogens);
  ASSERT_EQ(SaveProjectToFile(again.c_str()), 0);
  EXPECT_TRUE(ReadWholeFile(again) == text) << "the project saves otherwise once reopened";
}

// A project with an "HHT" group, as written now and as earlier versions
// wrote it (the pair unmarked, as placed hydrogens): the group comes back.
TEST(HHTPair, AProjectsHHTGroupComesBackMarkedOrAsEarlierVersionsWroteIt) {
  for (bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "as earlier versions wrote it");
    const std::string folder = ResetLayerState("hhtpair-project");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ASSERT_EQ(AddNTerminalHydrogens(0), 0);
    const Layer &L = layerTable[0];
    ASSERT_TRUE(L.groups[0]->flags & kGroupNTermPseudo);
    const uint32_t groups = L.groupCount;
    const std::string path = folder + "/project.pdb";
    ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);
    std::string text = ReadWholeFile(path);
    size_t marks = 0;
    for (size_t at = text.find(" MET A   1 "); at != std::string::npos; at = text.find(" MET A   1 ", at + 1)) {
      const size_t start = text.rfind('\n', at) + 1;
      const std::string line = text.substr(start, text.find('\n', at) - start);
      if (line.size() < 76 || line.compare(67, 3, "HHT") != 0) continue;
      EXPECT_TRUE(line.compare(12, 4, "2H  ") == 0 || line.compare(12, 4, "3H  ") == 0) << line;
      EXPECT_EQ(line.substr(72, 4), "    ") << "no segment: readers would split the residue there";
      marks++;
      if (!marked) text.replace(start + 67, 3, "   ");
    }
    EXPECT_EQ(marks, 2u);
    WriteWholeFile(path, text);
    CloseAllLayers();
    ASSERT_EQ(LoadForTest(path), 1);
    EXPECT_EQ(L.groupCount, groups);
    EXPECT_TRUE(L.groups[0]->flags & kGroupNTermPseudo) << L.groups[0]->name;
    CloseAllLayers();
  }
}

}  // namespace
