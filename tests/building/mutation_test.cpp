// The mutation tool and the side-chain torsion tool on real residues and on
// small hand-made groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/backbone.h"
#include "building/mutation.h"
#include "shell/tools/mutationtool.h"
#include "shell/tools/torsiontool.h"
#include "building/rotamers.h"
#include "building/torsiontool.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/bonds.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "shell/pickstate.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "shell/measure.h"
#include "windows/messages.h"

namespace {

// Straight-line distance, in the unit of the coordinates.
double Distance(Point3D a, Point3D b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The residue's atoms as they are now.
std::vector<Point3D> GroupPoints(short layer, uint16_t g) {
  const Group *p = layerTable[layer].groups[g];
  // The points are copied, so the result still holds the old coordinates after a mutation or a
  // rotation has changed the group.
  return std::vector<Point3D>(GroupAtoms(p), GroupAtoms(p) + p->atomCount);
}

double WorstDeviation(const std::vector<Point3D> &a, const std::vector<Point3D> &b) {
  // Atoms are compared by index, so a changed order counts as a deviation. Differing sizes give
  // 1e9, which fails every tolerance used below.
  if (a.size() != b.size()) return 1e9;
  double worst = 0;
  for (size_t i = 0; i < a.size(); i++) worst = std::fmax(worst, Distance(a[i], b[i]));
  return worst;
}

// The indices count atoms within the group, in the form ChiAtoms fills in, and the result is in
// degrees.
double GroupTorsion(short layer, uint16_t g, const uint16_t idx[4]) {
  const Point3D *p = GroupAtoms(layerTable[layer].groups[g]);
  return DihedralAngle(p[idx[0]], p[idx[1]], p[idx[2]], p[idx[3]]);
}

// Difference of two angles in degrees, folded into (-180, 180].
double AngleApart(double a, double b) {
  // fmod leaves a value between -360 and 360, so one fold is enough: 170 against -170 gives 340,
  // which folds to -20.
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Runs the tools on ubiquitin with the real rotamer library. The tools keep their state in
// globals, so SetUp clears any open edit or pick before a test begins.
class MutationTest : public testing::Test {
 protected:
  short layer = 0;

  void SetUp() override {
    UseProgramDialogs();
    ResetForLoading();
    std::string lib = std::string(CELVANE_SOURCE_DIR) + "/_stuff_/Rotolib.aa";
    // LoadRotamerLibrary takes no argument and reads the path from pathBuffer, which therefore has
    // to be filled first.
    snprintf(pathBuffer, sizeof pathBuffer, "%s", lib.c_str());
    ASSERT_EQ(0, LoadRotamerLibrary());
    ASSERT_GT(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 0);
    layer = 0;
    mutationActive = 0;
    torsionToolActive = 0;
    pickStage = pickMode = kNoPick;
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    // The torsion edit refers to a group of a loaded layer, so it is ended before the layers are
    // closed.
    EndTorsionTool();
    CloseLoadedLayers();
    FreeRotamerLibrary();
  }

  // Turns a residue number, kept as text, into a group index. Groups with code 127 are passed
  // over, and the first match wins whatever its chain. A missing number is recorded as a failure
  // and gives index 0, so the test goes on with the first group.
  uint16_t Find(const char *number) {
    const Layer &L = layerTable[layer];
    for (uint16_t g = 0; g < L.groupCount; g++)
      if (strcmp(L.groups[g]->number, number) == 0 && L.groups[g]->code != 127) return g;
    ADD_FAILURE() << "no residue " << number;
    return 0;
  }
  // Sets by hand what a finished pick would set. The old letter has to be read here, while the
  // group still has its own type.
  void Select(uint16_t g) {
    mutationLayer = layer;
    mutationGroup = g;
    mutationOldLetter = char(layerTable[layer].groups[g]->code);
  }
  // A click on atom of group g while a pick is pending.
  void Pick(uint16_t g, int16_t atom, int slot = 0) {
    pickSlots[slot].layer = layer;
    pickSlots[slot].group = g;
    pickSlots[slot].atom = atom;
    pickSlots[slot].position = GroupAtoms(layerTable[layer].groups[g])[atom < 0 ? 0 : atom];
  }
};

TEST_F(MutationTest, GlyToAlaAndBackChangesTheAtomCount) {
  uint16_t g = Find("10");  // Gly 10
  ASSERT_EQ('G', layerTable[layer].groups[g]->code);
  std::vector<Point3D> before = GroupPoints(layer, g);
  Select(g);
  // A rotamer argument of -1 makes MutateGroup search for the best rotamer; zero or more asks for
  // that one.
  MutateGroup('A', -1);
  // The group is looked up again after each change of type instead of keeping an earlier pointer.
  const Group *p = layerTable[layer].groups[g];
  EXPECT_TRUE(mutationActive);
  EXPECT_EQ(5, p->atomCount);
  EXPECT_STREQ("ALA", p->name);
  // Atoms 0 to 3 are the backbone, so index 4 is the first side-chain atom, and glycine's count of
  // 4 means backbone alone.
  EXPECT_STREQ(" CB ", layerTable[layer].atomRecords[g][4].atomName);
  EXPECT_EQ(rotamerIndex['A' - 'A'].count, mutationRotamerCount);
  // FinishMutation called directly is the discard: it brings the old residue back without asking.
  FinishMutation();
  p = layerTable[layer].groups[g];
  EXPECT_FALSE(mutationActive);
  EXPECT_EQ(4, p->atomCount);
  EXPECT_STREQ("GLY", p->name);
  EXPECT_EQ('G', p->code);
  EXPECT_LT(WorstDeviation(before, GroupPoints(layer, g)), 1e-9);
}

TEST_F(MutationTest, GlyChosenForAnyResidueHasOneRotamerAndScoreZero) {
  uint16_t g = Find("23");  // Ile 23
  Select(g);
  // ApplyChosenMutation takes its letter and rotamer from globals, where MutateGroup takes them as
  // arguments.
  mutationLetter = 'G';
  mutationRotamerRequest = -1;
  ApplyChosenMutation();
  const Group *p = layerTable[layer].groups[g];
  EXPECT_EQ(4, p->atomCount);
  EXPECT_EQ(1, p->hydrogenSlots);
  EXPECT_EQ(0, mutationScore);
  FormatRotamerInfo();
  // Only the first 21 characters, the length of the expected text, are compared; whatever follows
  // the score is left open.
  EXPECT_EQ(0, strncmp(messageLine, "rotamer 1/1  score: 0", 21)) << messageLine;
  EXPECT_TRUE(layerTable[layer].flags & kLayerTopologyStale);
}

// Every chi the library gives comes out on the residue unchanged: the
// placement is rigid on the N-CA line.
TEST_F(MutationTest, PlacedChiAnglesAreTheLibrarys) {
  uint16_t g = Find("23");
  // Alanine, glycine and proline are left out because ChiCountForCode gives them no chi angle to
  // compare.
  const char *types = "CDEFHIKLMNQRSTVWY";
  for (const char *t = types; *t; t++) {
    const RotamerIndexEntry &e = rotamerIndex[*t - 'A'];
    int per = RotamerPointsPerRotamer(*t);
    // Every third rotamer is tried, starting with the first of each type.
    for (uint16_t k = 0; k < e.count; k += 3) {
      Select(g);
      MutateGroup(*t, int16_t(k));
      ASSERT_EQ(k, currentRotamer);
      for (uint16_t chi = 1; chi <= ChiCountForCode(uint8_t(*t)); chi++) {
        uint16_t idx[4];
        ASSERT_TRUE(ChiAtoms(layer, g, chi, idx)) << *t << " chi" << chi;
        // The same four atoms in the library: reference N, CA, then the rotamer's points.
        Point3D lib[4];
        for (int i = 0; i < 4; i++) {
          uint16_t a = idx[i];
          // Side-chain atom a of rotamer k lies at firstPoint + k * per + (a - 4), because the
          // four backbone atoms are not stored per rotamer. With 3 points per rotamer, atom 5 of
          // rotamer 2 is at firstPoint + 7. The reference backbone points stand at the start of
          // the array.
          lib[i] = a < 4 ? rotamerPoints[a == 0 ? 0 : a == 1 ? 1 : 2]
                         : rotamerPoints[e.firstPoint + long(k) * per + (a - 4)];
        }
        double want = DihedralAngle(lib[0], lib[1], lib[2], lib[3]);
        // The difference is folded, so 179.999 against -179.999 counts as 0.002 degrees and not as
        // nearly a full turn.
        EXPECT_NEAR(0, AngleApart(GroupTorsion(layer, g, idx), want), 0.01) << *t << " rotamer " << k << " chi" << chi;
      }
      // Putting the isoleucine back lets each rotamer start from the same residue instead of from
      // the previous placement.
      FinishMutation();
    }
  }
}

// The view moves the atoms themselves: after a backbone move the old side
// chain comes back on the backbone where it is now.
TEST_F(MutationTest, DiscardFollowsTheBackboneMove) {
  uint16_t g = Find("27");  // Lys 27
  std::vector<Point3D> before = GroupPoints(layer, g);
  Select(g);
  MutateGroup('W', -1);
  Group *p = layerTable[layer].groups[g];
  // Turn and shift the whole residue as a drag would.
  Point3D *atoms = GroupAtoms(p);
  // A turn of 0.7 radians about z and a shift by (3, -1, 2). The map is rigid, so applying it to
  // the old coordinates gives exactly where the old side chain should come back.
  auto move = [](Point3D q) {
    double c = std::cos(0.7), s = std::sin(0.7);
    return Point3D{c * q.x - s * q.y + 3, s * q.x + c * q.y - 1, q.z + 2};
  };
  for (int i = 0; i < p->atomCount; i++) atoms[i] = move(atoms[i]);
  FinishMutation();
  std::vector<Point3D> after = GroupPoints(layer, g);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); i++) EXPECT_LT(Distance(move(before[i]), after[i]), 1e-6) << i;
}

// With no neighbours every rotamer scores the same, and the first one is kept.
TEST_F(MutationTest, EqualScoresKeepTheLowestRotamer) {
  layer = NewTestLayer();
  // The middle residue of the three, g + 1, is the one mutated, so it has a peptide bond on both
  // sides.
  int g = AddUniformPeptide(layer, "GAG", ResidueTorsions{-60, -40, 180});
  Select(uint16_t(g + 1));
  int16_t score = MutateGroup('L', -1);
  EXPECT_EQ(0, currentRotamer);
  // The first rotamer is placed again after the search.
  std::vector<Point3D> chosen = GroupPoints(layer, uint16_t(g + 1));
  currentRotamer = 0;
  // Placing rotamer 0 once more must give the same score and atoms. If the search left the last
  // rotamer it tried on the residue, the coordinates would differ here.
  EXPECT_EQ(score, ApplyRotamer());
  EXPECT_LT(WorstDeviation(chosen, GroupPoints(layer, uint16_t(g + 1))), 1e-9);
}

TEST_F(MutationTest, RotamersTheLibraryDoesNotHoldAreRefused) {
  uint16_t g = Find("23");
  std::vector<Point3D> before = GroupPoints(layer, g);
  // A type whose block is missing.
  uint16_t kept = rotamerIndex['W' - 'A'].count;
  // A count of zero is how the index shows a type without rotamers. The true count is put back
  // right after the call.
  rotamerIndex['W' - 'A'].count = 0;
  Select(g);
  // 9999 is the answer when nothing was placed. The refusal has to come before the residue is
  // touched, so name and coordinates are still the old ones and no mutation is open.
  EXPECT_EQ(9999, MutateGroup('W', -1));
  rotamerIndex['W' - 'A'].count = kept;
  EXPECT_FALSE(mutationActive);
  EXPECT_STREQ("ILE", layerTable[layer].groups[g]->name);
  EXPECT_LT(WorstDeviation(before, GroupPoints(layer, g)), 1e-12);
  // A rotamer index past the type's block: nothing is read from the next block.
  MutateGroup('V', 0);
  std::vector<Point3D> placed = GroupPoints(layer, g);
  // Valid rotamers run from 0 to mutationRotamerCount - 1, so this is the first index past the
  // end.
  currentRotamer = mutationRotamerCount;
  EXPECT_EQ(9999, ApplyRotamer());
  EXPECT_LT(WorstDeviation(placed, GroupPoints(layer, g)), 1e-12);
  FinishMutation();
}

TEST_F(MutationTest, TheToolRefusesWhatIsNotAnAminoAcid) {
  // Each case dresses up the same lysine. The pseudo-group has a valid letter and is refused for
  // its flag alone; the last case is a proper amino acid, refused because a torsion edit is open
  // on it.
  struct Case {
    const char *what;
    char code;
    uint32_t flags;
    bool torsionOpen;
    const char *message;
  } cases[] = {
      {"water", 127, kGroupSolvent, false, "Sorry, only amino-acids can be mutated."},
      {"placeholder", 'X', 0, false, "Sorry, only amino-acids can be mutated."},
      {"nucleotide", 'g', 0, false, "Sorry, only amino-acids can be mutated."},
      {"OXT pseudo-group", 'G', kGroupCTermPseudo, false, "Sorry, only amino-acids can be mutated."},
      {"under torsion edit", 'K', 0, true, "You can't mutate a group while modifying it's torsion angles"},
  };
  uint16_t g = Find("27");
  Group *p = layerTable[layer].groups[g];
  uint8_t code = p->code;
  uint32_t flags = p->flags;
  for (const Case &c : cases) {
    ResetHeadlessDialogs();
    p->code = uint8_t(c.code);
    // The flags are built from the saved value each time, so no case inherits the bits of the one
    // before.
    p->flags = flags | c.flags;
    // Mode 5 stands for whatever tool was in use before; a refused pick must hand it back.
    toolMode = 5;
    MutateTool(true, -1);  // starts the pick
    EXPECT_EQ(7, pickMode);
    EXPECT_STREQ("Pick one group (or hit 'esc')", promptText);
    torsionToolActive = c.torsionOpen;
    torsionLayer = layer;
    torsionGroup = g;
    Pick(g, 1);
    MutateTool(true, -1);
    // Cleared before the assertions, because a failing ASSERT leaves the test at once and TearDown
    // would then end a torsion edit that was never started.
    torsionToolActive = 0;
    ASSERT_FALSE(shownMessages.empty()) << c.what;
    EXPECT_EQ(c.message, shownMessages.back()) << c.what;
    EXPECT_EQ(kNoPick, pickStage) << c.what;
    EXPECT_EQ(5, toolMode) << c.what;
    EXPECT_FALSE(mutationActive) << c.what;
    EXPECT_EQ(0, promptText[0]) << c.what;
  }
  p->code = code;
  p->flags = flags;
}

// Without a 3D view the residue pop-up cannot open: the residue keeps its
// type, the tool ends and the view is not left busy (it would neither redraw
// nor take the mouse again).
TEST_F(MutationTest, APopupThatCannotOpenLeavesTheViewFree) {
  uint16_t g = Find("27");  // Lys 27
  std::vector<Point3D> before = GroupPoints(layer, g);
  toolMode = 5;
  MutateTool(true, -1);  // starts the pick
  ASSERT_EQ(7, pickMode);
  Pick(g, 1);
  // Stage 0 is the armed pick; the next call takes up the slot just filled.
  pickStage = 0;
  // With no letter chosen the tool goes on with the residue's own type, which is why the name is
  // still LYS while a mutation is open and needs a discard.
  MutateTool(true, -1);
  EXPECT_EQ(0, drawingBusy);
  EXPECT_EQ(kNoPick, pickStage);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(5, toolMode);
  EXPECT_STREQ("LYS", layerTable[layer].groups[g]->name);
  EXPECT_TRUE(mutationActive) << "the rotamers of its own type are offered";
  FinishMutation();
  EXPECT_LT(WorstDeviation(before, GroupPoints(layer, g)), 1e-9);
}

TEST_F(MutationTest, MutatingACysAwayFromADisulfideRepairsTheLayer) {
  // Ubiquitin has no cysteine, so this test swaps it for a structure with a disulfide bridge.
  CloseLoadedLayers();
  ASSERT_GT(LoadAllModels(FixturePath("1a0q.pdb").c_str()), 0);
  layer = 0;
  const Layer &L = layerTable[layer];
  uint16_t cys = 0xFFFF;
  // The chain is checked as well as the number, which Find does not do, because another chain can
  // have its own residue 23.
  for (uint16_t g = 0; g < L.groupCount && cys == 0xFFFF; g++)
    if (L.groups[g]->chain == 'L' && strcmp(L.groups[g]->number, "23") == 0) cys = g;
  ASSERT_NE(0xFFFF, cys);
  ASSERT_TRUE(L.groups[cys]->flags & kGroupDisulfide);
  // The partner's index is noted before the mutation, while the bridge still names it.
  int16_t partner = L.groups[cys]->disulfidePartner;
  ASSERT_GE(partner, 0);
  Select(cys);
  mutationLetter = 'S';
  mutationRotamerRequest = -1;
  ApplyChosenMutation();
  EXPECT_STREQ("SER", L.groups[cys]->name);
  EXPECT_FALSE(L.groups[cys]->flags & kGroupDisulfide);
  // The bridge has to go at both ends, or the partner would still be flagged as bonded to a
  // serine.
  EXPECT_FALSE(L.groups[partner]->flags & kGroupDisulfide);
  // Discard gives the bridge back.
  FinishMutation();
  EXPECT_STREQ("CYS", L.groups[cys]->name);
  EXPECT_TRUE(L.groups[cys]->flags & kGroupDisulfide);
}

TEST_F(MutationTest, AcceptAndDiscardThroughTheAlert) {
  uint16_t g = Find("27");
  std::vector<Point3D> before = GroupPoints(layer, g);
  // Answer 1 accepts and answer 2 discards; both go through the same alert.
  for (short answer : {short(1), short(2)}) {
    Select(g);
    mutationLetter = 'V';
    mutationRotamerRequest = -1;
    ApplyChosenMutation();
    ASSERT_TRUE(mutationActive);
    // The answer is set before the call because the alert is opened and answered inside it. With a
    // mutation open, MutateTool asks this question instead of starting a new pick.
    HeadlessAnswerAlert(answer);
    MutateTool(true, -1);
    const Group *p = layerTable[layer].groups[g];
    EXPECT_FALSE(mutationActive);
    if (answer == 1) {  // Accept
      EXPECT_STREQ("VAL", p->name);
      EXPECT_TRUE(p->flags & kGroupRebuiltSideChain);
      EXPECT_TRUE(reconstructedGroupsPresent);
      // The side chain now comes from the library and has no measured B-factor, so its atoms, from
      // index 4 on, carry the marker value.
      for (int i = 4; i < p->atomCount; i++) EXPECT_EQ(kNoBFactor, layerTable[layer].atomRecords[g][i].bFactor);
      // Back to the original type for the Discard round.
      Select(g);
      // The lysine gets a library rotamer, not its first conformation, so the reference points are
      // taken anew. Clearing mutationActive by hand keeps this rotamer as the starting point
      // without accepting or discarding it.
      MutateGroup('K', -1);
      mutationActive = 0;
      before = GroupPoints(layer, g);
    } else {  // Discard
      EXPECT_STREQ("LYS", p->name);
      EXPECT_LT(WorstDeviation(before, GroupPoints(layer, g)), 1e-9);
    }
  }
}

TEST_F(MutationTest, RotamerStepsWrapAndReportTheScore) {
  uint16_t g = Find("27");
  Select(g);
  MutateGroup('V', 0);
  uint16_t n = mutationRotamerCount;
  // With a single rotamer every step would land on the same index, and the wrap could not be seen.
  ASSERT_GT(n, 1);
  // One step back from 0 goes to the last rotamer, and one step on returns to 0: with 3 rotamers
  // the index runs 0, 2, 0, 1.
  StepMutationRotamer(-1);
  EXPECT_EQ(n - 1, currentRotamer);
  StepMutationRotamer(+1);
  EXPECT_EQ(0, currentRotamer);
  // Cleared so that the bits checked below come from the next step alone. All three must be set;
  // other bits are ignored.
  redrawFlags = 0;
  StepMutationRotamer(+1);
  EXPECT_EQ(1, currentRotamer);
  EXPECT_EQ(0x1u | 0x100u | 0x800u, redrawFlags & (0x1 | 0x100 | 0x800));
  mutationLetter = 'V';
  FormatRotamerInfo();
  char want[64];
  // The line counts rotamers from 1, so index 1 is shown as 2.
  snprintf(want, sizeof want, "rotamer 2/%d  score: %d", n, mutationScore);
  EXPECT_EQ(0, strncmp(messageLine, want, strlen(want))) << messageLine;
  FinishMutation();
}

// ---- GroupTorsion tool -----------------------------------------------------------

class TorsionToolTest : public MutationTest {};

// The cases cover all four chis of lysine, the branched isoleucine, and chi 5, which only arginine
// has.
TEST_F(TorsionToolTest, ChiStepsTurnTheShownTorsionTheOtherWay) {
  struct Case {
    const char *number;
    uint16_t chi;
  } cases[] = {{"27", 1}, {"27", 2}, {"27", 3}, {"27", 4}, {"23", 2}, {"72", 5}};
  for (const Case &c : cases) {
    uint16_t g = Find(c.number);
    uint16_t idx[4], from, to;
    ASSERT_TRUE(ChiAtoms(layer, g, c.chi, idx)) << c.number << " chi" << c.chi;
    // ChiBond names the two atoms of the axis and RotateAtomsAfter turns what lies beyond the
    // second. For chi 1 these are CA and CB, indices 1 and 4.
    ChiBond(c.chi, &from, &to);
    // The sign is turned round: a step of 10 takes a torsion of 60 to 50. The second step brings
    // the side chain back for the next case.
    for (double step : {10.0, -10.0}) {
      double before = GroupTorsion(layer, g, idx);
      RotateAtomsAfter(layer, g, from, to, DegToRad(step));
      EXPECT_NEAR(-step, AngleApart(GroupTorsion(layer, g, idx), before), 1e-6) << c.number << " chi" << c.chi;
    }
  }
}

TEST_F(TorsionToolTest, IleChi2TurnsOnlyCD1) {
  uint16_t g = Find("23");
  std::vector<Point3D> before = GroupPoints(layer, g);
  // The axis is CB-CG1, atoms 4 and 5. CG2 has index 6, after CG1, but hangs on CB, so turning
  // every atom with a higher index would wrongly move it; only CD1 at index 7 may turn.
  RotateAtomsAfter(layer, g, 4, 5, DegToRad(30));
  std::vector<Point3D> after = GroupPoints(layer, g);
  for (size_t i = 0; i < before.size(); i++) {
    if (i == 7) EXPECT_GT(Distance(before[i], after[i]), 0.1);
    else EXPECT_LT(Distance(before[i], after[i]), 1e-12) << i;
  }
}

TEST_F(TorsionToolTest, ChiCountsByCode) {
  // These four lists with K and R cover all 26 letters, so a change to any entry shows up here.
  const char *one = "CSTV", *three = "EMQ", *zero = "ABGJOPUXZ", *two = "DFHILNWY";
  for (const char *c = one; *c; c++) EXPECT_EQ(1, ChiCountForCode(uint8_t(*c))) << *c;
  for (const char *c = three; *c; c++) EXPECT_EQ(3, ChiCountForCode(uint8_t(*c))) << *c;
  for (const char *c = zero; *c; c++) EXPECT_EQ(0, ChiCountForCode(uint8_t(*c))) << *c;
  for (const char *c = two; *c; c++) EXPECT_EQ(2, ChiCountForCode(uint8_t(*c))) << *c;
  EXPECT_EQ(4, ChiCountForCode('K'));
  EXPECT_EQ(5, ChiCountForCode('R'));
  EXPECT_EQ(0, ChiCountForCode(127));
}

// Discard after chi and phi changes gives back phi, psi and the side chain.
// The phi change is undone on the side of the chain the setting names.
TEST_F(TorsionToolTest, DiscardIsExact) {
  // 0 goes with the RotatePhiNTerm call below: both mean the N-terminal side. Undoing phi on the
  // other side would restore the angle but leave this residue's atoms somewhere else.
  moveCTermPart = 0;
  uint16_t g = Find("27");
  std::vector<Point3D> before = GroupPoints(layer, g);
  double phi0, psi0;
  GetPhiPsi(layer, g, &phi0, &psi0);
  torsionLayer = layer;
  torsionGroup = g;
  torsionHetEdit = 0;
  StartTorsionEdit();
  ASSERT_TRUE(torsionToolActive);
  EXPECT_EQ(4, torsionChiCount);
  // Chi 1 and then chi 2 are turned directly on the atoms, behind the tool's back, so the discard
  // has to rely on what StartTorsionEdit saved.
  RotateAtomsAfter(layer, g, 1, 4, DegToRad(40));
  RotateAtomsAfter(layer, g, 4, 5, DegToRad(-25));
  RotatePhiNTerm(layer, g, DegToRad(15));
  // The phi turn bypassed the tool, so the flag that tells it about a backbone change is set by
  // hand.
  torsionBackboneChanged = 1;
  HeadlessAnswerAlert(2);  // Discard
  TorsionTool();
  EXPECT_FALSE(torsionToolActive);
  double phi, psi;
  GetPhiPsi(layer, g, &phi, &psi);
  EXPECT_NEAR(0, AngleApart(phi, phi0), 1e-6);
  EXPECT_NEAR(0, AngleApart(psi, psi0), 1e-6);
  std::vector<Point3D> after = GroupPoints(layer, g);
  // The comparison starts at the side chain; the backbone is covered by the phi and psi checks
  // above.
  for (size_t i = 4; i < before.size(); i++) EXPECT_LT(Distance(before[i], after[i]), 1e-6) << i;
}

TEST_F(TorsionToolTest, StatusLineFollowsTheDigitKey) {
  uint16_t g = Find("27");
  torsionLayer = layer;
  torsionGroup = g;
  torsionHetEdit = 0;
  StartTorsionEdit();
  struct Case {
    // With two digits held, 2 and 4, the lower one wins. No digit gives 999. Lysine has only four
    // chis, so 5 is taken as the choice but leaves the line empty.
    std::vector<UInt8> keys;  // Mac key codes of the digits held
    uint16_t chi;
  } cases[] = {{{}, 999}, {{18}, 1}, {{19, 21}, 2}, {{23}, 5}};
  for (const Case &c : cases) {
    for (UInt8 k : c.keys) HeadlessKeyDown(0, k);
    ShowCurrentTorsion();
    // The keys are released before anything is checked, so the next case starts with none held.
    for (UInt8 k : c.keys) HeadlessKeyUp(0, k);
    EXPECT_EQ(c.chi, torsionChi);
    if (c.chi <= torsionChiCount) {
      uint16_t idx[4];
      ASSERT_TRUE(ChiAtoms(layer, g, c.chi, idx));
      char want[64] = "torsion: ";
      // The number is formatted with AppendReal, so the test does not depend on a count of
      // decimals written out here.
      AppendReal(want, GroupTorsion(layer, g, idx));
      strcat(want, " \xA1");
      EXPECT_STREQ(want, messageLine);
    } else {
      EXPECT_EQ(0, messageLine[0]);
    }
  }
}

TEST_F(TorsionToolTest, TheMutationAndTheTorsionToolRefuseEachOthersGroup) {
  uint16_t g = Find("27");
  Select(g);
  MutateGroup('V', -1);
  // The first call arms the pick and the second handles the picked atom. The refusal leaves the
  // pick armed so that another group can be chosen, whereas MutateTool ends its pick when it
  // refuses.
  TorsionTool();
  Pick(g, 4);
  TorsionTool();
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ("You can't change the torsion of a group currently under mutation", shownMessages.back());
  EXPECT_FALSE(torsionToolActive);
  EXPECT_EQ(0, pickStage);  // still armed
  FinishMutation();
}

// A hetero group: a chain 0-1-2-3 and a ring 3-4-5-6-7-8-3 with a tail 6-9.
class HeteroTorsionTest : public testing::Test {
 protected:
  short layer;
  int g;
  void SetUp() override {
    UseProgramDialogs();
    ResetForLoading();
    layer = NewTestLayer();
    g = AddTestGroup(layer, "LIG", char(127), 10, 0);
    for (int i = 0; i < 10; i++) {
      // The atoms wind round the x axis, so a turn about one bond visibly moves the atoms beyond
      // it. The ring exists only in the bond list: atoms 8 and 3 are 7 apart along x.
      double a = i * 0.9;
      SetTestAtom(layer, g, i, Point3D{1.4 * i, std::cos(a), std::sin(a)}, " C  ", "C", "C");
    }
    int bonds[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 3}, {6, 9}};
    Group *p = layerTable[layer].groups[g];
    for (auto &b : bonds) ASSERT_EQ(0, AppendBond(p, uint16_t(b[0]), uint16_t(b[1]), uint16_t(g)));
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    EndTorsionTool();
    CloseLoadedLayers();
  }
  // Lists the atoms that the prepared torsion would turn, in index order.
  std::vector<int> Marked() {
    std::vector<int> m;
    for (int i = 0; i < 10; i++)
      if (torsionAtomMask[i]) m.push_back(i);
    return m;
  }
  void Pick(int slot, int atom, short inLayer = -1, int group = -1) {
    // A negative layer or group stands for the fixture's own ligand. The slot's position is not
    // set; these tests go by indices.
    pickSlots[slot].layer = inLayer < 0 ? layer : inLayer;
    pickSlots[slot].group = uint16_t(group < 0 ? g : group);
    pickSlots[slot].atom = int16_t(atom);
  }
};

