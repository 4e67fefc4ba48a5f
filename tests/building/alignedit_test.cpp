// Align-window editing, selection by alignment and the alignment and FASTA
// writers on small layers built from rows such as "AC-DE": a letter is a
// residue at that column, '-' a column the layer leaves empty.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "building/aligncolumns.h"
#include "building/alignedit.h"
#include "building/alignoutput.h"
#include "building/alignselect.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/selection.h"
#include "model/settings.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "support/peptides.h"

namespace {

// The scratch folder that ResetLayerState returned last. It is empty until MakeAlignment has run,
// so a test that writes files must build its layers first.
std::string user;

// Layers from rows, named L0, L1...; with rawRow that row is the model.  The
// structure layers take Align rows in order, so the first is the reference.
void MakeAlignment(const std::vector<std::string> &rows, int rawRow = -1) {
  // Tests call this helper several times in a row. The old layers go first so that the new ones
  // count from 0 again, as the fixed layer numbers in the tests require.
  CloseLoadedLayers();
  user = ResetLayerState("alignedit");
  uint16_t alignRow = 0;
  for (size_t r = 0; r < rows.size(); r++) {
    const short l = NewTestLayer();
    snprintf(layerTable[l].name, sizeof layerTable[l].name, "L%zu", r);
    int column = 0;
    for (char c : rows[r]) {
      // Only a letter adds a group, while every character advances the column, so group index and
      // column part after a gap: "AC-DE" gives groups 0 to 3 the columns 0, 1, 3 and 4.
      if (c != '-') {
        const int g = AddTestGroup(l, "ALA", c, 0, kGroupShown);
        layerTable[l].groups[g]->alignColumn = int16_t(column);
      }
      column++;
    }
    // The length counts trailing gaps: "ACDE-" gives 5, although its last residue stands at column
    // 3.
    layerTable[l].alignLength = uint16_t(rows[r].size());
    // The raw row uses up no Align row number, so with rawRow 0 the layer L1 gets row 0 and L2 row
    // 1.
    if (int(r) == rawRow) layerTable[l].flags |= kLayerRawSequence;
    else layerTable[l].alignRow = alignRow++;
  }
  // This comes after the loop because the row table is derived from the flags and alignRow values
  // set there.
  RebuildAlignRows();
}

// A layer's row back as text, over the longest alignment.
std::string Row(short layer) {
  // Shorter layers are padded to the longest one. That is why an expected row can read "ACDE-" for
  // a layer whose own alignLength is still 4.
  int longest = 0;
  for (short l = 0; l <= lastLayerIndex; l++) longest = std::max<int>(longest, layerTable[l].alignLength);
  std::string s(size_t(longest), '-');
  const Layer &L = layerTable[layer];
  // Groups at column -1 leave no letter. at() throws for a column at or past the longest
  // alignLength, so an edit that moves a residue beyond every length fails here instead of writing
  // outside the string.
  for (int g = 0; g < L.groupCount; g++)
    if (L.groups[g]->alignColumn >= 0) s.at(size_t(L.groups[g]->alignColumn)) = char(L.groups[g]->code);
  return s;
}

std::vector<std::string> Rows() {
  std::vector<std::string> out;
  for (short l = 0; l <= lastLayerIndex; l++) out.push_back(Row(l));
  return out;
}

// Adds to the selection without clearing it. The tests count on MakeAlignment having just built
// unselected groups.
void Select(short layer, int group) { layerTable[layer].groups[group]->flags |= kGroupSelected; }

enum Edit { kLayerGap, kModelGap, kTemplateGap, kShift, kColumn };

struct EditCase {
  const char *what;
  std::vector<std::string> before;
  int raw;
  // This is a group index, not a column: group 2 of "AC-DE" is D, at column 3.
  short layer, group;  // the selected residue
  Edit edit;
  // 1 inserts a gap or shifts right, -1 deletes a gap.
  short delta;
  std::vector<std::string> after;
  // Kept apart from the rows because Row pads them, so a wrong alignLength would not always show
  // in the text.
  std::vector<uint16_t> lengths;  // alignLength of each layer after
};

}  // namespace

