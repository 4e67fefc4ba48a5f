// Building by hand: new groups, chain ends, residues, waters, bonds, backbone
// cuts and removals, each checked for the layer's invariants afterwards.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "building/bondedit.h"
#include "building/groupedit.h"
#include "building/residueadd.h"
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/bonds.h"
#include "model/distance.h"
#include "model/hbonds.h"
#include "model/layers.h"
#include "model/rama.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "building/torsiontool.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/twochain.h"

namespace {

int FindGroup(short layer, const char *name) { return FindGroupNamed(layer, name); }
std::string Names(short layer) { return GroupNames(layer); }

// What must hold after every insertion and removal: every group present,
// every bond naming an atom that exists (a hetero group's own bonds naming
// the group itself), link bits in pairs, terminal marks beside their
// pseudo-groups, the hydrogen and H-bond tables inside the layer.
void ExpectSound(short layer) {
  const Layer &L = layerTable[layer];
  for (int i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    ASSERT_NE(nullptr, g) << i;
    ASSERT_NE(nullptr, L.atomRecords[i]) << i;
    for (int b = 0; b < g->bondCount; b++) {
      const BondEntry &e = g->bonds[b];
      ASSERT_LT(e.partnerGroup, L.groupCount) << g->name << " " << i;
      EXPECT_LT(e.partnerAtom, L.groups[e.partnerGroup]->atomCount) << g->name << " " << i;
      EXPECT_LT(e.atom, g->atomCount);
      if (g->code == kHeteroCode && Named(L.groups[e.partnerGroup], g->name) &&
          L.groups[e.partnerGroup]->chain == g->chain)
        EXPECT_EQ(i, e.partnerGroup) << "a hetero group's own bond names another group";
    }
    if (g->bondCount == 0) EXPECT_EQ(nullptr, g->bonds) << i;
    bool linkedNext = g->flags & kGroupLinkedNext;
    bool nextLinkedPrev = i + 1 < L.groupCount && (L.groups[i + 1]->flags & kGroupLinkedPrev);
    EXPECT_EQ(linkedNext, nextLinkedPrev) << "link bits between " << i << " and " << i + 1;
    if (g->flags & kGroupCTermPseudo) {
      ASSERT_GT(i, 0);
      EXPECT_TRUE(L.groups[i - 1]->flags & kGroupHasCTermPseudo) << i;
      ASSERT_EQ(1, g->bondCount);
      EXPECT_EQ(i - 1, g->bonds[0].partnerGroup);
    }
    if (g->flags & kGroupNTermPseudo) {
      ASSERT_LT(i + 1, L.groupCount);
      EXPECT_TRUE(L.groups[i + 1]->flags & kGroupHasNTermPseudo) << i;
      ASSERT_EQ(2, g->bondCount);
      EXPECT_EQ(i + 1, g->bonds[0].partnerGroup);
      EXPECT_EQ(i + 1, g->bonds[1].partnerGroup);
    }
    if (g->flags & kGroupHasCTermPseudo) EXPECT_TRUE(i + 1 < L.groupCount && (L.groups[i + 1]->flags & kGroupCTermPseudo));
    if (g->flags & kGroupHasNTermPseudo) EXPECT_TRUE(i > 0 && (L.groups[i - 1]->flags & kGroupNTermPseudo));
  }
  for (int h = 0; h < L.hydrogenCount; h++) EXPECT_LT(L.hydrogens[h].group, L.groupCount);
  for (int h = 0; h < L.hbondCount; h++) {
    EXPECT_LT(L.hbonds[h].groupA, L.groupCount);
    EXPECT_LT(L.hbonds[h].groupB, L.groupCount);
  }
}

double Dist(const Point3D &a, const Point3D &b) { return std::sqrt(SquaredDistance(a, b)); }
Point3D At(short layer, int g, int a) { return GroupAtoms(layerTable[layer].groups[g])[a]; }

class GroupEdit : public testing::Test {
 protected:
  void SetUp() override {
    std::string user = ResetLayerState("groupedit");
    path = user + "/twochain.pdb";
    WriteWholeFile(path, TwoChainText());
    ASSERT_EQ(1, LoadForTest(path));
    layer = 0;
    ASSERT_EQ("MET GLN ILE PRO SER ASP ACT  ZN", Names(layer));
  }
  void TearDown() override { CloseLoadedLayers(); }
  std::string path;
  short layer = 0;
};

TEST_F(GroupEdit, ChainEndsOfBothChainsGetTheirPseudoGroupsOnce) {
  int actBonds = layerTable[layer].groups[FindGroup(layer, "ACT")]->bondCount;
  ASSERT_EQ(3, actBonds);
  ASSERT_EQ(0, AddNTerminalHydrogens(layer));
  ASSERT_EQ(0, AddCTerminalOxygens(layer));
  // Chain B starts with a proline: no HHT there.
  EXPECT_EQ("HHT MET GLN ILE OXT PRO SER ASP OXT ACT  ZN", Names(layer));
  ExpectSound(layer);
  const Layer &L = layerTable[layer];
  // The acetate's own bonds followed it two places on.
  int act = FindGroup(layer, "ACT");
  ASSERT_EQ(actBonds, L.groups[act]->bondCount);
  for (int b = 0; b < actBonds; b++) EXPECT_EQ(act, L.groups[act]->bonds[b].partnerGroup);
  // The terminal atoms sit at bond length from their residue and take
  // their charges.
  EXPECT_NEAR(1.229, Dist(At(layer, 4, 0), At(layer, 3, 2)), 1e-6);
  EXPECT_NEAR(1.0, Dist(At(layer, 0, 0), At(layer, 1, 0)), 1e-6);
  EXPECT_NEAR(1.0, Dist(At(layer, 0, 1), At(layer, 1, 0)), 1e-6);
  EXPECT_FLOAT_EQ(-0.36f, L.atomRecords[8][0].charge);
  EXPECT_FLOAT_EQ(0.72f, L.atomRecords[7][2].charge);
  EXPECT_FLOAT_EQ(0.248f, L.atomRecords[0][1].charge);
  EXPECT_FLOAT_EQ(-0.744f, L.atomRecords[1][0].charge);
  EXPECT_STREQ("3", L.groups[4]->number);
  EXPECT_EQ('B', L.groups[8]->chain);
  // A second pass finds every chain end done.
  ASSERT_EQ(0, AddNTerminalHydrogens(layer));
  ASSERT_EQ(0, AddCTerminalOxygens(layer));
  EXPECT_EQ("HHT MET GLN ILE OXT PRO SER ASP OXT ACT  ZN", Names(layer));
}

TEST_F(GroupEdit, ChainEndGroupsOpenColumnsInEveryLayer) {
  ASSERT_EQ(1, LoadForTest(path));
  Layer &A = layerTable[0], &B = layerTable[1];
  uint16_t lengthA = A.alignLength, lengthB = B.alignLength;
  int16_t proColumnB = B.groups[3]->alignColumn;
  ASSERT_EQ(0, AddCTerminalOxygens(0));
  // One OXT inside the layer (after Ile 3), one after Asp 21, which is not
  // the last group: both open a column in every layer.
  EXPECT_EQ(lengthB + 2, B.alignLength);
  EXPECT_EQ(lengthA + 4, A.alignLength);
  EXPECT_EQ(proColumnB + 1, B.groups[3]->alignColumn);
  // The residues of both layers still share their columns.
  for (int g = 0, h = 0; g < A.groupCount; g++) {
    if (A.groups[g]->flags & kGroupCTermPseudo) {
      EXPECT_EQ(A.groups[g - 1]->alignColumn + 1, A.groups[g]->alignColumn);
      continue;
    }
    if (A.groups[g]->code <= 'Y') EXPECT_EQ(B.groups[h]->alignColumn, A.groups[g]->alignColumn) << g;
    h++;
  }
}

TEST_F(GroupEdit, NewGroupBuildsEachKindWithItsAtoms) {
  struct Case {
    char code;
    int number;
    const char *name, *numberText;
    uint16_t atoms, hydrogens;
    bool rebuilt;
  } cases[] = {
      {'w', 22, "HOH", "22", 1, 0, false},     {'c', -4, "OXT", "-4", 1, 0, false},
      {'n', 7, "HHT", "7", 2, 0, false},        {'S', 1000, "SER", "1000", 6, 2, true},
      {'G', 12345, "GLY", "12345", 4, 1, false},
  };
  Layer &L = layerTable[layer];
  for (const Case &c : cases) {
    uint16_t k = L.groupCount;
    ASSERT_EQ(0, MakeGroupRoom(layer, k));
    ASSERT_EQ(0, NewGroup(layer, k, c.code, 'Z', c.number, kGroupShown, 5)) << c.code;
    const Group *g = L.groups[k];
    EXPECT_STREQ(c.name, g->name);
    EXPECT_STREQ(c.numberText, g->number) << "the number is kept whole";
    EXPECT_EQ(c.atoms, g->atomCount);
    EXPECT_EQ(c.hydrogens, g->hydrogenSlots);
    EXPECT_EQ(c.rebuilt, (g->flags & kGroupRebuiltSideChain) != 0);
    EXPECT_EQ(k + 1, L.groupCount);
    EXPECT_EQ(nullptr, g->bonds);
    EXPECT_EQ(kNoSlot, g->topologySlot);
  }
  // Serine: backbone then template names, elements from the type letters.
  const AtomRecord *r = L.atomRecords[L.groupCount - 2];
  const char *names[] = {" N  ", " CA ", " C  ", " O  ", " CB ", " OG ", " H  ", " HG "};
  const char *elements[] = {"N", "C", "C", "O", "C", "O", "H", "H"};
  for (int a = 0; a < 8; a++) {
    EXPECT_STREQ(names[a], r[a].atomName) << a;
    EXPECT_EQ(elements[a][0], elementTable[r[a].element].symbol[0]) << a;
    EXPECT_EQ(9999, r[a].bFactor);
    EXPECT_EQ(100, r[a].occupancy);
  }
  EXPECT_TRUE(r[5].hbondClass & kDonor);
  // An unknown code builds nothing.
  uint16_t k = L.groupCount;
  ASSERT_EQ(0, MakeGroupRoom(layer, k));
  EXPECT_EQ(kNewGroupUnknownCode, NewGroup(layer, k, 'J', 'Z', 1, 0, 0));
  EXPECT_EQ(k, L.groupCount);
  ExpectSound(layer);
}

// Every template atom of every residue type gets the element of its type
// letter (the side chain) or hydrogen: a mutated residue is drawn, written
// and typed by its real elements.
TEST(TemplateRecords, EveryTemplateAtomGetsItsElement) {
  for (const ResidueInfo &r : residueTable) {
    AtomRecord recs[4 + kTemplateAtoms] = {};
    FillTemplateRecords(recs, r);
    for (int k = 0; k < r.sideChainCount + r.hydrogenCount; k++) {
      const AtomRecord &a = recs[4 + k];
      char expect = k < r.sideChainCount ? r.atoms[k][4] : 'H';
      EXPECT_EQ(expect, elementTable[a.element].symbol[0]) << r.name << " " << a.atomName;
      EXPECT_EQ(0, elementTable[a.element].symbol[1]) << r.name << " " << a.atomName;
    }
  }
}

TEST_F(GroupEdit, EveryStoredGroupIndexFollowsAnInsertion) {
  Layer &L = layerTable[layer];
  int act = FindGroup(layer, "ACT"), water = FindGroup(layer, " ZN");
  // One stored index of each kind, on a group after the insertion point.
  L.groups[0]->disulfidePartner = water;
  L.groups[1]->chainLink = uint16_t(water);
  ASSERT_EQ(0, AddBondEntry(layer, 0, 0, uint16_t(water), 0));
  ASSERT_EQ(0, GrowHydrogenTable(&L));
  L.hydrogens[0] = HydrogenEntry{uint16_t(act), 1, {' ', 'H', ' ', ' '}, {0, 0, 0}};
  L.hydrogenCount = 1;
  L.hbonds = static_cast<HBondEntry *>(calloc(8, sizeof(HBondEntry)));
  L.hbonds[0] = HBondEntry{uint16_t(1), uint16_t(water), 0, 0, 0, 1, 0, 0, 2.9};
  L.hbondCount = 1;
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(1, sizeof(SurfaceVertex)));
  L.surfaceVertices[0].group = uint16_t(act);
  L.vertexCount = 1;
  mutationActive = 1, mutationLayer = layer, mutationGroup = uint16_t(act);
  torsionToolActive = 1, torsionLayer = layer, torsionGroup = uint16_t(water);
  centreLayer = layer, centreGroup = uint16_t(water), centreChosen = 1;
  previousCentreLayer = layer, previousCentreGroup = uint16_t(act);
  torsionUndoState.layer = layer, torsionUndoState.group = uint16_t(water);
  loopLayer = layer, loopAnchorGroup = uint16_t(act);
  pickStage = 1, pickMode = kPickAddBond;
  pickSlots[0] = PickSlot{layer, {0, 0, 0}, uint16_t(water), 0};
  pickSlots[1] = PickSlot{layer, {0, 0, 0}, 1, 0};

