// Alignment columns, gap filling, structural alignment, chains and the layer
// sequence alignment, on small layers built in memory and on 1ubq.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "building/aligncolumns.h"
#include "building/improvefit.h"
#include "shell/commands/align.h"
#include "building/chains.h"
#include "building/fitrms.h"
#include "building/layeralign.h"
#include "building/matrix.h"
#include "building/structalign.h"
#include "model/layers.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/peptides.h"
#include "windows/messages.h"

namespace {

// A layer of one group per letter: 'a' an amino acid, 'h' a hetero group,
// with the given columns (their count may be shorter: the rest -1).
short ColumnLayer(const char *kinds, std::vector<int> columns, char chain = 'A') {
  short layer = NewTestLayer();
  for (size_t i = 0; kinds[i]; i++) {
    int g = AddTestGroup(layer, kinds[i] == 'h' ? "HOH" : "ALA", kinds[i] == 'h' ? char(kHeteroCode) : 'A', 4, 0);
    // A short column list leaves the last groups unaligned, and an empty list leaves all of them
    // so.
    layerTable[layer].groups[g]->alignColumn = int16_t(i < columns.size() ? columns[i] : -1);
    layerTable[layer].groups[g]->chain = chain;
  }
  // Starting from -1 gives a layer without columns the length 0.
  int last = -1;
  for (int c : columns) last = std::max(last, c);
  layerTable[layer].alignLength = uint16_t(last + 1);
  return layer;
}

// Separate from AddTestGroup: adding a group may move the group array.
void SetChain(short layer, int g, char chain) { layerTable[layer].groups[g]->chain = chain; }

// Columns in group order, with -1 for unaligned groups, so one comparison checks both placement
// and order.
std::vector<int> Columns(short layer) {
  std::vector<int> out;
  for (uint32_t i = 0; i < layerTable[layer].groupCount; i++) out.push_back(layerTable[layer].groups[i]->alignColumn);
  return out;
}

// The message checks read shownMessages, and one test expects it to be empty, so every test starts
// with the dialogs reset as well as the layers and the matrix.
class AlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("alignment");
    ResetSubstitutionMatrix();
    ResetHeadlessDialogs();
  }
};

TEST_F(AlignmentTest, ResetOrderCheckAndLookups) {
  short l = ColumnLayer("ahaa", {0, 1, 1, 2});
  // The hetero group loses its column and the amino acids are numbered 0, 1, 2 without it. The
  // result 4 still matches the number of groups, not that of amino acids.
  EXPECT_EQ(ResetLayerAlignment(l), 4);
  EXPECT_EQ(Columns(l), (std::vector<int>{0, -1, 1, 2}));
  // Column -1 finds the first group without a column. The last argument is where the search
  // starts: from 4, past the last group, nothing is found and the result is 0xFFFF.
  EXPECT_EQ(FindGroupByColumn(l, -1, 0), 1);
  EXPECT_EQ(FindGroupByColumn(l, 2, 0), 3);
  EXPECT_EQ(FindGroupByColumn(l, 2, 4), 0xFFFF);

  // The repeated column 1 is out of order. The check returns true, shows a message and renumbers
  // the layer, so a second call finds nothing to correct.
  short m = ColumnLayer("aaa", {0, 1, 1});
  EXPECT_TRUE(CheckAlignmentOrder(m));
  EXPECT_EQ(Columns(m), (std::vector<int>{0, 1, 2}));
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_NE(shownMessages.back().find("CHECK lastindex = "), std::string::npos);
  EXPECT_FALSE(CheckAlignmentOrder(m));
}

