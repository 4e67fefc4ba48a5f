// Backbone torsion reading, rotation about N-CA, CA-C and C-N, carbonyl O
// placement, and setting phi/psi/omega on the selection.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "building/backbone.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

// Difference of two angles in degrees, from 0 to 180 whatever turn they are given in: 179 and -179
// differ by 358, which remainder folds to -2, so the result is 2.
double AngleDiff(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

enum Torsion { kPhi, kPsi, kOmega };

// Reads one torsion of group g in degrees. An undefined one comes through as kNoTorsion unchanged,
// so tests can compare it exactly.
double Read(short layer, int g, Torsion t) {
  double phi, psi, omega;
  GetPhiPsi(layer, (unsigned short)g, &phi, &psi);
  GetOmega(layer, (unsigned short)g, &omega);
  return t == kPhi ? phi : t == kPsi ? psi : omega;
}

// Copies the atoms of groups first to last, both included, in group and then atom order. Two
// snapshots of the same range therefore match index by index as long as no atom is added or
// removed between them.
std::vector<Point3D> Atoms(short layer, int first, int last) {
  std::vector<Point3D> v;
  for (int g = first; g <= last; g++) {
    const Group *G = layerTable[layer].groups[g];
    for (int a = 0; a < G->atomCount; a++) v.push_back(GroupAtoms(G)[a]);
  }
  return v;
}

// Largest change of any pairwise distance within a set of atoms.
double RigidityError(const std::vector<Point3D> &before, const std::vector<Point3D> &after) {
  // Pairwise distances do not change when a set is turned or shifted as a whole, so a value near
  // zero means it moved as one rigid body. Both vectors must hold the same atoms in the same
  // order.
  double worst = 0;
  for (size_t i = 0; i < before.size(); i++)
    for (size_t j = i + 1; j < before.size(); j++)
      worst = std::max(worst, std::fabs(std::sqrt(SquaredDistance(before[i], before[j])) -
                                        std::sqrt(SquaredDistance(after[i], after[j]))));
  return worst;
}

class Backbone : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
  }
  void TearDown() override { CloseLoadedLayers(); }
  short layer;
};

TEST_F(Backbone, TorsionsReadBackAsBuilt) {
  // Only groups 1 to 3 are compared, as they have a neighbour on both sides. The omegas 5 and -175
  // would expose a lost sign or a value snapped to flat.
  const ResidueTorsions t[] = {{-60, -45, 180}, {-120, 130, 180}, {-75, 150, 5}, {60, 40, -175}, {-90, 0, 180}};
  AddPeptide(layer, "AGSAV", t);
  for (int g = 1; g < 4; g++) {
    EXPECT_NEAR(0, AngleDiff(t[g].phi, Read(layer, g, kPhi)), 1e-6) << g;
    EXPECT_NEAR(0, AngleDiff(t[g].psi, Read(layer, g, kPsi)), 1e-6) << g;
    EXPECT_NEAR(0, AngleDiff(t[g].omega, Read(layer, g, kOmega)), 1e-6) << g;
  }
  // Chain ends and broken links read as undefined.
  EXPECT_EQ(kNoTorsion, Read(layer, 0, kPhi));
  EXPECT_EQ(kNoTorsion, Read(layer, 0, kOmega));
  EXPECT_EQ(kNoTorsion, Read(layer, 4, kPsi));
  // The flag sits on the later group of a linked pair, so clearing it on group 2 cuts the bond
  // between groups 1 and 2. Phi and omega of group 2 both need atoms of group 1.
  layerTable[layer].groups[2]->flags &= ~kGroupLinkedPrev;
  EXPECT_EQ(kNoTorsion, Read(layer, 2, kPhi));
  EXPECT_EQ(kNoTorsion, Read(layer, 2, kOmega));
  // A missing atom makes the torsion undefined rather than a number from 9e99.
  GroupAtoms(layerTable[layer].groups[3])[1] = MissingPoint();
  EXPECT_EQ(kNoTorsion, Read(layer, 3, kPhi));
}

TEST_F(Backbone, CisAndTransPeptidesReadZeroAnd180) {
  // An omega belongs to the peptide bond before its residue: the 0 in the second entry makes the
  // bond from the first alanine to the proline cis.
  const ResidueTorsions t[] = {{-60, 140, 180}, {-70, 140, 0}, {-70, 140, 180}};
  AddPeptide(layer, "APA", t);
  EXPECT_NEAR(0, AngleDiff(0, Read(layer, 1, kOmega)), 1e-6);
  EXPECT_NEAR(0, AngleDiff(180, Read(layer, 2, kOmega)), 1e-6);
}

// One rotation function with the torsion it changes and the range of groups it should carry along.
struct RotationCase {
  const char *name;
  void (*rotate)(short, unsigned short, double);
  Torsion torsion;
  int firstMoved, lastMoved;  // groups of the 7-residue chain that move (group 3 turned)
};

class Rotations : public Backbone, public testing::WithParamInterface<RotationCase> {};