  const uint16_t k = 2;  // between Met 1 and Gln 2's successor
  ASSERT_EQ(0, MakeGroupRoom(layer, k));
  ASSERT_EQ(0, NewGroup(layer, k, 'A', 'A', 50, 0, 0));
  const int w1 = water + 1, a1 = act + 1;
  EXPECT_EQ(w1, L.groups[0]->disulfidePartner) << "disulfide partner";
  EXPECT_EQ(w1, L.groups[1]->chainLink) << "chain link";
  EXPECT_EQ(w1, L.groups[0]->bonds[0].partnerGroup) << "bond partner";
  EXPECT_EQ(a1, L.hydrogens[0].group) << "hydrogen";
  EXPECT_EQ(1, L.hbonds[0].groupA) << "H-bond end before the insertion";
  EXPECT_EQ(w1, L.hbonds[0].groupB) << "H-bond end after it";
  EXPECT_EQ(a1, L.surfaceVertices[0].group) << "surface vertex";
  EXPECT_EQ(a1, mutationGroup) << "mutation";
  EXPECT_EQ(w1, torsionGroup) << "torsion edit";
  torsionToolActive = 0;
  EXPECT_EQ(w1, centreGroup) << "centre";
  EXPECT_EQ(a1, previousCentreGroup) << "undo of the centre";
  EXPECT_EQ(w1, torsionUndoState.group) << "undo of a torsion";
  EXPECT_EQ(a1, loopAnchorGroup) << "loop anchor";
  EXPECT_EQ(w1, pickSlots[0].group) << "pick slot";
  EXPECT_EQ(1, pickSlots[1].group) << "pick slot before the insertion";
  EXPECT_EQ(kPickAddBond, pickMode);