TEST(AlignEdit, ColumnsBeforeAndAfterEachEdit) {
  // In the first case D and E of layer 1 move from columns 2 and 3 to 3 and 4, and only that
  // layer's length grows, from 4 to 5. A model residue at column 0 cannot go to -1, so deleting a
  // gap there moves the templates right instead: "ACDE" becomes "-ACDE". Refused edits must leave
  // both columns and lengths as they were.
  const EditCase cases[] = {
      {"layer gap inserted before the selected residue", {"ACDE", "ACDE"}, -1, 1, 2, kLayerGap, 1,
       {"ACDE-", "AC-DE"}, {4, 5}},
      {"layer gap deleted where one stands", {"AC-DE", "ACGDE"}, -1, 0, 2, kLayerGap, -1, {"ACDE-", "ACGDE"}, {4, 5}},
      {"layer gap delete without a gap is refused", {"ACDE", "ACDE"}, -1, 1, 2, kLayerGap, -1, {"ACDE", "ACDE"},
       {4, 4}},
      {"model gap inserted moves the raw sequence only", {"ACDE", "ACDE", "ACDE"}, 0, 0, 1, kModelGap, 1,
       {"A-CDE", "ACDE-", "ACDE-"}, {5, 4, 4}},
      {"model gap deleted at column 0 moves the templates right", {"ACDE", "ACDE"}, 0, 0, 0, kModelGap, -1,
       {"ACDE-", "-ACDE"}, {4, 5}},
      {"model gap inserted at column 0 over blank templates moves them left", {"ACDE", "-CDE"}, 0, 0, 0, kModelGap, 1,
       {"ACDE", "CDE-"}, {4, 3}},
      {"model gap delete onto a neighbour is refused", {"ACDE", "ACDE"}, 0, 0, 2, kModelGap, -1, {"ACDE", "ACDE"},
       {4, 4}},
      {"template gap inserted moves every template", {"ACDE", "ACDE", "ACDE"}, 0, 1, 2, kTemplateGap, 1,
       {"ACDE-", "AC-DE", "AC-DE"}, {4, 5, 5}},
      {"template gap deleted", {"ACDE-", "AC-DE", "AC-DE"}, 0, 1, 2, kTemplateGap, -1,
       {"ACDE-", "ACDE-", "ACDE-"}, {5, 4, 4}},
      {"selected run shifted right into a free column", {"AC-DE", "ACGDE"}, -1, 0, 1, kShift, 1,
       {"A-CDE", "ACGDE"}, {5, 5}},
      {"selected run shifted right onto its neighbour beeps", {"ACDE", "ACDE"}, -1, 0, 1, kShift, 1,
       {"ACDE", "ACDE"}, {4, 4}},
      {"gap column inserted for all layers", {"ACDE", "ACDE"}, 0, 0, 2, kColumn, 1, {"AC-DE", "AC-DE"}, {5, 5}},
      {"gap column deleted where every layer is empty", {"AC-DE", "AC-DE"}, 0, 0, 2, kColumn, -1,
       {"ACDE", "ACDE"}, {4, 4}},
      {"gap column delete over a residue beeps", {"AC-DE", "ACGDE"}, 0, 0, 2, kColumn, -1,
       {"AC-DE", "ACGDE"}, {5, 5}},
  };
  for (const EditCase &c : cases) {
    MakeAlignment(c.before, c.raw);
    Select(c.layer, c.group);
    redrawFlags = 0;
    // Only the layer gap and the shift name a layer; the other edits get just the delta and depend
    // on the selection made above. ShiftSelectedResidues takes the delta first and the layer
    // second, the reverse of EditLayerGap, and both are shorts, so the compiler would not notice a
    // swap.
    switch (c.edit) {
      case kLayerGap: EditLayerGap(c.layer, c.delta); break;
      case kModelGap: EditModelGap(c.delta); break;
      case kTemplateGap: EditTemplateGap(c.delta); break;
      case kShift: ShiftSelectedResidues(c.delta, c.layer); break;
      case kColumn: EditGapColumn(c.delta); break;
    }
    EXPECT_EQ(c.after, Rows()) << c.what;
    for (short l = 0; l <= lastLayerIndex; l++) EXPECT_EQ(c.lengths[size_t(l)], layerTable[l].alignLength) << c.what;
  }
}

// With the threading display updated automatically an edit rethreads the
// model: the residue pushed past the template's end loses its partner and is hidden.
TEST(AlignEdit, AnEditRethreadsTheModelWhenThreadingFollowsTheAlignment) {
  // Both settings run on the same edit, so the hiding is shown to come from the setting and not
  // from the move itself.
  for (uint8_t automatic : {1, 0}) {
    MakeAlignment({"ACDE", "ACDE"}, 0);
    modelServiceSettings->updateThreading = automatic;
    Select(0, 1);
    EditModelGap(1);
    // The model's E now stands at column 4, while the template ends at column 3. Group 3 is that
    // E; group 2 is D at column 3, which still has a partner and stays shown in both runs.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"A-CDE", "ACDE-"}));
    EXPECT_EQ((layerTable[0].groups[3]->flags & kGroupShown) != 0, !automatic) << int(automatic);
    EXPECT_TRUE(layerTable[0].groups[2]->flags & kGroupShown) << "C now faces the template's D";
  }
}