TEST_P(Rotations, TurnsByMinusAngleAndKeepsBothSidesRigid) {
  const RotationCase &c = GetParam();
  AddUniformPeptide(layer, "AAAAAAA", {-100, 120, 180});
  double before = Read(layer, 3, c.torsion);
  std::vector<Point3D> all = Atoms(layer, 0, 6);
  // The functions take radians and lower the torsion by the angle given: psi goes from 120 to 85,
  // phi from -100 to -135.
  c.rotate(layer, 3, DegToRad(35));
  EXPECT_NEAR(0, AngleDiff(before - 35, Read(layer, 3, c.torsion)), 1e-6);
  std::vector<Point3D> moved = Atoms(layer, c.firstMoved, c.lastMoved);
  // The moved range always reaches one end of the chain, so the fixed groups are the rest in one
  // piece: 0 to 3 moved leaves 4 to 6, and 3 to 6 moved leaves 0 to 2.
  int fixedFirst = c.firstMoved == 0 ? c.lastMoved + 1 : 0;
  int fixedLast = c.firstMoved == 0 ? 6 : c.firstMoved - 1;
  std::vector<Point3D> fixedNow = Atoms(layer, fixedFirst, fixedLast);
  std::vector<Point3D> movedBefore, fixedBefore;
  size_t k = 0;
  // Walks the groups in the order Atoms used, with k running through the whole snapshot, to split
  // the old coordinates into the same two sets as the new ones.
  for (int g = 0; g <= 6; g++) {
    int n = layerTable[layer].groups[g]->atomCount;
    for (int a = 0; a < n; a++, k++) {
      if (g >= c.firstMoved && g <= c.lastMoved) movedBefore.push_back(all[k]);
      else fixedBefore.push_back(all[k]);
    }
  }
  EXPECT_LT(RigidityError(movedBefore, moved), 1e-9);
  // The fixed side is compared exactly, without a tolerance: its coordinates must not be rewritten
  // even with rounding.
  for (size_t i = 0; i < fixedNow.size(); i++) {
    EXPECT_EQ(fixedBefore[i].x, fixedNow[i].x);
    EXPECT_EQ(fixedBefore[i].z, fixedNow[i].z);
  }
}

// Phi C-terminal moves the group itself (N and CA lie on the axis); psi C-terminal
// and the N-terminal phi and omega leave the group in place.
INSTANTIATE_TEST_SUITE_P(All, Rotations,
                         testing::Values(RotationCase{"PhiCTerm", RotatePhiCTerm, kPhi, 3, 6},
                                         RotationCase{"PsiCTerm", RotatePsiCTerm, kPsi, 4, 6},
                                         RotationCase{"OmegaCTerm", RotateOmegaCTerm, kOmega, 3, 6},
                                         RotationCase{"PhiNTerm", RotatePhiNTerm, kPhi, 0, 2},
                                         RotationCase{"PsiNTerm", RotatePsiNTerm, kPsi, 0, 3},
                                         RotationCase{"OmegaNTerm", RotateOmegaNTerm, kOmega, 0, 2}),
                         [](const testing::TestParamInfo<RotationCase> &i) { return std::string(i.param.name); });

TEST_F(Backbone, RotationsThatNeedALinkDoNothingWithoutIt) {
  AddUniformPeptide(layer, "AAAA", {-100, 120, 180});
  std::vector<Point3D> before = Atoms(layer, 0, 3);
  RotatePsiCTerm(layer, 3, 0.5);    // the last group has no next link
  RotateOmegaCTerm(layer, 0, 0.5);  // the first group of the layer
  RotateOmegaNTerm(layer, 0, 0.5);
  RotatePhiNTerm(layer, 0, 0.5);
  // Cuts the chain in its middle, so that a group with a predecessor in the layer but no link to
  // it is covered too.
  layerTable[layer].groups[2]->flags &= ~kGroupLinkedPrev;
  RotateOmegaCTerm(layer, 2, 0.5);
  std::vector<Point3D> after = Atoms(layer, 0, 3);
  for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(before[i].y, after[i].y) << i;
}

TEST_F(Backbone, PhiOnTheLastResidueTurnsOnlyItsOwnAtoms) {
  AddUniformPeptide(layer, "AAAA", {-100, 120, 180});
  std::vector<Point3D> before = Atoms(layer, 0, 2);
  // N and C are copied by value because the rotation changes the group's atoms in place. N lies on
  // the N-CA axis and must stay, while C lies off it and must move.
  Point3D n = GroupAtoms(layerTable[layer].groups[3])[0];
  Point3D c = GroupAtoms(layerTable[layer].groups[3])[2];
  RotatePhiCTerm(layer, 3, 1.0);
  std::vector<Point3D> after = Atoms(layer, 0, 2);
  for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(before[i].x, after[i].x);
  EXPECT_EQ(n.x, GroupAtoms(layerTable[layer].groups[3])[0].x);
  EXPECT_GT(std::sqrt(SquaredDistance(c, GroupAtoms(layerTable[layer].groups[3])[2])), 0.1);
}