  // Removing the group a pick, the mutation and a bond name: the bond goes,
  // the mutation closes, the pick ends; later indices come back down.
  mutationGroup = uint16_t(w1);
  RemoveGroups(layer, uint16_t(w1), 1);
  EXPECT_EQ(0, mutationActive);
  EXPECT_EQ(kNoPick, pickMode);
  EXPECT_EQ(0, L.groups[0]->bondCount);
  EXPECT_EQ(nullptr, L.groups[0]->bonds);
  EXPECT_EQ(-1, L.groups[0]->disulfidePartner);
  EXPECT_EQ(0xFFFF, L.groups[1]->chainLink);
  EXPECT_EQ(0, centreChosen);
  RemoveGroups(layer, k, 1);
  EXPECT_EQ(act, loopAnchorGroup);
  EXPECT_EQ(act, previousCentreGroup);
  ExpectSound(layer);
  mutationActive = 0;
}

TEST_F(GroupEdit, AResidueAddedAtEachEndHandsOnTheTerminalGroup) {
  ASSERT_EQ(0, AddNTerminalHydrogens(layer));
  ASSERT_EQ(0, AddCTerminalOxygens(layer));
  Layer &L = layerTable[layer];
  // After Ile 3 (group 3, its OXT at 4).
  int16_t ileColumn = L.groups[3]->alignColumn;
  uint16_t length = L.alignLength;
  int32_t k = AddResidueAt(layer, 3, 2);
  ASSERT_EQ(4, k);
  EXPECT_EQ("HHT MET GLN ILE ALA OXT PRO SER ASP OXT ACT  ZN", Names(layer));
  const Group *ala = L.groups[4];
  EXPECT_STREQ("4", ala->number);
  EXPECT_EQ('A', ala->chain);
  EXPECT_EQ(ileColumn + 1, ala->alignColumn);
  EXPECT_EQ(length + 1, L.alignLength);
  EXPECT_TRUE(L.groups[3]->flags & kGroupLinkedNext);
  EXPECT_TRUE(ala->flags & kGroupLinkedPrev);
  EXPECT_FALSE(L.groups[3]->flags & kGroupHasCTermPseudo);
  EXPECT_TRUE(ala->flags & kGroupHasCTermPseudo);
  EXPECT_EQ(4, L.groups[5]->bonds[0].partnerGroup);
  EXPECT_STREQ("4", L.groups[5]->number) << "the OXT takes its new residue's number";
  EXPECT_NEAR(1.229, Dist(At(layer, 5, 0), At(layer, 4, 2)), 1e-6);
  // Ideal peptide geometry across the new bond and inside the residue.
  EXPECT_NEAR(1.335, Dist(At(layer, 3, 2), At(layer, 4, 0)), 1e-6);
  EXPECT_NEAR(1.449, Dist(At(layer, 4, 0), At(layer, 4, 1)), 1e-6);
  EXPECT_NEAR(1.522, Dist(At(layer, 4, 1), At(layer, 4, 2)), 1e-6);
  EXPECT_NEAR(1.229, Dist(At(layer, 4, 2), At(layer, 4, 3)), 1e-6);
  EXPECT_NEAR(1.229, Dist(At(layer, 3, 2), At(layer, 3, 3)), 1e-6) << "the carbonyl O of Ile is placed again";
  EXPECT_FALSE(IsMissing(At(layer, 4, 4))) << "the side chain is built";
  ExpectSound(layer);

  // Before Met (group 1, its HHT at 0), numbered 5 here.
  strcpy(L.groups[0]->number, "5");
  strcpy(L.groups[1]->number, "5");
  k = AddResidueAt(layer, 1, 0);
  ASSERT_EQ(1, k);
  EXPECT_EQ("HHT ALA MET GLN ILE ALA OXT PRO SER ASP OXT ACT  ZN", Names(layer));
  EXPECT_STREQ("4", L.groups[1]->number);
  EXPECT_STREQ("4", L.groups[0]->number) << "the HHT takes its new residue's number";
  EXPECT_TRUE(L.groups[1]->flags & kGroupHasNTermPseudo);
  EXPECT_FALSE(L.groups[2]->flags & kGroupHasNTermPseudo);
  EXPECT_NEAR(1.335, Dist(At(layer, 1, 2), At(layer, 2, 0)), 1e-6);
  EXPECT_NEAR(1.449, Dist(At(layer, 1, 0), At(layer, 1, 1)), 1e-6);
  EXPECT_NEAR(1.522, Dist(At(layer, 1, 1), At(layer, 1, 2)), 1e-6);
  EXPECT_NEAR(1.0, Dist(At(layer, 0, 0), At(layer, 1, 0)), 1e-6);
  ExpectSound(layer);

  // Refusals change nothing.
  std::string before = DumpLayerText(layer);
  EXPECT_EQ(kAddResidueRefused, AddResidueAt(layer, 2, 1));                          // CA
  EXPECT_EQ(kAddResidueRefused, AddResidueAt(layer, uint16_t(FindGroup(layer, "ACT")), 0));  // hetero
  EXPECT_EQ(kAddResidueRefused, AddResidueAt(layer, 0, 0));                          // HHT
  EXPECT_EQ(before, DumpLayerText(layer));
}

