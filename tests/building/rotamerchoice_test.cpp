// The rotamer the mutation offers first: of the rotamers whose atoms (CG on)
// stand 3 A or more from every other group's heavy atom, but for an H-bond
// the score counts, a disulfide or what a proline's peptide bond holds near
// its CD, the best score.  CB stands in the same
// place in every rotamer, so a neighbour crowding it once turned the rule off
// for the residue; a position with atoms planted around it shows each part
// of the rule at work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "building/mutation.h"
#include "model/layers.h"
#include "model/session.h"
#include "shell/pickstate.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"

namespace {

// A one-atom group added to the fixture.
struct PlantedAtom {
  const char *name;  // columns 13-16
  const char *residue;
  int number;
  Point3D p;
};

struct ChoiceCase {
  const char *what;
  const char *fixture;
  char chain;
  const char *number;
  char letter;
  int offered;  // 1-based
  std::vector<PlantedAtom> planted;
};

// Lys 33 of ubiquitin made a Glu, with chain B's atoms placed around it:
// CL 201 2.90 A from CB, which crowds every rotamer while CB counts; NH4 204
// an H-bond partner of rotamer 20's OE1 (2.80 A; score -3) and CL 203 3.05 A
// from its CG; NH4 205 and 206 partners of rotamer 10's OE1 and OE2 (score
// -4) and CL 202 2.95 A from its CD.  Every other rotamer scoring under -2
// comes within 3 A of a chloride.
const std::vector<PlantedAtom> kAroundGlu33 = {
    {"CL  ", " CL", 201, {36.240, 31.898, 10.233}}, {"CL  ", " CL", 202, {41.544, 35.410, 6.950}},
    {"CL  ", " CL", 203, {39.361, 29.117, 7.835}},  {" N  ", "NH4", 204, {35.123, 35.317, 5.699}},
    {" N  ", "NH4", 205, {41.282, 31.188, 5.466}},  {" N  ", "NH4", 206, {38.555, 37.675, 4.365}},
};

// Pro 90 of 1tii A made a Tyr: rotamer 13 scores -2 with its ring 2.5 A from
// Ala 154's CB; of the clear rotamers scoring -1, 12 stands farthest off
// from CG on (1 ties with it when CB, 3.5 A from a neighbour, counts).
// Asn 25 of ubiquitin kept: rotamer 11 scores -6 with CG 2.73 A from Thr 22
// OG1; rotamer 13 scores -5, its ND2 2.71 A from that OG1 an H-bond and its
// CG 3.09 A off.  Cys 10 of 1tii F keeps rotamer 7, whose SG is Cys 81's
// disulfide partner (2.3 A); rotamer 8, 3.09 A from Cys 81, scores -5.
// Lys 53 of 1tii E made a Pro: every rotamer's CD lies 2.5 A from Ala 52's C
// and 2.8 A from its CA, which the peptide bond holds there; only rotamer 5
// stands clear of Tyr 55.
const ChoiceCase kCases[] = {
    {"Pro90ToTyr", "1tii.pdb", 'A', "90", 'Y', 12, {}},
    {"Asn25WithAnHBondInsideTheLimit", "1ubq.pdb", 'A', "25", 'N', 13, {}},
    {"Cys10KeepsItsDisulfide", "1tii.pdb", 'F', "10", 'C', 7, {}},
    {"Glu33WithItsCBCrowded", "1ubq.pdb", 'A', "33", 'E', 20, kAroundGlu33},
    {"Lys53ToProBesideItsPeptideBond", "1tii.pdb", 'E', "53", 'P', 5, {}},
};

void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.what; }

// The fixture with the planted atoms before its MASTER or END record.
std::string FixtureWithPlanted(const ChoiceCase &c) {
  const std::string path = FixturePath(c.fixture);
  if (c.planted.empty()) return path;
  std::string extra, text;
  int serial = 9001;
  for (const PlantedAtom &a : c.planted)
    extra += PdbAtom(true, serial++, a.name, a.residue, 'B', a.number, a.p.x, a.p.y, a.p.z);
  bool placed = false;
  for (const std::string &line : TextLines(ReadWholeFile(path))) {
    if (!placed && (line.compare(0, 6, "MASTER") == 0 || line.compare(0, 3, "END") == 0)) {
      text += extra;
      placed = true;
    }
    text += line + "\n";
  }
  if (!placed) text += extra;
  const std::string copy = ScratchFolder("rotamerchoice") + "/" + c.fixture;
  WriteWholeFile(copy, text);
  return copy;
}

class RotamerChoice : public testing::TestWithParam<ChoiceCase> {
 protected:
  void TearDown() override {
    mutationActive = 0;
    CloseLoadedLayers();
  }
};

TEST_P(RotamerChoice, OffersTheBestClearRotamer) {
  const ChoiceCase &c = GetParam();
  ResetLayerState("rotamerchoice");
  ASSERT_EQ(LoadForTest(FixtureWithPlanted(c)), 1);
  const Layer &L = layerTable[0];
  uint16_t g = 0;
  while (g < L.groupCount &&
         !(L.groups[g]->chain == c.chain && std::strcmp(L.groups[g]->number, c.number) == 0 && L.groups[g]->code <= 'Y'))
    g++;
  ASSERT_LT(g, L.groupCount) << "no residue " << c.chain << c.number;
  for (const PlantedAtom &a : c.planted) {
    bool found = false;
    for (uint16_t o = 0; o < L.groupCount; o++)
      found = found || (L.groups[o]->chain == 'B' && std::atoi(L.groups[o]->number) == a.number);
    ASSERT_TRUE(found) << a.residue << " " << a.number << " was not read";
  }
  // The residue picked and its new type chosen in the pop-up.
  mutationLayer = 0;
  mutationGroup = g;
  mutationRotamerRequest = -1;
  mutationOldLetter = char(L.groups[g]->code);
  mutationLetter = c.letter;
  pickStage = pickMode = kNoPick;
  ApplyChosenMutation();
  ASSERT_TRUE(mutationActive);
  EXPECT_EQ(currentRotamer + 1, c.offered);
}

INSTANTIATE_TEST_SUITE_P(Residues, RotamerChoice, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.what); });

}  // namespace
