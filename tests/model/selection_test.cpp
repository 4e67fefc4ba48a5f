// Selection operations: kinds and properties with the add flag, motif search,
// neighbours, non-trans peptides, side chains lacking H-bonds, flag copies.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "HeadlessTest.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

// Each test starts from reset global state and one new layer without groups, whose index is kept
// in the field at the end. Selections are written and read as strings with one digit per group, in
// group order, so an expected value shows at once which groups are on.
class Selection : public testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
  }
  void TearDown() override { CloseLoadedLayers(); }
  // A negative argument, the default, means the fixture's own layer. The string is as long as the
  // layer's group count, so a comparison fails on a wrong number of groups too.
  std::string Selected(short which = -1) {
    std::string s;
    const Layer *l = &layerTable[which < 0 ? layer : which];
    for (int g = 0; g < l->groupCount; g++) s += (l->groups[g]->flags & kGroupSelected) ? '1' : '0';
    return s;
  }
  // The pattern may not be longer than the layer's group count. Groups past its end keep their
  // state, and flags other than the selection bit are left alone.
  void Select(const char *pattern) {
    for (int g = 0; pattern[g]; g++) {
      Group *G = layerTable[layer].groups[g];
      if (pattern[g] == '1') G->flags |= kGroupSelected;
      else G->flags &= ~kGroupSelected;
    }
  }
  // One-atom groups on the x axis, named by their codes.
  void AddGroups(const char *codes) {
    for (int i = 0; codes[i]; i++) {
      int g = AddTestGroup(layer, "XXX", codes[i], 1, 0);
      SetTestAtom(layer, g, 0, {i * 10.0, 0, 0}, " CA", "C", "C1");
    }
  }
  short layer;
};

// One run of a selection function: the digits before, the add flag and the digits expected after.
// The function takes a first and a last layer, and the test passes the same layer for both.
struct KindCase {
  const char *name;
  void (*select)(short, short, bool);
  const char *before;  // selection before
  bool add;
  const char *after;
};

class Kinds : public Selection, public testing::WithParamInterface<KindCase> {};

// Codes: D E K H R N Q S T Y A C F G I L M P V W X a and a hetero group.
TEST_P(Kinds, MatchAndAdd) {
  const KindCase &c = GetParam();
  // This makes 23 groups, so each digit string in the cases below has 23 places, in the order of
  // the codes above.
  AddGroups("DEKHRNQSTYACFGILMPVWXa\x7f");
  Select(c.before);
  c.select(layer, layer, c.add);
  EXPECT_EQ(c.after, Selected());
}

// Without add the old selection is dropped: Acidic starts with K on and ends with D and E only,
// while AcidicAdd keeps K as well. Polar covers N Q S T Y and leaves out the charged D E K H R.
// NonPolar covers the ten codes from A to W, so X, a and the hetero group stay on only when add is
// set.
INSTANTIATE_TEST_SUITE_P(
    All, Kinds,
    testing::Values(KindCase{"Acidic", SelectAcidic, "00100000000000000000000", false, "11000000000000000000000"},
                    KindCase{"AcidicAdd", SelectAcidic, "00100000000000000000000", true, "11100000000000000000000"},
                    KindCase{"Basic", SelectBasic, "00000000000000000000001", false, "00111000000000000000000"},
                    KindCase{"Polar", SelectPolar, "00000000000000000000000", false, "00000111110000000000000"},
                    KindCase{"NonPolar", SelectNonPolar, "00000000000000000000111", false,
                             "00000000001111111111000"},
                    KindCase{"NonPolarAdd", SelectNonPolar, "00000000000000000000111", true,
                             "00000000001111111111111"}),
    [](const testing::TestParamInfo<KindCase> &i) { return std::string(i.param.name); });

// The kind is matched as a character code, with 127 for hetero groups. The first call replaces the
// selection and the next two add to it, so only the amino acid A stays off.
TEST_F(Selection, GroupKindMatchesXNucleotidesAndHetero) {
  AddGroups("AXa\x7f");
  SelectGroupKind(layer, layer, 'X', false);
  EXPECT_EQ("0100", Selected());
  SelectGroupKind(layer, layer, 'a', true);
  SelectGroupKind(layer, layer, 127, true);
  EXPECT_EQ("0111", Selected());
}