TEST_F(GroupEdit, AResidueAfterNumberMinusOneIsNumberOne) {
  Layer &L = layerTable[layer];
  strcpy(L.groups[5]->number, "-1");
  ASSERT_EQ(6, AddResidueAt(layer, 5, 2));
  EXPECT_STREQ("1", L.groups[6]->number);
  strcpy(L.groups[3]->number, "41");
  ASSERT_EQ(3, AddResidueAt(layer, 3, 0));
  EXPECT_STREQ("40", L.groups[3]->number);
  // Before residue 1 the new residue is numbered 1 as well.
  ASSERT_EQ(0, AddResidueAt(layer, 0, 0));
  EXPECT_STREQ("1", L.groups[0]->number);
}

// Inside a chain the new residue is linked to the residue picked; the
// link that picked residue had to its neighbour is cut, not left one-sided.
TEST_F(GroupEdit, AResidueInsideAChainKeepsTheLinkBitsInPairs) {
  ASSERT_TRUE(layerTable[layer].groups[0]->flags & kGroupLinkedNext);
  ASSERT_EQ(1, AddResidueAt(layer, 0, 2));
  ExpectSound(layer);
  ASSERT_EQ(5, AddResidueAt(layer, 5, 0));  // before Ser 20, linked to Pro 19
  ExpectSound(layer);
  EXPECT_EQ("MET ALA GLN ILE PRO ALA SER ASP ACT  ZN", Names(layer));
}

