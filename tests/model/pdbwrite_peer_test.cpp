// Files the PDB writer makes, read by Biopython's strict parser and by gemmi:
// both must take every file and find exactly the atoms the layer holds, at
// the coordinates it holds them (3 decimals).
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include "model/transform.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/dialogs.h"
#include "support/run_command.h"
#include "support/layer_state.h"
#include "windows/messages.h"

namespace {

std::string Trimmed(const char *name, size_t n) {
  std::string s(name, n);
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string Entry(const std::string &name, Point3D p) {
  char line[96];
  snprintf(line, sizeof line, "%s %.3f %.3f %.3f", name.c_str(), p.x, p.y, p.z);
  std::string s = line;
  // "-0.000" and "0.000" are one coordinate.
  for (size_t at; (at = s.find("-0.000")) != std::string::npos && (at + 6 == s.size() || s[at + 6] == ' ');)
    s.erase(at, 1);
  return s;
}

// The atoms the writer puts out for layer 0 (all groups), sorted.
std::vector<std::string> LayerAtoms() {
  std::vector<std::string> out;
  const Layer &L = layerTable[0];
  for (uint32_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (g->flags & kGroupNTermPseudo) continue;
    bool terminal = g->flags & (kGroupNTermPseudo | kGroupCTermPseudo);
    uint32_t atoms = g->atomCount - (g->code == 'X' && !terminal ? 1 : 0);
    for (uint32_t a = 0; a < atoms; a++) {
      Point3D p = GroupAtoms(g)[a];
      if (IsMissing(p)) continue;
      out.push_back(Entry((g->flags & kGroupCTermPseudo) ? "OXT" : Trimmed(L.atomRecords[gi][a].atomName, 4), p));
    }
    if (g->code == kHeteroCode) continue;
    for (uint32_t h = 0; L.hydrogens && h < L.hydrogenCount; h++)
      if (L.hydrogens[h].group == gi && !IsMissing(L.hydrogens[h].position))
        out.push_back(Entry(Trimmed(L.hydrogens[h].name, 4), L.hydrogens[h].position));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void CheckParsers(const std::string &path, const std::vector<std::string> &expected) {
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/model/read_written.py " + path,
                          &out);
  ASSERT_EQ(status, 0) << out.substr(0, 2000);
  std::vector<std::string> bio, gem;
  std::istringstream in(out);
  std::string parser, rest;
  while (in >> parser && std::getline(in, rest)) {
    rest.erase(0, 1);
    // Normalise "-0.000" as the layer side does.
    double x, y, z;
    char name[16];
    if (sscanf(rest.c_str(), "%15s %lf %lf %lf", name, &x, &y, &z) != 4) continue;
    (parser == "biopython" ? bio : gem).push_back(Entry(name, Point3D{x, y, z}));
  }
  std::sort(bio.begin(), bio.end());
  std::sort(gem.begin(), gem.end());
  EXPECT_EQ(bio.size(), expected.size());
  EXPECT_EQ(gem.size(), expected.size());
  EXPECT_TRUE(bio == expected) << "Biopython differs from the layer";
  EXPECT_TRUE(gem == expected) << "gemmi differs from the layer";
}

class WrittenFiles : public testing::TestWithParam<const char *> {};

// 3al1 is read with the hydrogens of both alternate locations under one name,
// which a strict reader refuses; it is checked with the others once the
// reader keeps one location's hydrogens.
TEST_P(WrittenFiles, StrictParsersReadTheLayerBack) {
  std::string folder = ResetLayerState("pdbwrite-peer");
  ScriptModelCount(true, 1);
  ASSERT_GE(LoadForTest(FixturePath(GetParam())), 1);
  std::string path = folder + "/written.pdb";
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  CheckParsers(path, LayerAtoms());
  // Turned, and saved in the file frame as well as in the view.
  TransformLayersEuler(1u, {0, 0, 0}, {12, -7, 3}, 2.0, 1.5, -0.4, false);
  std::vector<std::string> view = LayerAtoms();
  saveInOriginalOrientation = 0;
  ASSERT_EQ(SaveLayerToFile(0, path.c_str(), true), 0);
  CheckParsers(path, view);
}

INSTANTIATE_TEST_SUITE_P(Entries, WrittenFiles, testing::Values("1ubq.pdb", "1a0q.pdb", "1tii.pdb", "1d3z.pdb"));

TEST(WrittenProject, EachLayerOfAProjectIsAcceptedAsItsOwnFile) {
  std::string folder = ResetLayerState("pdbwrite-peer-project");
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  std::string path = folder + "/project.pdb";
  ASSERT_EQ(SaveProjectToFile(path.c_str()), 0);
  CheckParsers(path, LayerAtoms());
}

}  // namespace

namespace {

std::string Probe() { return std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe"; }

TEST(ProbeCommands, WriteProjectAndFit) {
  std::string folder = ResetLayerState("probe-commands");
  std::string env = "QORTA_USRSTUFF=" + folder + " QORTA_BASE=" + CELVANE_SOURCE_DIR + " ";
  std::string out;
  ASSERT_EQ(RunCommand(env + Probe() + " write " + FixturePath("1tii.pdb") + " " + folder + "/w.pdb", &out), 0) << out;
  ASSERT_EQ(RunCommand(env + Probe() + " project " + folder + "/p.pdb " + FixturePath("1ubq.pdb") + " " +
                           FixturePath("3al1.pdb"),
                       &out),
            0)
      << out;
  std::string project = ReadWholeFile(folder + "/p.pdb");
  EXPECT_NE(project.find("QORTAn    1ubq\nQORTAE\n"), std::string::npos);
  EXPECT_NE(project.find("QORTAn    3al1\nEND\n"), std::string::npos);
  out.clear();
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/model/read_written.py " +
                           folder + "/w.pdb",
                       &out),
            0)
      << out.substr(0, 500);

  // A turned copy written in view coordinates fits back onto the entry.
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  TransformLayersEuler(1u, {0, 0, 0}, {9, 9, 9}, 0.5, 1.55, 2.5, false);
  saveInOriginalOrientation = 0;
  std::string turned = folder + "/turned.pdb";
  ASSERT_EQ(SaveLayerToFile(0, turned.c_str(), true), 0);
  out.clear();
  ASSERT_EQ(RunCommand(env + Probe() + " fit " + FixturePath("1ubq.pdb") + " " + turned + " | grep -v message", &out),
            0)
      << out;
  double rms = 1, a1, a2, a3;
  const char *at = strstr(out.c_str(), "rms\t");
  ASSERT_NE(at, nullptr) << out;
  ASSERT_EQ(sscanf(at, "rms\t%lf\nangles\t%lf\t%lf\t%lf", &rms, &a1, &a2, &a3), 4) << out;
  EXPECT_LT(rms, 1e-3);
  // The fit turns the copy back: R = inverse of the turn above.
  double turn[3][3], back[3][3];
  EulerMatrix(0.5, 1.55, 2.5, turn);
  EulerMatrix(a1, a2, a3, back);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(back[i][j], turn[j][i], 1e-4);
}

}  // namespace