TEST_F(Selection, InvertSaveRestoreAndCounts) {
  AddGroups("AAAA");
  short second = NewTestLayer();
  int g = AddTestGroup(second, "ALA", 'A', 1, 0);
  Select("1010");
  // The saved copy has to outlive the inversion: 1010 is saved, becomes 0101, and comes back as
  // 1010.
  SaveSelection(layer);
  InvertSelection(layer, layer);
  EXPECT_EQ("0101", Selected());
  EXPECT_EQ(1, CountLayersWithSelection());
  RestoreSelection(layer);
  EXPECT_EQ("1010", Selected());
  // Selecting a group in the second layer raises the count of layers to 2, while the count of
  // groups still looks at the first layer alone and finds its groups 0 and 2.
  layerTable[second].groups[g]->flags |= kGroupSelected;
  EXPECT_EQ(2, CountLayersWithSelection());
  EXPECT_EQ(2, CountSelectedGroups(layer));
  // Both ends of the range are included and the old selection is replaced, so group 0 goes off and
  // group 1 comes on.
  SelectGroupIndexRange(layer, 1, 2);
  EXPECT_EQ("0110", Selected());
  SelectNone(0, lastLayerIndex);
  EXPECT_EQ(0, CountLayersWithSelection());
}

// After a hit the next start is one past the first group of the hit, so repeated searches step
// through overlapping matches. Without a hit it stays as it was.
struct MotifCase {
  const char *sequence;
  const char *motif;
  uint16_t start;
  const char *selected;
  uint16_t next;  // motifSearchStart afterwards
  bool beep;
};

class Motifs : public Selection, public testing::WithParamInterface<MotifCase> {};

TEST_P(Motifs, FindsWrapsAndBeeps) {
  const MotifCase &c = GetParam();
  AddGroups(c.sequence);
  // Everything is selected beforehand, so the result shows whether a search replaces the
  // selection, clears it on a miss, or leaves it alone as the empty motif does.
  SelectAll(layer, layer);
  std::strcpy(findSequenceText, c.motif);
  motifSearchStart = c.start;
  // The beep counter is compared with its value before the call, since earlier cases may have
  // raised it.
  int beeps = HeadlessBeepCount();
  FindSeqMotif(layer);
  EXPECT_EQ(c.selected, Selected());
  EXPECT_EQ(c.next, motifSearchStart);
  EXPECT_EQ(c.beep, HeadlessBeepCount() > beeps);
}

// In AGAGGGA the motif G?G fits at groups 1 and 3. From start 2 the search finds groups 3 to 5 and
// leaves 4. From 4 it finds G?A, then runs out of groups, and wraps to the hit at 1, leaving 2.
INSTANTIATE_TEST_SUITE_P(All, Motifs,
                         testing::Values(MotifCase{"AGAGGGA", "G?G", 0, "0111000", 2, false},
                                         MotifCase{"AGAGGGA", "G?G", 2, "0001110", 4, false},
                                         // past the last hit: wraps to the first one
                                         MotifCase{"AGAGGGA", "G?G", 4, "0111000", 2, false},
                                         // a start beyond the layer counts as 0
                                         MotifCase{"AGAGGGA", "G?G", 50, "0111000", 2, false},
                                         // would run past the last group: no match there
                                         MotifCase{"AAAAGG", "GGA", 0, "000000", 0, true},
                                         MotifCase{"AGAGGGA", "W", 3, "0000000", 3, true},
                                         MotifCase{"AGAGGGA", "", 3, "1111111", 3, false}));

TEST_F(Selection, NeighboursWithinRadiusZeroNeedTheSamePosition) {
  AddGroups("AAAA");
  SetTestAtom(layer, 2, 0, {0, 0, 0}, " CA", "C", "C1");  // on top of group 0
  Select("1000");
  SelectNeighborsWithin(layer, 0);
  EXPECT_EQ("1010", Selected());
  Select("1000");
  // The radius is inclusive: group 1 lies at exactly 10 A and is taken. Group 2 still sits on
  // group 0.
  SelectNeighborsWithin(layer, 10);
  EXPECT_EQ("1110", Selected());  // group 1 at 10 A; group 3 at 30 A
}

TEST_F(Selection, NeighboursSkipMissingAtoms) {
  AddGroups("AAA");
  // A selected group and another group each with a missing atom: at 9e99
  // they are not at distance 0 from each other.
  AddTestGroup(layer, "ALA", 'A', 2, 0);
  AddTestGroup(layer, "ALA", 'A', 2, 0);
  SetTestAtom(layer, 3, 0, {100, 0, 0}, " CA", "C", "C1");
  SetTestAtom(layer, 4, 0, {200, 0, 0}, " CA", "C", "C1");
  // Group 3 is selected, and its placed atom is 100 A from that of group 4, far outside the radius
  // of 1. Only a match between their unset second atoms could select group 4.
  Select("00010");
  SelectNeighborsWithin(layer, 1);
  EXPECT_EQ("00010", Selected());
}