TEST_F(AlignmentTest, AlignmentCharacters) {
  short l = ColumnLayer("aaa", {1, 2, 4});
  layerTable[l].groups[0]->flags |= kGroupNTermPseudo;
  layerTable[l].groups[1]->code = 'W';
  layerTable[l].groups[2]->flags |= kGroupHelix;
  // The residues stand at columns 1, 2 and 4. Columns 0 and 5 lie outside them and are blank,
  // while column 3 lies between them and gives '-'. In secondary mode that gap is blank too, and
  // only the helix residue gives a letter.
  struct Case { short column; uint8_t secondary; char expect; } cases[] = {
      {0, 0, ' '}, {1, 0, '<'}, {2, 0, 'W'}, {3, 0, '-'}, {4, 0, 'A'}, {5, 0, ' '}, {3, 1, ' '}, {4, 1, 'h'}, {2, 1, ' '},
  };
  for (const Case &k : cases) {
    alignSecondaryMode = k.secondary;
    // The cases do not run in column order (5 is followed by 3), so each starts with a cursor of
    // its own.
    int16_t cursor = 0;
    EXPECT_EQ(AlignmentCharAt(l, k.column, &cursor), k.expect) << k.column << " " << int(k.secondary);
  }
  // The setting is global and SetUp does not put it back, so the last case's value would reach the
  // tests that follow.
  alignSecondaryMode = 0;
}

TEST_F(AlignmentTest, SelectionByResidueNumberSkipsHeteroGroups) {
  short l = ColumnLayer("haaaaaaaa", {});
  auto selected = [&] {
    std::string s;
    for (uint32_t i = 0; i < layerTable[l].groupCount; i++) s += (layerTable[l].groups[i]->flags & kGroupSelected) ? 'x' : '.';
    return s;
  };
  // The hetero group at index 0 is not counted, so residue n is group n here. The limits may be
  // reversed: 7 and 3 select groups 3 to 7.
  EXPECT_TRUE(SelectResidueRange(l, 7, 3, false, false));
  EXPECT_EQ(selected(), "...xxxxx.");
  // Selected by hand to show that the next call clears hetero groups too.
  layerTable[l].groups[0]->flags |= kGroupSelected;
  EXPECT_TRUE(SelectResidueRange(l, 1, 1, false, true));
  EXPECT_EQ(selected(), ".x.......");
  // With the fourth argument true nothing matches in this layer. The call returns false, yet the
  // earlier selection is cleared.
  EXPECT_FALSE(SelectResidueRange(l, 1, 3, true, false));
  EXPECT_EQ(selected(), ".........");
}