TEST(AlignEdit, TemplateEditsLeaveUnalignedGroupsUnaligned) {
  MakeAlignment({"ACDE", "ACDE"}, 0);
  const int loose = AddTestGroup(1, "ALA", 'K', 0, 0);
  // An edit that added 1 to every group would turn this -1 into column 0 and place the residue in
  // the alignment.
  layerTable[1].groups[loose]->alignColumn = -1;
  Select(1, 0);
  EditTemplateGap(1);
  EXPECT_EQ(-1, layerTable[1].groups[loose]->alignColumn);
  EXPECT_EQ(1, layerTable[1].groups[0]->alignColumn);
}

TEST(AlignEdit, HideMarkAndColumnQueries) {
  MakeAlignment({"ACDEF", "-CD-F"}, 0);
  // The template fills columns 1, 2 and 4, so the model's groups 0 and 3 have no partner and are
  // hidden. The result tells whether anything changed, hence false when the call is repeated
  // below.
  EXPECT_TRUE(HideUnalignedModelResidues());
  const Layer &M = layerTable[0];
  EXPECT_FALSE(M.groups[0]->flags & kGroupShown);
  EXPECT_TRUE(M.groups[1]->flags & kGroupShown);
  EXPECT_FALSE(M.groups[3]->flags & kGroupShown);
  EXPECT_FALSE(HideUnalignedModelResidues());
  EXPECT_EQ(1, FirstTemplateColumn());
  EXPECT_FALSE(IsColumnUsedByTemplates(0));
  EXPECT_TRUE(IsColumnUsedByTemplates(1));

  Select(1, 0);
  // With showIgnoredAsStar at 0 the marking call does nothing. With 1 it marks the selected group
  // only, so group 1 stays unmarked.
  showIgnoredAsStar = 0;
  MarkIgnoredResidues(1, true);
  EXPECT_FALSE(layerTable[1].groups[0]->flags & kGroupIgnored);
  showIgnoredAsStar = 1;
  MarkIgnoredResidues(1, true);
  EXPECT_TRUE(layerTable[1].groups[0]->flags & kGroupIgnored);
  EXPECT_FALSE(layerTable[1].groups[1]->flags & kGroupIgnored);
  MarkIgnoredResidues(1, false);
  EXPECT_FALSE(layerTable[1].groups[0]->flags & kGroupIgnored);
}

namespace {

// One digit per group in index order, with no digit for gaps: "AC-EF" gives four digits.
std::string Selected(short layer) {
  std::string s;
  for (int g = 0; g < layerTable[layer].groupCount; g++) s += layerTable[layer].groups[g]->flags & kGroupSelected ? '1' : '0';
  return s;
}

}  // namespace

TEST(AlignSelect, ColumnsCarryAcrossLayers) {
  MakeAlignment({"ACDEF", "AC-EF", "ACDEF"});
  layerTable[2].groups[4]->flags |= kGroupSelected;  // outside the span: exclusive clears it
  // The two group numbers count from 1 and may come in either order: 4 and 2 mean indices 1 to 3.
  // Layer 1 has no residue at column 2, so only its C and E are selected, "0110".
  SelectColumnsInOtherLayers(0, 4, 2, true);         // groups 2..4: columns 1..3
  EXPECT_EQ("0110", Selected(1));
  EXPECT_EQ("01110", Selected(2));
  // Number 2 is index 1, the C at column 1, so each of the other layers loses just that residue.
  DeselectColumnsInOtherLayers(0, 2, 2);
  EXPECT_EQ("0010", Selected(1));
  EXPECT_EQ("00110", Selected(2));

  // A span starting at a group without column reaches only groups without one.
  MakeAlignment({"ACD", "ACD"});
  // The span below is this one group, now without a column. Layer 1's only group without a column
  // is index 2, which gives "001".
  layerTable[0].groups[0]->alignColumn = -1;
  layerTable[1].groups[2]->alignColumn = -1;
  SelectColumnsInOtherLayers(0, 1, 1, false);
  EXPECT_EQ("001", Selected(1));
}

TEST(AlignSelect, CountsIdenticalAndSimilarPairs) {
  MakeAlignment({"AKLW", "ARLC"});
  SelectAll(1, 1);
  int32_t identical = 0, similar = 0, pairs = 0;
  CountIdenticalAndSimilar(0, 1, &identical, &similar, &pairs);
  EXPECT_EQ(4, pairs);
  EXPECT_EQ(2, identical);
  // Similar includes identical: A:A and L:L, plus K:R, make 3.
  EXPECT_EQ(3, similar);  // K:R is similar, W:C is not
}

namespace {

// The width is passed to the writer as an argument; the four flags are copied into global settings
// before each call.
struct GoldenCase {
  const char *what;
  uint16_t width;
  uint8_t numbers, chunks, dots, consensus;
  const char *text;
};

}  // namespace