// The force-field pair lists name their partners by group index: after an
// insertion they go, and the layer asks for a new set-up.
TEST_F(GroupEdit, AnInsertionDropsTheForceFieldPairLists) {
  const Layer &L = layerTable[layer];
  ASSERT_EQ(0, SetupForceField(layer));
  auto lists = [&] {
    int n = 0;
    for (int g = 0; g < L.groupCount; g++)
      for (int a = 0; a < AllAtoms(L.groups[g]); a++) n += L.atomRecords[g][a].pairList != nullptr;
    return n;
  };
  ASSERT_GT(lists(), 0);
  ASSERT_EQ(0, AddCTerminalOxygens(layer));
  ASSERT_EQ("MET GLN ILE OXT PRO SER ASP OXT ACT  ZN", Names(layer));
  EXPECT_EQ(0, lists());
  EXPECT_TRUE(L.flags & kLayerTopologyStale);
  FreeForceField();
}

// The per-group energies are arrays as long as the group count they were
// computed for: after an insertion they would be read past their end (the
// energy colouring walks every group), so they go and must be computed again.
TEST_F(GroupEdit, PerGroupEnergiesGoWhenTheGroupsChange) {
  Layer &L = layerTable[layer];
  L.energy = static_cast<EnergyRecord *>(calloc(1, sizeof(EnergyRecord)));
  for (int k = 0; k < kEnergyKinds; k++)
    L.energy->residueEnergies[k] = static_cast<ResidueEnergy *>(calloc(L.groupCount + 1u, sizeof(ResidueEnergy)));
  ASSERT_EQ(0, AddCTerminalOxygens(layer));
  ASSERT_NE(nullptr, L.energy);
  for (int k = 0; k < kEnergyKinds; k++) EXPECT_EQ(nullptr, L.energy->residueEnergies[k]) << k;
}

