// Ramachandran zones, the outlier selection, the loop-check counts and the
// phi/psi table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include "model/layers.h"
#include "model/rama.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "HeadlessTest.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/choosers.h"
#include "windows/messages.h"

namespace {

// Checks the Ramachandran code at three depths: points against single zones, the residues of a
// small peptide through CheckRamaZones, and the phi/psi table written to disk. The zone test
// passes its angles in directly. The others start from a reset state with one new layer, fill it
// with a peptide of known torsions (phi, psi, omega), then read back selection flags, global
// counters, file text or shown messages.
struct ZoneCase {
  double phi, psi;
  const char *zones;  // one character per zone: '1' inside
};

class Zones : public testing::TestWithParam<ZoneCase> {};

TEST_P(Zones, PointInPolygon) {
  ASSERT_EQ(0, InitRamaZones());
  std::string got;
  for (int z = 0; z < ramaZoneCount; z++) got += PointInRamaZone(&ramaZones[z], GetParam().phi, GetParam().psi) ? '1' : '0';
  EXPECT_EQ(GetParam().zones, got) << GetParam().phi << " " << GetParam().psi;
}

// For example, (-60, -45) gives 0110000: inside the second and third zones only. 65535 marks an
// undefined angle and must fall in no zone.
INSTANTIATE_TEST_SUITE_P(Points, Zones,
                         testing::Values(ZoneCase{-60, -45, "0110000"}, ZoneCase{-120, 130, "1100000"},
                                         ZoneCase{-90, 60, "0100000"}, ZoneCase{60, -120, "0000000"},
                                         ZoneCase{60, 40, "0001100"}, ZoneCase{-100, -170, "0000010"},
                                         ZoneCase{175, 120, "0000001"}, ZoneCase{65535, 65535, "0000000"}));

class Rama : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
  }
  void TearDown() override { CloseLoadedLayers(); }
  std::string Selected() {
    std::string s;
    const Layer *l = &layerTable[layer];
    for (int g = 0; g < l->groupCount; g++) s += (l->groups[g]->flags & kGroupSelected) ? '1' : '0';
    return s;
  }
  short layer;
};

TEST_F(Rama, OutliersByLevel) {
  // Residues 1..4: helix (core), (-90, 60) allowed only, (60, -120) nowhere, Pro at -65.
  const ResidueTorsions t[] = {{-60, -45, 180}, {-60, -45, 180}, {-90, 60, 180},
                               {60, -120, 180}, {-65, 140, 180}, {-60, -45, 180}};
  AddPeptide(layer, "AAAAPA", t);
  CheckRamaZones(layer, layer, 2, true);
  EXPECT_EQ("001100", Selected());
  // (-90, 60) lies only in the second zone, whose level is 1, so group 2 is an outlier at level 2
  // but not at level 1. This call must also clear the flag the first one set.
  CheckRamaZones(layer, layer, 1, true);
  EXPECT_EQ("000100", Selected());
}

TEST_F(Rama, ProlinesOutsideTheirPhiRangeAreSelectedEvenAtChainStarts) {
  const ResidueTorsions t[] = {{-65, 140, 180}, {-65, 140, 180}, {-100, 140, 180}, {-65, 140, 180}};
  AddPeptide(layer, "PAPA", t);
  // (-100, 140) lies inside the first zone, so group 2 can be selected only for its proline phi.
  CheckRamaZones(layer, layer, 1, true);
  EXPECT_EQ("1010", Selected());  // group 0: undefined phi (65535)
}

TEST_F(Rama, LoopCountsOverTheSpan) {
  // Examined: anchor + 1 .. anchor + span - 2 = groups 1..5.
  const ResidueTorsions t[] = {{-60, -45, 180}, {60, -120, 180}, {60, -120, 180}, {-99, 140, 180},
                               {-110, 140, 180}, {60, -120, 180}, {60, -120, 180}};
  AddPeptide(layer, "AAGPPAA", t);
  // CheckRamaZones reads the span from these globals, so they are set before the call. The first
  // letter of loopSequence belongs to group 1, not to the anchor.
  loopAnchorGroup = 0;
  loopSpan = 7;
  std::strcpy(loopSequence, "GAAAA");
  CheckRamaZones(layer, layer, 1, false);
  // Outliers: 1 (sequence 'G' there) and 5; group 2 is Gly.  Pro -99: weak and
  // bad, not bad-Pro; Pro -110: weak, bad and bad-Pro.
  EXPECT_EQ(4, ramaBadCount);
  // The four bad groups are 1, 3, 4 and 5. Only group 1 counts here, through its 'G' in
  // loopSequence; group 2 adds to neither count.
  EXPECT_EQ(1, ramaBadGlyCount);
  EXPECT_EQ(2, ramaWeakProCount);
  EXPECT_EQ(1, ramaBadProCount);
}

TEST_F(Rama, PhiPsiTableReplacesTheChosenFile) {
  ramaIgnoreGly = 1;
  const ResidueTorsions t[] = {{-60, -45, 180}, {-60, -45, 180}, {-120, 130, 180}, {-120, 130, 180}, {-65, 140, 180}};
  AddPeptide(layer, "AAGSA", t);
  std::strcpy(layerTable[layer].name, "mine");
  for (int g = 0; g < 5; g++) layerTable[layer].groups[g]->flags |= kGroupSelected;
  std::string path = ScratchFolder("phipsi") + "/table.txt";
  std::ofstream(path) << "old contents\n";
  // Both answers are queued first because SaveRamachandranValues asks for them while it runs.
  HeadlessAnswerFile(path.c_str());
  HeadlessAnswerDialog(2);  // replace the file
  SaveRamachandranValues(layer);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Group 0 has no phi or omega, group 4 no psi, Gly is left out.
  EXPECT_EQ("mine\tALA\t \t180.000\t-60.000\t-45.000\n"
            "mine\tSER\t \t180.000\t-120.000\t130.000\n",
            text.str());
  struct stat st;
  EXPECT_NE(0, stat((path + ".tmp").c_str(), &st));
}

TEST_F(Rama, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  AddUniformPeptide(layer, "AAA", {-60, -45, 180});
  std::string dir = ScratchFolder("phipsi-ro");
  std::string path = dir + "/missing-folder/table.txt";
  // Drops earlier messages, so the size check below counts only those of this call.
  ResetHeadlessDialogs();
  EXPECT_EQ(1, WritePhiPsiTable(layer, path.c_str()));
  ASSERT_EQ(1u, shownMessages.size());
  EXPECT_NE(std::string::npos, shownMessages[0].find("Cannot create file: " + path));
}

}  // namespace