TEST(AlignOutput, GoldenAlignmentFiles) {
  // Numbers count residues, not columns: at width 4, L2 has K, L and W in the first block, so its
  // second block starts at 4, while the other two rows start at 5. In the consensus line column 1
  // (K, R, K) gets '.' and column 2 (L in all three rows) gets '*'. Chunks put one more space
  // before the residues at width 10, and change nothing at width 55.
  const GoldenCase cases[] = {
      {"plain rows, model first", 60, 0, 0, 0, 0,
       "\nL0        AKLWGG\nL1        ARLC-G\nL2         KLWG-\n\n"},
      {"two blocks with numbers", 4, 1, 0, 0, 0,
       "\nL0          1  AKLW\nL1          1  ARLC\nL2          1   KLW\n\n"
       "L0          5  GG\nL1          5  -G\nL2          4  G-\n\n"},
      {"dots and a consensus line", 60, 0, 0, 1, 1,
       "\nL0        AKLWGG\nL1        ARLC-G\nL2         K.WG-\n\n           .*   \n\n"},
      {"chunks of ten", 10, 0, 1, 0, 0,
       "\nL0         AKLWGG\nL1         ARLC-G\nL2          KLWG-\n\n"},
      {"no chunks when the width is not a multiple of ten", 55, 0, 1, 0, 0,
       "\nL0        AKLWGG\nL1        ARLC-G\nL2         KLWG-\n\n"},
  };
  for (const GoldenCase &c : cases) {
    MakeAlignment({"AKLWGG", "ARLC-G", "-KLWG-"}, 0);
    alignWriteNumbers = c.numbers;
    alignChunksOfTen = c.chunks;
    alignDotIdentical = c.dots;
    alignConsensusLine = c.consensus;
    alignIncludeSS = 0;
    const std::string path = user + "/alignment.txt";
    WriteWholeFile(path, "old text that the file replaces");
    ASSERT_EQ(0, WriteSequenceAlignment(path.c_str(), c.width)) << c.what;
    EXPECT_EQ(c.text, ReadWholeFile(path)) << c.what;
  }
}

TEST(AlignOutput, FastaHoldsTheAlignedAminoAcidsOnly) {
  MakeAlignment({"ACDEFGH"});
  // Group 0 drops out as a terminal group and group 3 for its missing column. C, D, F, G and H
  // remain, and lines of three give "CDF" and "GH".
  layerTable[0].groups[0]->flags |= kGroupNTermPseudo;
  layerTable[0].groups[3]->alignColumn = -1;
  alignLineLength = 3;
  const std::string path = user + "/seq.fasta";
  ASSERT_EQ(0, WriteFastaSequence(0, path.c_str()));
  EXPECT_EQ(">L0\nCDF\nGH\n", ReadWholeFile(path));
  // The folder "missing" does not exist, so the file cannot be opened and the writer returns 1.
  EXPECT_EQ(1, WriteFastaSequence(0, (user + "/missing/seq.fasta").c_str()));
}

TEST(AlignOutput, ChecksumCountsNumberedResiduesFromMinusOne) {
  MakeAlignment({"ACD"});
  // The negative number leaves A out. The sum cannot show this, since A adds 0, but the count can:
  // with A it would be 2.
  snprintf(layerTable[0].groups[0]->number, sizeof layerTable[0].groups[0]->number, "-3");
  int32_t count = 0, sum = 0;
  ComputeSequenceChecksum(0, &count, &sum);
  EXPECT_EQ(1, count);           // C and D: two residues, counted from -1
  EXPECT_EQ(('C' - 'A') + ('D' - 'A'), sum);
}

TEST(AlignOutput, ModellingRequestCharactersAndModelFasta) {
  MakeAlignment({std::string(55, 'A'), "AC-E"}, 0);
  layerTable[1].groups[1]->flags |= kGroupIgnored;
  layerTable[1].flags |= kLayerTemplateLib;
  // Group 2 is the E at column 3, so the dash expected there comes from its negative number, while
  // the one at column 2 is a real gap.
  snprintf(layerTable[1].groups[2]->number, sizeof layerTable[1].groups[2]->number, "-4");
  std::string row;
  for (short c = -1; c < 5; c++) row += ModelAlignmentCharAt(1, c);
  EXPECT_EQ("-A*---", row);  // outside, residue, ignored, gap, negative number, past the end
  const std::string path = user + "/model.fasta";
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(nullptr, f);
  WriteModelFasta(f);
  // Closing flushes the buffered text; before that, ReadWholeFile could find the file incomplete.
  fclose(f);
  // The 55 residues make one full line of 50 and a rest of 5.
  EXPECT_EQ(">L0\n" + std::string(50, 'A') + "\n" + std::string(5, 'A') + "\n", ReadWholeFile(path));
}