TEST_F(GroupEdit, AWaterSitsOnTheSphereAtTheBestScore) {
  Layer &L = layerTable[layer];
  uint16_t count = L.groupCount;
  Point3D partner = At(layer, 1, 3);  // Gln 2 O
  long best = 0;
  int32_t w = AddWaterNear(layer, partner, &best);
  ASSERT_EQ(count, w);
  const Group *g = L.groups[w];
  EXPECT_STREQ("HOH", g->name);
  EXPECT_EQ(kHeteroCode, g->code);
  EXPECT_EQ(kGroupShown | kGroupSelected | kGroupSolvent, g->flags & (kGroupShown | kGroupSelected | kGroupSolvent));
  EXPECT_STREQ("2", g->number) << "the last group's number plus one";
  EXPECT_EQ(-1, g->alignColumn) << "no column: the Align window would show it";
  EXPECT_NEAR(kWaterDistance, Dist(partner, At(layer, w, 0)), 1e-9);
  EXPECT_EQ(1, CountSelectedGroups(layer)) << "only the new water is selected";
  // The score of the chosen place, and none of the six axis points of the
  // sphere (all on the search grid) does better.
  auto score = [&](Point3D p) {
    GroupAtoms(L.groups[w])[0] = p;
    long contacts = 0, hbonds = 0, stored = 0;
    FindBadContacts(layer, uint16_t(w), 0, L.groupCount, nullptr, &stored, &contacts);
    ComputeGroupHBonds(layer, uint16_t(w), 0, L.groupCount, nullptr, &stored, &hbonds);
    return 3 * contacts - hbonds;
  };
  Point3D chosen = At(layer, w, 0);
  EXPECT_EQ(best, score(chosen));
  const double d = kWaterDistance;
  for (Point3D axis : {Point3D{d, 0, 0}, Point3D{-d, 0, 0}, Point3D{0, d, 0}, Point3D{0, -d, 0}, Point3D{0, 0, d},
                       Point3D{0, 0, -d}})
    EXPECT_LE(best, score(Point3D{partner.x + axis.x, partner.y + axis.y, partner.z + axis.z}));
  GroupAtoms(L.groups[w])[0] = chosen;
  ExpectSound(layer);
}