TEST_F(Selection, GroupsSelectedDuringThePassDoNotSpread) {
  AddGroups("AAAA");  // 10 A apart
  Select("1000");
  // Group 2 is 20 A from group 0 but 10 A from group 1. If groups found in this pass counted as
  // selected, the whole row would come on.
  SelectNeighborsWithin(layer, 10.5);
  EXPECT_EQ("1100", Selected());
}

TEST_F(Selection, NonTransSkipsChainStartsAndUnlinkedGroups) {
  // The third value is the omega of the peptide bond before the residue. Group 0 has no such bond
  // and group 4 loses its link below, so their zeros must not count. Groups 1 and 3 fall under the
  // limit of 175, and group 2 at 180 does not.
  const ResidueTorsions t[] = {{-60, 140, 0}, {-70, 140, 0}, {-70, 140, 180}, {-70, 140, 0}, {-70, 140, 0}};
  AddPeptide(layer, "AAAAA", t);
  layerTable[layer].groups[4]->flags &= ~kGroupLinkedPrev;
  omegaSelectLimit = 175;
  Select("00100");
  SelectNonTrans(layer, layer, false);
  EXPECT_EQ("01010", Selected());
  Select("00100");
  SelectNonTrans(layer, layer, true);
  EXPECT_EQ("01110", Selected());
}

TEST_F(Selection, SideChainsWithoutHBondCompareAtomsOfTheGroupOnly) {
  AddGroups("SSSA");
  Layer *l = &layerTable[layer];
  // Group 3 is left without the polar flag, so it is not selected although its bonds touch only
  // backbone atoms.
  for (int g = 0; g < 3; g++) l->groups[g]->flags |= kGroupPolar;
  // Group 0: a side-chain bond as end B (atom 5).  Group 1: a hydrogen-table
  // end whose index (7) is above 3 but whose parent atom is the backbone N.
  // Group 2: a bond through a side-chain hydrogen (parent atom 5).
  l->hydrogens = (HydrogenEntry *)calloc(8, sizeof(HydrogenEntry));
  l->hydrogenCount = 8;
  l->hydrogens[7] = HydrogenEntry{1, 0, {' ', 'H', ' ', ' '}, {0, 0, 0}};
  // Index 2 would pass for a backbone atom if it were taken as an atom number. It has to be looked
  // up here, where the parent is atom 5 of the side chain.
  l->hydrogens[2] = HydrogenEntry{2, 5, {' ', 'H', 'G', ' '}, {0, 0, 0}};
  l->hbonds = (HBondEntry *)calloc(8, sizeof(HBondEntry));
  // Only the first three of the eight entries count as bonds; the others stay zeroed.
  l->hbondCount = 3;
  l->hbonds[0] = HBondEntry{3, 0, 0, 5, 0, 1, 0, 0, 3.0};
  l->hbonds[1] = HBondEntry{1, 3, 7, 3, 0, 1, 1, 0, 2.0};
  l->hbonds[2] = HBondEntry{2, 3, 2, 3, 0, 1, 1, 0, 2.0};
  SelectSidechainsWithoutHBond(layer, layer, false);
  EXPECT_EQ("0100", Selected());
}

// Each call is checked on a group that meets its condition or on one that does not. Group 0 has
// both source flags and gets the saved flag, and group 1 has one and does not. The copy must come
// before the masking, which takes the scratch flag from group 0.
TEST_F(Selection, FlagCopies) {
  AddGroups("AAAA");
  Layer *l = &layerTable[layer];
  l->groups[0]->flags |= kGroupSelected | kGroupScratch2;
  l->groups[1]->flags |= kGroupSelected;
  l->groups[2]->flags |= kGroupScratch2 | kGroupShown;
  CopyGroupFlagIfBoth(layer, kGroupSavedFlag, kGroupSelected, kGroupScratch2);
  SetGroupFlagWhere(layer, kGroupScratch2, kGroupLabelShown);
  MaskGroupFlagWhere(layer, kGroupSelected, ~kGroupScratch2);
  EXPECT_TRUE(l->groups[0]->flags & kGroupSavedFlag);
  EXPECT_FALSE(l->groups[1]->flags & kGroupSavedFlag);
  EXPECT_TRUE(l->groups[2]->flags & kGroupLabelShown);
  EXPECT_FALSE(l->groups[0]->flags & kGroupScratch2);
  EXPECT_TRUE(l->groups[2]->flags & kGroupScratch2);
  MaskGroupFlags(layer, layer, ~kGroupShown);
  EXPECT_FALSE(l->groups[2]->flags & kGroupShown);
  // The return value is the number of groups in the chain; the test groups are all in chain A.
  EXPECT_EQ(0, SelectChain(layer, 'B'));
  EXPECT_EQ(4, SelectChain(layer, 'A'));
}

}  // namespace
