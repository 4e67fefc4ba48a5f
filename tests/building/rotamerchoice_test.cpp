// The rotamer the mutation offers first: of the rotamers whose atoms (CG on)
// stand 3 A or more from every other group's heavy atom, but for an H-bond
// the score counts between a donor and an acceptor, a disulfide or what a
// proline's peptide bond holds near its CD, the best score; when none does,
// of those that keep farther than a bad contact (the H-bond minimum).  CB
// stands in the same place in every rotamer, so a neighbour crowding it once
// turned the rule off for the residue; a position with atoms planted around
// it shows each part of the rule at work.  The quick side-chain fix then
// takes the same rule but for equal scores, where it keeps the lowest
// number (the library's most frequent rotamer) rather than the one standing
// clearest: the clearest turned side chains out of packed cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/mutation.h"
#include "building/rotamers.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "shell/pickstate.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/pdb_text.h"

namespace {

// An atom of a group added to the fixture: a one-atom hetero group, or an
// atom of an amino acid (ATOM records) of that number.
struct PlantedAtom {
  const char *name;  // columns 13-16
  const char *residue;
  int number;
  Point3D p;
  bool aminoAcid = false;
};

struct ChoiceCase {
  const char *what;
  const char *fixture;
  char chain;
  const char *number;
  char letter;
  int offered;  // 1-based
  int fixed;    // what Fix Selected Sidechains > Quick and Dirty then places (1-based)
  std::vector<PlantedAtom> planted;
  // Waters read (General Preferences: Ignore solvent off), the planted ones
  // alone: the fixture's own are left out.
  bool solvent = false;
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

// Lys 33 of ubiquitin made a Glu again, with one residue of chain B placed
// off rotamer 4's OE2 along its CD-OE2 bond (without it every clear rotamer
// scores -2, and 11 stands clearest).  Ser 301, its OG 2.70 A from that OE2
// and 2.75 and 2.77 A from those of rotamers 16 and 30, H-bonds them (score
// -3) as it does rotamers 6, 22 and 31 from 3.19-3.34 A: 31 stands clearest,
// and the fix takes 4.  A crystal water 302 in the OG's place, the fixture's
// own waters left out, does the same, and so does the OH of Tyr 304 there,
// its ring turned away from the Glu along the serine's OG-CB bond.  Pro 303, its N 2.80-2.87 A from the
// OE2 of rotamers 4, 16 and 30, gives no hydrogen: those are crowded, though
// the score counts an H-bond there, and rotamer 6, its OE2 3.29 A off, is
// offered and fixed.
const std::vector<PlantedAtom> kSerineByGlu33 = {
    {" N  ", "SER", 301, {42.314, 26.751, 5.801}, true}, {" CA ", "SER", 301, {42.646, 27.155, 4.425}, true},
    {" C  ", "SER", 301, {44.113, 27.495, 4.301}, true}, {" O  ", "SER", 301, {44.543, 27.833, 3.184}, true},
    {" CB ", "SER", 301, {41.838, 28.371, 4.008}, true}, {" OG ", "SER", 301, {41.632, 29.276, 5.097}, true},
};
const std::vector<PlantedAtom> kWaterByGlu33 = {{" O  ", "HOH", 302, {41.632, 29.276, 5.097}}};
const std::vector<PlantedAtom> kTyrosineByGlu33 = {
    {" N  ", "TYR", 304, {44.671, 25.689, 1.803}, true}, {" CA ", "TYR", 304, {43.866, 25.140, 0.715}, true},
    {" C  ", "TYR", 304, {43.820, 23.625, 0.834}, true}, {" O  ", "TYR", 304, {43.190, 22.962, 0.011}, true},
    {" CB ", "TYR", 304, {42.445, 25.702, 0.797}, true}, {" CG ", "TYR", 304, {42.228, 26.658, 1.946}, true},
    {" CD1", "TYR", 304, {42.452, 28.018, 1.771}, true}, {" CD2", "TYR", 304, {41.804, 26.176, 3.179}, true},
    {" CE1", "TYR", 304, {42.252, 28.897, 2.829}, true}, {" CE2", "TYR", 304, {41.604, 27.055, 4.237}, true},
    {" CZ ", "TYR", 304, {41.828, 28.416, 4.062}, true}, {" OH ", "TYR", 304, {41.632, 29.276, 5.097}, true},
};
const std::vector<PlantedAtom> kProlineByGlu33 = {
    {" N  ", "PRO", 303, {41.693, 29.203, 5.065}, true}, {" CA ", "PRO", 303, {42.075, 27.886, 4.551}, true},
    {" C  ", "PRO", 303, {42.254, 26.879, 5.660}, true}, {" O  ", "PRO", 303, {42.176, 25.660, 5.448}, true},
    {" CB ", "PRO", 303, {43.409, 28.153, 3.820}, true}, {" CG ", "PRO", 303, {43.268, 29.573, 3.381}, true},
    {" CD ", "PRO", 303, {42.630, 30.262, 4.614}, true},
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
// stands clear of Tyr 55.  Where the fix differs, equal scores: Pro 90's
// clear rotamers 1 and 12 both score -1; Cys 10's rotamers 2 and 7 (0.03 A
// apart) both bond Cys 81.
//
// Two acceptors are no H-bond, though the score's typing lets a carboxylate
// oxygen donate: Lys 110A of 4ZHL U made a Glu (its surroundings,
// tests/fixtures/4zhl-site.pdb) scored -1 with rotamer 9, OE2 2.79 A from
// Glu 84's OE2, while rotamers 1 and 3 score 0 and stand clear; Gln 105 of
// 1a0q H made a Glu scored -2 with rotamer 9, OE1 2.88 A from Leu 4's
// backbone O, while 3 (OE1 an H-bond from Gln 5's NE2) and 17 score -1.
// A carbon closer to an oxygen than a bad contact is a clash however the
// H-bonds of the residue's backbone offset it: Glu 18 of ubiquitin made a
// Pro scored 0 with rotamers 1 and 5, CD 2.07 and 2.02 A from Asp 21's OD2
// (a contact 1), while the rest score 6 for CD 2.10-2.17 A from Val 17's C,
// which the peptide bond holds there (a contact 4); rotamers 2, 3, 4 and 6
// keep CD 2.21-2.45 A from that OD2, 3 farthest.  Asn 25 made a Pro has no such
// rotamer: each puts CG or CD 1.6-1.8 A from Thr 22's O or OG1; the count
// takes both (OG1 1, O 2), and the score of rotamers 2, 3 and 6, two OG1
// contacts each, is 0 as the four H-bonds of the backbone offset them;
// rotamer 3 comes least near (1.76 A).
const ChoiceCase kCases[] = {
    {"Pro90ToTyr", "1tii.pdb", 'A', "90", 'Y', 12, 1, {}},
    {"Asn25WithAnHBondInsideTheLimit", "1ubq.pdb", 'A', "25", 'N', 13, 13, {}},
    {"Cys10KeepsItsDisulfide", "1tii.pdb", 'F', "10", 'C', 7, 2, {}},
    {"Glu33WithItsCBCrowded", "1ubq.pdb", 'A', "33", 'E', 20, 20, kAroundGlu33},
    {"Lys53ToProBesideItsPeptideBond", "1tii.pdb", 'E', "53", 'P', 5, 5, {}},
    {"Lys110AToGluBesideGlu84", "4zhl-site.pdb", 'U', "110A", 'E', 3, 1, {}},
    {"Gln105ToGluBesideLeu4O", "1a0q.pdb", 'H', "105", 'E', 17, 3, {}},
    {"Glu18ToProBesideAsp21", "1ubq.pdb", 'A', "18", 'P', 3, 2, {}},
    {"Asn25ToProWithEveryRotamerClashing", "1ubq.pdb", 'A', "25", 'P', 3, 2, {}},
    {"Glu33BesideASerineOG", "1ubq.pdb", 'A', "33", 'E', 31, 4, kSerineByGlu33},
    {"Glu33BesideACrystalWater", "1ubq.pdb", 'A', "33", 'E', 31, 4, kWaterByGlu33, true},
    {"Glu33BesideATyrosineOH", "1ubq.pdb", 'A', "33", 'E', 31, 4, kTyrosineByGlu33},
    {"Glu33WithAnOxygenByAProlineN", "1ubq.pdb", 'A', "33", 'E', 6, 6, kProlineByGlu33},
};

void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.what; }

// The fixture with the planted atoms before its MASTER or END record (and
// without its waters where the case reads the planted ones).
std::string FixtureWithPlanted(const ChoiceCase &c) {
  const std::string path = FixturePath(c.fixture);
  if (c.planted.empty()) return path;
  std::string extra, text;
  int serial = 9001;
  for (const PlantedAtom &a : c.planted)
    extra += PdbAtom(!a.aminoAcid, serial++, a.name, a.residue, 'B', a.number, a.p.x, a.p.y, a.p.z);
  bool placed = false;
  for (const std::string &line : TextLines(ReadWholeFile(path))) {
    if (c.solvent && line.compare(0, 6, "HETATM") == 0 && line.compare(17, 3, "HOH") == 0) continue;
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

// The library rotamer (1-based) group g of layer 0 stands in; 0 none.
int PlacedRotamer(uint16_t g) {
  Group *G = layerTable[0].groups[g];
  const std::vector<Point3D> now(GroupAtoms(G), GroupAtoms(G) + G->atomCount);
  int found = 0;
  for (int k = 0; k < rotamerIndex[G->code - 'A'].count && !found; k++) {
    if (PlaceRotamer(G, char(G->code), k) != 0) break;
    double worst = 0;
    for (size_t a = 4; a < now.size(); a++) worst = std::max(worst, std::sqrt(SquaredDistance(now[a], GroupAtoms(G)[a])));
    if (worst < 1e-6) found = k + 1;
  }
  std::copy(now.begin(), now.end(), GroupAtoms(G));
  return found;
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
  UseProgramDialogs();
  ResetLayerState("rotamerchoice");
  const uint8_t ignoreSolvent = loadIgnoreSolvent;
  if (c.solvent) loadIgnoreSolvent = 0;
  const short loaded = LoadForTest(FixtureWithPlanted(c));
  loadIgnoreSolvent = ignoreSolvent;
  ASSERT_EQ(loaded, 1);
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

  // Tools > Fix Selected Sidechains > Quick and Dirty with the residue alone
  // selected: the open mutation accepted, the fix places its own choice.
  for (uint16_t o = 0; o < L.groupCount; o++) L.groups[o]->flags &= ~uint32_t(kGroupSelected);
  L.groups[g]->flags |= kGroupSelected;
  controlLayer = 0;
  HeadlessAnswerAlert(1);  // Accept
  HandleFixSidechainsMenu(1);
  ASSERT_FALSE(mutationActive);
  EXPECT_EQ(PlacedRotamer(g), c.fixed);
}

INSTANTIATE_TEST_SUITE_P(Residues, RotamerChoice, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.what); });

}  // namespace