TEST_F(GroupEdit, BondsAreAddedOnceAndRemovedFromBothEnds) {
  Layer &L = layerTable[layer];
  uint16_t act = uint16_t(FindGroup(layer, "ACT")), water = uint16_t(FindGroup(layer, " ZN"));
  ASSERT_EQ(3, L.groups[act]->bondCount);
  // C-O exists as (0, 1): neither direction is added again.
  EXPECT_EQ(0, AddBondEntry(layer, act, 0, act, 1));
  EXPECT_EQ(0, AddBondEntry(layer, act, 1, act, 0));
  EXPECT_EQ(3, L.groups[act]->bondCount);
  // A new bond from the acetate to the water, then the same bond stored
  // from the water's end as well (as a file may give it).
  EXPECT_EQ(0, AddBondEntry(layer, act, 1, water, 0));
  EXPECT_EQ(4, L.groups[act]->bondCount);
  ASSERT_EQ(0, AppendBond(L.groups[water], 0, 1, act));
  // Removing it from the water's end removes both entries, although the
  // water's list is left empty by the first.
  EXPECT_TRUE(RemoveBondEntries(layer, water, 0, act, 1));
  EXPECT_EQ(nullptr, L.groups[water]->bonds);
  EXPECT_EQ(3, L.groups[act]->bondCount);
  // A bond stored from the other end is found too.
  EXPECT_TRUE(RemoveBondEntries(layer, act, 1, act, 0));
  EXPECT_EQ(2, L.groups[act]->bondCount);
  EXPECT_FALSE(RemoveBondEntries(layer, act, 1, act, 0));
  ExpectSound(layer);
}

TEST_F(GroupEdit, BreakThenLigateGivesBackTheLinks) {
  Layer &L = layerTable[layer];
  std::vector<uint32_t> before;
  for (int i = 0; i < L.groupCount; i++) before.push_back(L.groups[i]->flags & (kGroupLinkedPrev | kGroupLinkedNext));
  ASSERT_TRUE(L.groups[1]->flags & kGroupLinkedNext);
  struct Case {
    uint16_t group;
    int16_t atom;
    int cut;  // link cut: between cut and cut + 1
  } cases[] = {{1, 2, 1}, {2, 0, 1}, {0, 0, 0} /* N without a previous link cuts the next */, {4, 2, 4}};
  for (const Case &c : cases) {
    EXPECT_EQ(0, BreakBackboneAt(layer, c.group, c.atom));
    EXPECT_FALSE(L.groups[c.cut]->flags & kGroupLinkedNext) << c.group;
    EXPECT_FALSE(L.groups[c.cut + 1]->flags & kGroupLinkedPrev) << c.group;
    ExpectSound(layer);
    LinkBackbone(layer, true);
    for (int i = 0; i < L.groupCount; i++)
      EXPECT_EQ(before[i], L.groups[i]->flags & (kGroupLinkedPrev | kGroupLinkedNext)) << i;
  }
  EXPECT_EQ(1, BreakBackboneAt(layer, 1, 1)) << "CA is no backbone end";
  EXPECT_NEAR(1.229, Dist(At(layer, 0, 2), At(layer, 0, 3)), 1e-6) << "the ligated carbonyl is placed again";
}