TEST_F(HeteroTorsionTest, MasksOfChainAndRingBonds) {
  // The marked atoms include the second atom of the bond, although it lies on the axis and does
  // not move. In the ring, the walk from 4 goes round through 8 and stops at 3, the atom it must
  // not cross.
  struct Case {
    uint16_t from, to;
    std::vector<int> turns;
  } cases[] = {
      {1, 2, {2, 3, 4, 5, 6, 7, 8, 9}},  // chain bond: everything beyond
      {2, 3, {3, 4, 5, 6, 7, 8, 9}},
      {2, 1, {0, 1}},                    // the other way
      {3, 4, {4, 5, 6, 7, 8, 9}},        // ring bond: the ring but from, and its tail
      {6, 9, {9}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(0, PrepareHetTorsion(layer, uint16_t(g), c.from, c.to));
    EXPECT_EQ(c.turns, Marked()) << c.from << "-" << c.to;
  }
}

TEST_F(HeteroTorsionTest, RotationKeepsTheAxisAndDiscardRestores) {
  std::vector<Point3D> before(GroupAtoms(layerTable[layer].groups[g]),
                              GroupAtoms(layerTable[layer].groups[g]) + 10);
  // Three calls make up the pick: the first arms it, the second takes atom 1 and moves to stage 1,
  // the third takes atom 2 and opens the edit on that bond.
  TorsionTool();  // starts the pick
  Pick(0, 1);
  TorsionTool();
  EXPECT_EQ(1, pickStage);
  EXPECT_STREQ("Pick 2nd atom", promptText);
  Pick(1, 2);
  TorsionTool();
  ASSERT_TRUE(torsionToolActive);
  EXPECT_TRUE(torsionHetEdit);
  EXPECT_EQ(1, torsionChiCount);
  RotateMaskedAtoms(layer, uint16_t(g), torsionHetFrom, torsionHetTo, DegToRad(50));
  // This pointer is used again after the discard, so the test also expects the old coordinates to
  // be written into the same array.
  Point3D *atoms = GroupAtoms(layerTable[layer].groups[g]);
  EXPECT_LT(Distance(atoms[1], before[1]), 1e-12);
  EXPECT_LT(Distance(atoms[2], before[2]), 1e-12);
  EXPECT_GT(Distance(atoms[5], before[5]), 0.1);
  // The distance checks look at three atoms only; this loop catches a broken rotation in the
  // others.
  for (int i = 0; i < 10; i++) EXPECT_FALSE(std::isnan(atoms[i].x)) << i;
  HeadlessAnswerAlert(2);
  TorsionTool();
  for (int i = 0; i < 10; i++) EXPECT_LT(Distance(atoms[i], before[i]), 1e-9) << i;
}

TEST_F(HeteroTorsionTest, WrongSecondAtomsKeepThePickArmed) {
  short other = NewTestLayer();
  int og = AddTestGroup(other, "LIG", char(127), 2, 0);
  (void)og;
  struct Case {
    const char *what;
    short inLayer;
    int group, atom;
    const char *message;
  } cases[] = {
      {"same atom", -1, -1, 1, "Pick a second, different atom"},
      {"not bonded", -1, -1, 5, "These two atoms are not bonded"},
      {"other layer", other, 0, 0, "Atom does not belong to same layer"},
  };
  TorsionTool();
  Pick(0, 1);
  TorsionTool();
  // All three cases share one armed pick: atom 1 stays in slot 0, and each refusal must leave it
  // there for the next try.
  for (const Case &c : cases) {
    Pick(1, c.atom, c.inLayer, c.group);
    TorsionTool();
    EXPECT_STREQ(c.message, messageLine) << c.what;
    EXPECT_EQ(1, pickStage) << c.what;
    EXPECT_FALSE(torsionToolActive) << c.what;
  }
}

TEST_F(HeteroTorsionTest, AGroupWithoutBondsEndsThePick) {
  int lone = AddTestGroup(layer, "ION", char(127), 1, 0);
  TorsionTool();
  // The pick ends at the first atom, since a group without bonds can never offer a valid second
  // one.
  Pick(0, 0, -1, lone);
  TorsionTool();
  EXPECT_STREQ("HET group has no connections", messageLine);
  EXPECT_EQ(kNoPick, pickStage);
  EXPECT_FALSE(torsionToolActive);
}

// ---- Open edits across Compute Energy, and what Discard gives back -------------

// Every field of the atom records but the force-field pair list.
void ExpectSameRecords(const std::vector<AtomRecord> &want, const AtomRecord *got, const char *what) {
  // The loop runs over the wanted records, so the caller has to make sure that the group holds at
  // least as many.
  for (size_t i = 0; i < want.size(); i++) {
    const AtomRecord &a = want[i], &b = got[i];
    EXPECT_STREQ(a.atomName, b.atomName) << what << " atom " << i;
    EXPECT_EQ(a.element, b.element) << what << " atom " << i;
    EXPECT_EQ(a.bFactor, b.bFactor) << what << " atom " << i;
    EXPECT_EQ(a.occupancy, b.occupancy) << what << " atom " << i;
    EXPECT_EQ(a.hbondClass, b.hbondClass) << what << " atom " << i;
    EXPECT_EQ(a.charge, b.charge) << what << " atom " << i;
    EXPECT_EQ(a.forceFieldType, b.forceFieldType) << what << " atom " << i;
    EXPECT_EQ(0, memcmp(&a.force, &b.force, sizeof a.force)) << what << " atom " << i;
    EXPECT_EQ(0, memcmp(&a.referencePosition, &b.referencePosition, sizeof(Point3D))) << what << " atom " << i;
  }
}

std::vector<AtomRecord> Records(short layer, uint16_t g) {
  const Group *p = layerTable[layer].groups[g];
  const AtomRecord *r = layerTable[layer].atomRecords[g];
  // The hydrogen slots follow the atoms in the same array and are copied too, so a lost hydrogen
  // record also shows.
  return std::vector<AtomRecord>(r, r + p->atomCount + p->hydrogenSlots);
}

// Discard after a change of type gives the residue back as it was: names,
// B-factors, occupancies and the rest of its records, not the new type's.
TEST_F(MutationTest, DiscardAfterATypeChangeGivesBackTheWholeRecords) {
  // The three types replace the side chain by a larger one, by none and by CB alone, so the old
  // records cannot survive by simply staying in place.
  for (char letter : {'W', 'G', 'A'}) {
    uint16_t g = Find("30");  // Ile 30
    AtomRecord *r = layerTable[layer].atomRecords[g];
    for (int i = 0; i < layerTable[layer].groups[g]->atomCount; i++) {
      // Each atom gets its own values, so records put back in the wrong order are noticed: atom 2
      // has occupancy 42, B-factor 1514 and charge 0.02.
      r[i].occupancy = 40 + i;
      r[i].bFactor = 1500 + 7 * i;
      r[i].charge = 0.01f * float(i);
    }
    std::vector<AtomRecord> before = Records(layer, g);
    Select(g);
    MutateGroup(letter, -1);
    ASSERT_TRUE(mutationActive);
    FinishMutation();
    // The sizes are compared first, because ExpectSameRecords reads as many records as there were
    // before.
    ASSERT_EQ(before.size(), Records(layer, g).size()) << letter;
    ExpectSameRecords(before, layerTable[layer].atomRecords[g], std::string(1, letter).c_str());
    EXPECT_STREQ("ILE", layerTable[layer].groups[g]->name);
  }
}

// Compute Energy inserts the terminal groups ("HHT" before residue 1): an
// open mutation and an open torsion edit stay on their residues, and Accept
// or Discard acts there, never on a neighbour.
class EditsAcrossEnergy : public MutationTest {
 protected:
  void SetUp() override {
    MutationTest::SetUp();
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    snprintf(userFolder, sizeof userFolder, "%s", ScratchFolder("editsenergy").c_str());
  }
  void TearDown() override {
    MutationTest::TearDown();
    FreeForceField();
  }
  void ComputeAll() {
    // The count is taken before the call, which adds groups to the layer. Without the check on
    // growth the indices might not move, and the tests below would pass without trying anything.
    uint16_t before = layerTable[layer].groupCount;
    ComputeEnergy(layer, 0, before, 0x6F | kEnergyPrepare | kEnergyRestore);
    ASSERT_GT(layerTable[layer].groupCount, before);  // terminal groups were inserted
  }
};

TEST_F(EditsAcrossEnergy, MutationDiscardAndAcceptActOnTheirResidue) {
  for (bool accept : {false, true}) {
    // The structure is loaded afresh for each round, because the first one leaves its terminal
    // groups in the layer and a second pass would have none to insert.
    CloseLoadedLayers();
    ASSERT_GT(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 0);
    uint16_t g = Find("30"), k = Find("29");  // Ile 30, Lys 29 before it
    std::vector<Point3D> ile = GroupPoints(layer, g), lys = GroupPoints(layer, k);
    std::vector<AtomRecord> lysRecords = Records(layer, k);
    Select(g);
    MutateGroup('W', -1);
    ComputeAll();
    // A group put in before residue 1 moves every later index up, so both residues are looked up
    // again by number, and mutationGroup must have moved with them.
    g = Find("30"), k = Find("29");
    EXPECT_EQ(g, mutationGroup) << accept;
    if (accept) {
      AcceptMutation();
      EXPECT_STREQ("TRP", layerTable[layer].groups[g]->name);
      EXPECT_EQ(kNoBFactor, layerTable[layer].atomRecords[g][4].bFactor);
      EXPECT_TRUE(layerTable[layer].groups[g]->flags & kGroupRebuiltSideChain);
    } else {
      FinishMutation();
      EXPECT_STREQ("ILE", layerTable[layer].groups[g]->name);
      EXPECT_LT(WorstDeviation(ile, GroupPoints(layer, g)), 1e-6);
    }
    EXPECT_FALSE(mutationActive);
    // The neighbour is as the energy pass left it.
    EXPECT_EQ(0, strncmp("LYS", layerTable[layer].groups[k]->name, 3)) << layerTable[layer].groups[k]->name;
    EXPECT_LT(WorstDeviation(lys, GroupPoints(layer, k)), 1e-6) << accept;
    EXPECT_FALSE(layerTable[layer].groups[k]->flags & kGroupRebuiltSideChain);
    // Atom 5 is in the side chain, where an accept on the wrong residue would leave kNoBFactor.
    EXPECT_EQ(lysRecords[5].bFactor, layerTable[layer].atomRecords[k][5].bFactor);
  }
}

// A mutation that keeps the type, discarded, leaves the residue where it was:
// the next energy is the same, the exclusions of its atoms included.
TEST_F(EditsAcrossEnergy, SameTypeMutationDiscardedLeavesTheEnergyAsItWas) {
  uint16_t before = layerTable[layer].groupCount;
  float first = ComputeEnergy(layer, 0, before, 0x6F | kEnergyPrepare | kEnergyRestore);
  // Letter 0 keeps the residue's type and V changes it; either way the discard must leave nothing
  // behind that the energy can see.
  for (char letter : {char(0), 'V'}) {
    Select(Find("30"));
    MutateGroup(letter, -1);
    FinishMutation();
    // The group count is read again because the first pass added the terminal groups.
    float again = ComputeEnergy(layer, 0, layerTable[layer].groupCount, 0x6F | kEnergyPrepare | kEnergyRestore);
    // The tolerance is relative, a thousandth of the first energy: 0.5 for an energy of 500.
    EXPECT_NEAR(first, again, 1e-3 * std::fabs(first)) << int(letter);
  }
}

TEST_F(EditsAcrossEnergy, TorsionDiscardPutsBackItsOwnResidue) {
  uint16_t g = Find("30"), k = Find("29");
  std::vector<Point3D> ile = GroupPoints(layer, g), lys = GroupPoints(layer, k);
  torsionLayer = layer;
  torsionGroup = g;
  torsionHetEdit = 0;
  StartTorsionEdit();
  ASSERT_TRUE(torsionToolActive);
  // Chi 1 is turned before the energy pass, so the saved coordinates are taken under the old index
  // and must be written back under the new one.
  RotateAtomsAfter(layer, g, 1, 4, DegToRad(50));
  ComputeAll();
  g = Find("30"), k = Find("29");
  EXPECT_EQ(g, torsionGroup);
  // Called directly, this discards without the alert that TorsionTool would show.
  RestoreTorsionEdit();
  EXPECT_FALSE(torsionToolActive);
  EXPECT_LT(WorstDeviation(ile, GroupPoints(layer, g)), 1e-6);
  EXPECT_LT(WorstDeviation(lys, GroupPoints(layer, k)), 1e-6);
}

// Measures on a side chain do not outlive it: Leu 8 becomes Phe, and the
// distance to its CD1 and the angle at its CA through CB go, while a
// distance to its CA and an angle on its backbone stay.
TEST_F(MutationTest, MeasuresOnTheOldSideChainGo) {
  uint16_t g = Find("8"), other = Find("20");
  // Builds a slot from the coordinates of the moment, so the same call after the mutation gives
  // the new atom's position.
  auto atom = [&](uint16_t group, int16_t a) {
    return PickSlot{layer, GroupAtoms(layerTable[layer].groups[group])[a], group, a};
  };
  auto distance = [&](const char *text, PickSlot a, PickSlot b) {
    const PickSlot slots[2] = {a, b};
    ASSERT_EQ(0, AddMeasureLabel(layer, text, a.position, b.position, slots, 2));
  };
  auto angle = [&](const char *text, PickSlot v, PickSlot a, PickSlot b) {
    const PickSlot slots[3] = {v, a, b};
    const double k = kAngleLabelReach;
    // The label's ends lie on the arms of the angle, at kAngleLabelReach times the arm's length
    // from the vertex; a reach of 0.5 on an arm of 1.4 would put the end 0.7 away. The vertex is
    // the first slot.
    auto along = [&](Point3D to) {
      return Point3D{v.position.x + k * (to.x - v.position.x), v.position.y + k * (to.y - v.position.y),
                     v.position.z + k * (to.z - v.position.z)};
    };
    ASSERT_EQ(0, AddMeasureLabel(layer, text, along(a.position), along(b.position), slots, 3));
  };
  distance("d:7.2", atom(g, 6), atom(other, 1));  // CD1
  distance("d:9.1", atom(g, 1), atom(other, 1));  // CA
  angle("a:110", atom(g, 1), atom(g, 0), atom(g, 4));  // N-CA-CB
  angle("a:111", atom(g, 1), atom(g, 0), atom(g, 2));  // N-CA-C
  // Nothing may be stale yet, or the later drop would prove nothing about the mutation.
  ASSERT_FALSE(DropStaleLabels());
  const Point3D leucineCB = atom(g, 4).position;
  Select(g);
  MutateGroup('F', -1);
  AcceptMutation();
  // Phenylalanine has a CB at index 4 as well, so the angle through it goes stale only if that
  // atom moved. The limit is on the squared distance and amounts to 0.01.
  ASSERT_GT(SquaredDistance(leucineCB, atom(g, 4).position), 1e-4) << "the rotamer kept the old CB";
  EXPECT_TRUE(DropStaleLabels());
  // The two labels on backbone atoms are left, in the order they were added and without the prefix
  // they were given.
  ASSERT_EQ(2, layerTable[layer].labelCount);
  EXPECT_STREQ("9.1", layerTable[layer].labels[0].text);
  EXPECT_STREQ("111", layerTable[layer].labels[1].text);
}

}  // namespace