TEST_F(AlignmentTest, CompressRemovesColumnsEmptyInEveryLayerAndSaveRestores) {
  short a = ColumnLayer("aaa", {0, 2, 5});
  short b = ColumnLayer("aa", {2, 3});
  // Must come before the compression, which overwrites the columns that the restore brings back.
  SaveAlignmentColumns();
  // The two layers together use columns 0, 2, 3 and 5, which become 0, 1, 2 and 3. Columns 1 and 4
  // are empty in both and disappear, so the length goes from 6 to 4.
  CompressAlignmentGaps();
  EXPECT_EQ(Columns(a), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(Columns(b), (std::vector<int>{1, 2}));
  EXPECT_EQ(layerTable[a].alignLength, 4);
  RestoreAlignmentColumns();
  EXPECT_EQ(Columns(a), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(layerTable[a].alignLength, 6);
}

TEST_F(AlignmentTest, GapFilling) {
  // In the first case four residues meet two free columns, 1 and 2. Two columns are inserted after
  // column 1, so the other layer's residues at 2 and 3 move to 4 and 5. In the fifth, three
  // leading residues stand before column 0, so every layer moves right by 3.
  struct Case {
    const char *what, *kinds;
    std::vector<int> before, other, after, otherAfter;
  } cases[] = {
      {"four residues, two free columns: two inserted in the middle", "aaaaaa", {0, -1, -1, -1, -1, 3}, {0, 1, 2, 3},
       {0, 1, 2, 3, 4, 5}, {0, 1, 4, 5}},
      {"one residue, three free columns", "aaa", {0, -1, 4}, {0, 1, 2, 3, 4}, {0, 1, 4}, {0, 1, 2, 3, 4}},
      {"a hetero group fills, then leaves an empty column", "ahaa", {0, -1, -1, 4}, {0, 1, 2, 3, 4},
       {0, -1, 3, 4}, {0, 1, 2, 3, 4}},
      {"leading residues count back", "aaaa", {-1, -1, 5, 6}, {0, 5, 6}, {3, 4, 5, 6}, {0, 5, 6}},
      {"leading residues without room shift every layer", "aaaaa", {-1, -1, -1, 0, 1}, {0, 1},
       {0, 1, 2, 3, 4}, {3, 4}},
      {"trailing residues follow the last", "aaaa", {0, 1, -1, -1}, {0, 1}, {0, 1, 2, 3}, {0, 1}},
  };
  for (const Case &k : cases) {
    ResetLayerState("alignment");
    short l = ColumnLayer(k.kinds, k.before);
    // The second layer has a residue in each listed column and needs no filling, so any change in
    // it comes from columns inserted for all layers.
    std::string otherKinds(k.other.size(), 'a');
    short o = ColumnLayer(otherKinds.c_str(), k.other);
    FillAlignmentGaps(l);
    EXPECT_EQ(Columns(l), k.after) << k.what;
    EXPECT_EQ(Columns(o), k.otherAfter) << k.what;
    EXPECT_EQ(layerTable[l].alignLength, k.after.back() + 1) << k.what;
  }
}

TEST_F(AlignmentTest, StructuralAlignmentOfTwinsAndOfFarApartCopies) {
  const char seq[] = "ACDGPSKVACDGPSKVAC";
  short ref = NewTestLayer();
  AddUniformPeptide(ref, seq, {-60, -45, 180});
  short twin = NewTestLayer();
  AddUniformPeptide(twin, seq, {-60, -45, 180});
  ResetLayerAlignment(ref);
  // Columns from 10 on differ from the twin's own numbering from 0, so the twin can match only by
  // taking over the reference's columns.
  for (uint32_t i = 0; i < layerTable[ref].groupCount; i++) layerTable[ref].groups[i]->alignColumn = int16_t(10 + i);
  layerTable[ref].alignLength = uint16_t(10 + layerTable[ref].groupCount);
  ResetLayerAlignment(twin);
  // False means success: each twin residue lies exactly on its partner.
  EXPECT_FALSE(GenerateStructuralAlignment(ref, twin));
  EXPECT_EQ(Columns(twin), Columns(ref));

  short far = NewTestLayer();
  AddUniformPeptide(far, seq, {-60, -45, 180});
  for (uint32_t i = 0; i < layerTable[far].groupCount; i++) ShiftGroup(far, int(i), {30, 0, 0});
  // Moved 30 A away, no residue has a partner nearby. The call returns true and leaves plain
  // numbering from 0, not the columns of the reference.
  EXPECT_TRUE(GenerateStructuralAlignment(ref, far));
  std::vector<int> plain;
  for (size_t i = 0; i < strlen(seq); i++) plain.push_back(int(i));
  EXPECT_EQ(Columns(far), plain);

  // A reference without columns offers no seed (it once offered the same one forever).
  for (uint32_t i = 0; i < layerTable[ref].groupCount; i++) layerTable[ref].groups[i]->alignColumn = -1;
  EXPECT_TRUE(GenerateStructuralAlignment(ref, twin));
  EXPECT_EQ(Columns(twin), plain);
}

// Improve Fit with only three residues within 1.5 A fails at once and leaves
// the columns as they were; the Tools command restores them after a failed
// structural alignment.
TEST_F(AlignmentTest, FailedFitsLeaveTheColumnsAsTheyWere) {
  const char seq[] = "ACDGPSKVAC";
  short ref = NewTestLayer();
  AddUniformPeptide(ref, seq, {-60, -45, 180});
  short moved = NewTestLayer();
  AddUniformPeptide(moved, seq, {-60, -45, 180});
  // Groups 0 to 2 still coincide with the reference; the other seven are 2.0 A off, beyond the 1.5
  // A limit.
  for (int g = 3; g < 10; g++) ShiftGroup(moved, g, {2.0, 0, 0});
  ResetLayerAlignment(ref);
  // Every second column (0, 2, up to 18) cannot be mistaken for a fresh numbering from 0 to 9, so
  // a layer that was renumbered instead of restored would show.
  for (uint32_t i = 0; i < layerTable[moved].groupCount; i++) layerTable[moved].groups[i]->alignColumn = int16_t(2 * i);
  layerTable[moved].alignLength = 20;
  std::vector<int> before = Columns(moved);
  referenceLayer = ref;
  rmsLayerA = ref;
  rmsLayerB = moved;
  EXPECT_EQ(ImproveFit(), 1);
  EXPECT_EQ(Columns(moved), before);
  EXPECT_EQ(layerTable[moved].alignLength, 20);

  for (uint32_t i = 0; i < layerTable[moved].groupCount; i++) ShiftGroup(moved, int(i), {40, 0, 0});
  controlLayer = moved;
  // Clears the messages so far, so the one checked below comes from the command.
  ResetHeadlessDialogs();
  // A failed GenerateStructuralAlignment leaves plain numbering behind, so the command itself has
  // to bring the old columns back.
  ToolsGenerateStructuralAlignment();
  EXPECT_EQ(Columns(moved), before);
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_NE(shownMessages.back().find("too badly superimposed"), std::string::npos);
}

TEST_F(AlignmentTest, ChainTable) {
  // The starts end with one extra entry, the group count, so a chain's end is the next entry's
  // start. Chains break at each change of letter: "AABBA" has three, the last A being a chain of
  // its own.
  struct Case { const char *letters; std::vector<int> starts; } cases[] = {
      {"AABBA", {0, 2, 4, 5}}, {"     ", {0, 5}}, {"A", {0, 1}},
  };
  for (const Case &k : cases) {
    short l = NewTestLayer();
    for (size_t i = 0; k.letters[i]; i++) {
      int g = AddTestGroup(l, "ALA", 'A', 4, 0);
      layerTable[l].groups[g]->chain = k.letters[i];
    }
    DetectChains(l);
    ASSERT_EQ(layerTable[l].chainCount + 1u, k.starts.size()) << k.letters;
    for (size_t c = 0; c < k.starts.size(); c++) EXPECT_EQ(layerTable[l].chains[c].firstGroup, k.starts[c]);
  }
  // More than 95 changes of letter: the table grows.
  short l = NewTestLayer();
  for (int i = 0; i < 300; i++) SetChain(l, AddTestGroup(l, "ALA", 'A', 4, 0), "AB"[i % 2]);
  DetectChains(l);
  EXPECT_EQ(layerTable[l].chainCount, 300);
  // The closing entry needs room as well: 300 chains take 301 entries.
  EXPECT_EQ(layerTable[l].chains[300].firstGroup, 300);
}

TEST_F(AlignmentTest, LinkChainsRefusesWithoutARawSequence) {
  ColumnLayer("aa", {0, 1});
  ColumnLayer("aa", {0, 1});
  EXPECT_TRUE(LinkChains());
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_NE(shownMessages.back().find("you need to have a raw seq and a template"), std::string::npos);
}

// The raw sequence's chains align with the reference's chain by chain; a
// water ahead of the raw sequence's second chain does not shift it.
TEST_F(AlignmentTest, RawSequenceChainsTakeTheReferenceColumns) {
  // The chains have 12, 10 and 8 residues, groups 0 to 11, 12 to 21 and 22 to 29. After the gap
  // the second one starts at column 17.
  short ref = NewTestLayer();
  const char *chains[] = {"ACDGPSKVACDG", "KVKVSPGDCA", "GGGGSSSS"};
  for (int c = 0; c < 3; c++) {
    for (const char *p = chains[c]; *p; p++) SetChain(ref, AddTestGroup(ref, "ALA", *p, 4, 0), char('A' + c));
  }
  ResetLayerAlignment(ref);
  // Five empty columns between the reference's first two chains.
  for (int g = 12; g < 30; g++) layerTable[ref].groups[g]->alignColumn = int16_t(g + 5);
  layerTable[ref].alignLength = 35;
  short raw = NewTestLayer();
  layerTable[raw].flags |= kLayerRawSequence;
  // The raw sequence has only the first two chains, so the reference's third is left without a
  // partner.
  for (int c = 0; c < 2; c++) {
    if (c == 1) SetChain(raw, AddTestGroup(raw, "HOH", char(kHeteroCode), 1, 0), 'B');
    for (const char *p = chains[c]; *p; p++) SetChain(raw, AddTestGroup(raw, "ALA", *p, 4, 0), char('A' + c));
  }
  ResetLayerAlignment(raw);
  referenceLayer = ref;
  uint16_t count = 0;
  AlignLayerSequences(ref, raw, kAllSegments, &count);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();
  // The first chain takes columns 0 to 11, the water none, and the second chain 17 to 26. Had the
  // water been counted as a residue, the second chain would be one column off.
  std::vector<int> expect;
  for (int i = 0; i < 12; i++) expect.push_back(i);
  expect.push_back(-1);
  for (int i = 17; i < 27; i++) expect.push_back(i);
  EXPECT_EQ(Columns(raw), expect);
}

TEST_F(AlignmentTest, PeptidesOfThreeResiduesAreRefused) {
  short ref = ColumnLayer("aaa", {0, 1, 2});
  short raw = ColumnLayer("aaa", {0, 1, 2});
  layerTable[raw].flags |= kLayerRawSequence;
  // The refusal comes with a null count pointer and leaves the columns untouched.
  AlignLayerSequences(ref, raw, kAllSegments, nullptr);
  EXPECT_EQ(Columns(raw), (std::vector<int>{0, 1, 2}));
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages.back(), "Cannot align non peptidic sequences (or peptides with less than 4 residues)");
}

// 1ubq against a rotated and moved copy of itself: the sequence alignment
// selects everything, the fit brings the copy back exactly.
TEST_F(AlignmentTest, RotatedCopyFitsBack) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  Layer &L = layerTable[1];
  // A turn of 0.7 radians about z, followed by a shift of (5, -3, 8).
  const double c = std::cos(0.7), s = std::sin(0.7);
  for (uint32_t g = 0; g < L.groupCount; g++)
    for (int a = 0; a < L.groups[g]->atomCount; a++) {
      Point3D &p = GroupAtoms(L.groups[g])[a];
      // A missing atom is recognised by its coordinates, so moving it would make it pass for a
      // real one.
      if (IsMissing(p)) continue;
      // The braces are evaluated in full before the assignment, so the new y still uses the old x.
      p = {c * p.x - s * p.y + 5, s * p.x + c * p.y - 3, p.z + 8};
    }
  referenceLayer = 0;
  uint16_t count = 0;
  // Must come before the RMS, which works on the residues this call selects.
  AlignLayerSequences(0, 1, kAllSegments, &count);
  EXPECT_EQ(count, 1);
  fitAtomSet = 1;
  // Before fitting, every atom is 8 A off in z alone, so a value near zero is possible only after
  // superposition.
  double rms = ComputeSelectionRMS(0, 1);
  EXPECT_LT(rms, 1e-6);
  // The upper limit alone would also accept a negative result.
  EXPECT_GE(rms, 0);
  rmsLayerA = 0;
  rmsLayerB = 1;
  EXPECT_EQ(ImproveFit(), 0);
  EXPECT_EQ(Columns(1), Columns(0));
}

}  // namespace