TEST_F(GroupEdit, RemovedResiduesTakeTheirTerminalGroupsAndBondsWithThem) {
  ASSERT_EQ(0, AddNTerminalHydrogens(layer));
  ASSERT_EQ(0, AddCTerminalOxygens(layer));
  Layer &L = layerTable[layer];
  uint16_t act = uint16_t(FindGroup(layer, "ACT")), water = uint16_t(FindGroup(layer, " ZN"));
  ASSERT_EQ(0, AddBondEntry(layer, act, 1, water, 0));
  // Ile 3 goes with its OXT; Met 1 with its HHT; the water with the bond
  // that names it.
  L.groups[1]->flags |= kGroupSelected;
  L.groups[3]->flags |= kGroupSelected;
  L.groups[water]->flags |= kGroupSelected;
  EXPECT_EQ(0, RemoveSelectedGroups(layer));
  EXPECT_EQ("GLN PRO SER ASP OXT ACT", Names(layer));
  EXPECT_EQ(0, CountSelectedGroups(layer));
  EXPECT_FALSE(L.groups[0]->flags & (kGroupLinkedPrev | kGroupLinkedNext)) << "Gln lost both neighbours";
  EXPECT_EQ(3, L.groups[5]->bondCount) << "the acetate's bond to the water went";
  ExpectSound(layer);
  // An OXT removed alone clears its residue's mark.
  L.groups[4]->flags |= kGroupSelected;
  RemoveSelectedGroups(layer);
  EXPECT_EQ("GLN PRO SER ASP ACT", Names(layer));
  EXPECT_FALSE(L.groups[3]->flags & kGroupHasCTermPseudo);
  ExpectSound(layer);
  // Everything selected: one group stays, with the message.
  UseProgramDialogs();
  SelectAll(layer, layer);
  RemoveSelectedGroups(layer);
  EXPECT_EQ(1, L.groupCount);
  std::vector<std::string> messages = MessagesBesidesLoadLogs();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(std::string::npos, messages.back().find("One group will be left."));
  ExpectSound(layer);
}

TEST_F(GroupEdit, NonPolarHydrogensGoAndHBondsFollowTheRest) {
  Layer &L = layerTable[layer];
  // Hydrogens on Gln 2: N (polar), CB (not), NE2 (polar), CG (not).
  const uint16_t parents[] = {0, 4, 8, 5};
  ASSERT_EQ(0, GrowHydrogenTable(&L));
  for (int i = 0; i < 4; i++) L.hydrogens[i] = HydrogenEntry{1, parents[i], {' ', 'H', ' ', ' '}, {0, 0, 0}};
  L.hydrogenCount = 4;
  L.hbonds = static_cast<HBondEntry *>(calloc(8, sizeof(HBondEntry)));
  L.hbonds[0] = HBondEntry{1, 5, 2, 3, 0, 1, 1, 0, 2.0};  // from the NE2 hydrogen (entry 2)
  L.hbonds[1] = HBondEntry{1, 5, 1, 3, 0, 1, 1, 0, 2.0};  // from the CB hydrogen (entry 1)
  L.hbondCount = 2;
  RemoveNonPolarHydrogens(layer);
  ASSERT_EQ(2, L.hydrogenCount);
  EXPECT_EQ(0, L.hydrogens[0].parentAtom);
  EXPECT_EQ(8, L.hydrogens[1].parentAtom);
  ASSERT_EQ(1, L.hbondCount);
  EXPECT_EQ(1, L.hbonds[0].atomA) << "the H-bond follows its hydrogen to entry 1";
  // Hydrogens all on carbon: the table goes.
  L.hydrogens[0].parentAtom = 4;
  L.hydrogens[1].parentAtom = 5;
  RemoveNonPolarHydrogens(layer);
  EXPECT_EQ(0, L.hydrogenCount);
  EXPECT_EQ(nullptr, L.hydrogens);
  EXPECT_EQ(nullptr, L.hbonds);
  EXPECT_TRUE(L.flags & kLayerHydrogensStale);
}

}  // namespace