TEST_F(Backbone, ARunStopsAtAHeteroGroupLinkedIntoTheChain) {
  AddUniformPeptide(layer, "AAAAAA", {-100, 120, 180});
  // Only the code changes and the link flags stay, so it is the hetero code itself that ends the
  // run.
  layerTable[layer].groups[3]->code = kHeteroCode;
  std::vector<Point3D> before = Atoms(layer, 0, 5);
  RotatePsiCTerm(layer, 1, 0.7);
  std::vector<Point3D> after = Atoms(layer, 0, 5);
  // Each alanine here has five atoms, so index 10 is the first atom of group 2 and index 20 the
  // first of group 4.
  size_t perGroup = 5;
  // groups 2 and 3 (the hetero group) move, 4 and 5 stay.
  EXPECT_NE(before[2 * perGroup].x, after[2 * perGroup].x);
  EXPECT_NE(before[3 * perGroup].x, after[3 * perGroup].x);
  for (size_t i = 4 * perGroup; i < before.size(); i++) EXPECT_EQ(before[i].x, after[i].x);
}

TEST_F(Backbone, CarbonylOxygenIsPlacedAgainAfterPsi) {
  AddUniformPeptide(layer, "AAAA", {-100, 120, 180});
  Group *g1 = layerTable[layer].groups[1];
  Point3D oldO = GroupAtoms(g1)[3];
  RotatePsiCTerm(layer, 1, 1.0);
  EXPECT_EQ(oldO.x, GroupAtoms(g1)[3].x);  // left behind by the rotation
  // The rebuilt oxygen is both returned and stored in the group, which the comparison with p[3]
  // below confirms.
  Point3D o = RebuildCarbonylO(layer, 1);
  const Point3D *p = GroupAtoms(g1);
  Point3D nextN = GroupAtoms(layerTable[layer].groups[2])[0];
  EXPECT_NEAR(1.229, std::sqrt(SquaredDistance(o, p[2])), 1e-9);
  // The two angles at C add up to 243.3, so both can hold in a flat carbonyl only when the CA-C-N
  // angle is 116.7.
  EXPECT_NEAR(120.4, BondAngle(o, p[2], p[1]), 1e-6);
  EXPECT_NEAR(122.9, BondAngle(o, p[2], nextN), 1e-6);
  EXPECT_EQ(o.x, p[3].x);
  // Index 4 is one past the last of the four groups, and the answer is a point at the origin.
  Point3D none = RebuildCarbonylO(layer, 4);
  EXPECT_EQ(0, none.x);
  EXPECT_EQ(0, none.z);
  Point3D last = RebuildCarbonylO(layer, 3);  // not linked to a next group: unchanged
  EXPECT_EQ(GroupAtoms(layerTable[layer].groups[3])[3].x, last.x);
}

TEST_F(Backbone, SetPhiPsiOmegaOnTheSelectionReadsBack) {
  AddUniformPeptide(layer, "AAAAAAAAAA", {-120, 130, 175});
  // The selection lies well inside the ten residues, so each selected group has the links that its
  // three torsions need.
  for (int g = 3; g <= 6; g++) layerTable[layer].groups[g]->flags |= kGroupSelected;
  for (int c = 0; c < 2; c++) {
    // The wanted torsions must come out the same whichever side of the chain is moved.
    moveCTermPart = (uint8_t)c;
    SetPhiPsiOmega(layer, -65, -40, 180);
    for (int g = 3; g <= 6; g++) {
      EXPECT_NEAR(0, AngleDiff(-65, Read(layer, g, kPhi)), 1e-6) << g;
      EXPECT_NEAR(0, AngleDiff(-40, Read(layer, g, kPsi)), 1e-6) << g;
      EXPECT_NEAR(0, AngleDiff(180, Read(layer, g, kOmega)), 1e-6) << g;
    }
    // The group just before the selection keeps its phi.
    EXPECT_NEAR(0, AngleDiff(-120, Read(layer, 2, kPhi)), 1e-6);
  }
}

TEST_F(Backbone, WantedValuesOf999LeaveCoordinatesButDropTheHBondTable) {
  AddUniformPeptide(layer, "AAAA", {-120, 130, 175});
  // A selected water joins the peptide, so the call also meets a group without a backbone.
  int w = AddTestGroup(layer, "HOH", (char)kHeteroCode, 1, kGroupSelected);
  SetTestAtom(layer, w, 0, {30, 0, 0}, " O", "O", "O ");
  for (int g = 0; g < 4; g++) layerTable[layer].groups[g]->flags |= kGroupSelected;
  Layer *l = &layerTable[layer];
  l->hbonds = (HBondEntry *)calloc(8, sizeof(HBondEntry));
  l->hbondCount = 1;
  std::vector<Point3D> before = Atoms(layer, 0, 4);
  SetPhiPsiOmega(layer, 999, 999, 999);
  std::vector<Point3D> after = Atoms(layer, 0, 4);
  for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(before[i].x, after[i].x);
  // The table goes even though no atom moved, so a pointer to it taken before the call must not be
  // used afterwards.
  EXPECT_EQ(nullptr, l->hbonds);
  EXPECT_EQ(0, l->hbondCount);
}

}  // namespace
