// The question dialogs run from scripted answers: each OK and Cancel path,
// the pop-ups of the RMS options, renumbering and the renaming of layer
// components and hetero groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Dialogs.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "Resources.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"
#include "windows/questions.h"

namespace {

// Ten alanines 1-10, then hetero groups: LIG 100 and 101 (10 atoms each),
// BIG 102 (50 atoms), SML 103 (3 atoms).
std::string TestPdb() {
  std::string pdb;
  int serial = 1;
  for (int n = 1; n <= 10; n++) {
    // Residues are 3.8 apart along x, the usual distance between neighbouring CA atoms, so the ten
    // alanines read as one continuous chain.
    double x = 3.8 * n;
    pdb += PdbAtom(false, serial++, " N  ", "ALA", 'A', n, x, 0, 0);
    pdb += PdbAtom(false, serial++, " CA ", "ALA", 'A', n, x + 1.46, 0, 0);
    pdb += PdbAtom(false, serial++, " C  ", "ALA", 'A', n, x + 2.0, 1.4, 0);
    pdb += PdbAtom(false, serial++, " O  ", "ALA", 'A', n, x + 1.4, 2.4, 0);
    pdb += PdbAtom(false, serial++, " CB ", "ALA", 'A', n, x + 1.46, -1.5, 0);
  }
  struct {
    // The two LIG groups have the same atom count and can be renamed together; BIG has more atoms
    // than the rename dialog can list.
    const char *name;
    int number, atoms;
  } hets[] = {{"LIG", 100, 10}, {"LIG", 101, 10}, {"BIG", 102, 50}, {"SML", 103, 3}};
  for (auto &h : hets) {
    for (int a = 1; a <= h.atoms; a++) {
      char name[16];
      snprintf(name, sizeof name, " C%d", a);
      // Every hetero group lies on its own line at y = 20 + number, for example 120 for group 100,
      // well away from the chain and from the other groups. Its atoms are 1.5 apart.
      pdb += PdbAtom(true, serial++, name, h.name, 'A', h.number, 1.5 * a, 20.0 + h.number, 0);
    }
  }
  return pdb + "END\n";
}

// The test file is loaded first and the scripted dialogs are cleared after it, so messages from
// loading do not count in a test. The number of unanswered dialogs is then noted, and TearDown
// expects it unchanged. A test that loads files again has to note it anew.
class Questions : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("questions");
    stereoOn = 0;
    WriteWholeFile(folder + "/test.pdb", TestPdb());
    ASSERT_EQ(LoadForTest(folder + "/test.pdb"), 1);
    controlLayer = 0;
    ResetHeadlessDialogs();
    unanswered = HeadlessUnansweredCount();
  }
  void TearDown() override { EXPECT_EQ(HeadlessUnansweredCount(), unanswered) << "every dialog was answered"; }

  // Groups are found by their number as text, and the first match wins. A missing number fails the
  // test but still returns a real object, so that callers can read or set fields without a null
  // check; that object is shared between calls.
  Group *G(const char *number) {
    Layer &l = layerTable[0];
    for (uint16_t g = 0; g < l.groupCount; g++)
      if (strcmp(l.groups[g]->number, number) == 0) return l.groups[g];
    ADD_FAILURE() << "no group " << number;
    static Group none;
    return &none;
  }
  // Replaces the whole selection of layer 0: the flag is cleared on all groups and then set on the
  // named ones. Other flag bits stay as they were.
  void Select(std::initializer_list<const char *> numbers) {
    Layer &l = layerTable[0];
    for (uint16_t g = 0; g < l.groupCount; g++) l.groups[g]->flags &= ~kGroupSelected;
    for (const char *n : numbers) G(n)->flags |= kGroupSelected;
  }
  // The atom index counts from 0 within the group and is not checked, so it must be below the
  // group's atom count. An unknown group gives an empty name, which then fails the caller's
  // comparison.
  std::string AtomName(const char *number, int atom) {
    Layer &l = layerTable[0];
    for (uint16_t g = 0; g < l.groupCount; g++)
      if (strcmp(l.groups[g]->number, number) == 0) return l.atomRecords[g][atom].atomName;
    return "";
  }

  std::string folder;
  int unanswered = 0;
};

TEST_F(Questions, NeighborRadiusOkStoresAndCancelKeeps) {
  neighbourAction = 0;
  neighbourRadius = 5;
  neighbourAllLayers = 0;
  // Item 6 chooses action 2 and item 10 flips the all-layers box from 0 to 1. The globals are
  // written when OK is pressed, not at the clicks.
  HeadlessAnswerDialog(6);
  HeadlessAnswerDialogText(8, "7.5");
  HeadlessAnswerDialog(10);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskNeighborRadius(false), 0);
  EXPECT_EQ(neighbourAction, 2);
  EXPECT_EQ(neighbourRadius, 7.5);
  EXPECT_EQ(neighbourAllLayers, 1);

  // The same kinds of edits ended by Cancel must leave action 2 and radius 7.5 from the run
  // before.
  HeadlessAnswerDialog(4);
  HeadlessAnswerDialogText(8, "1");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskNeighborRadius(false), 1);
  EXPECT_EQ(neighbourAction, 2);
  EXPECT_EQ(neighbourRadius, 7.5);

  // An empty radius keeps the radius; it never becomes 999.99.
  HeadlessAnswerDialogText(8, "");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskNeighborRadius(false), 0);
  EXPECT_EQ(neighbourRadius, 7.5);
}

TEST_F(Questions, RealValue) {
  double v = 1.5;
  HeadlessAnswerDialogText(4, "2.25");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskReal("Title", "Value:", &v), 0);
  EXPECT_EQ(v, 2.25);
  HeadlessAnswerDialogText(4, "");
  HeadlessAnswerDialog(1);
  // Both texts are longer than the 255 characters a Pascal string can hold; the dialog must still
  // run, and the empty field keeps 2.25.
  EXPECT_EQ(AskReal(std::string(300, 't').c_str(), std::string(300, 'l').c_str(), &v), 0);
  EXPECT_EQ(v, 2.25);
  HeadlessAnswerDialogText(4, "9");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskReal("Title", "Value:", &v), 1);
  EXPECT_EQ(v, 2.25);
}

TEST_F(Questions, FindSequenceStoresCapitalsAndKeepsSigns) {
  strcpy(findSequenceText, "old");
  // Letters are turned into capitals, while the signs ?, _ and [ must come through unchanged.
  HeadlessAnswerDialogText(4, "ac?de_[");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskFindSequence(), 0);
  EXPECT_STREQ(findSequenceText, "AC?DE_[");
  HeadlessAnswerDialogText(4, "ww");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskFindSequence(), 1);
  EXPECT_STREQ(findSequenceText, "AC?DE_[");
}

TEST_F(Questions, TransformMatrix) {
  // Each element holds its own index, so a field read into the wrong element would show. The
  // fields start at item 4, which makes item 13 element 9.
  for (int i = 0; i < 12; i++) transformMatrix[i] = i;
  matrixAllLayers = 0;
  matrixReverse = 1;
  HeadlessAnswerDialogText(13, "5.5");
  HeadlessAnswerDialogText(4, "");
  // Items 16 and 17 are check boxes that start in opposite states: all layers goes from 0 to 1 and
  // reverse from 1 to 0.
  HeadlessAnswerDialog(16);
  HeadlessAnswerDialog(17);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskTransformMatrix(), 0);
  EXPECT_EQ(transformMatrix[9], 5.5);
  EXPECT_EQ(transformMatrix[0], 0) << "an empty field keeps its element";
  EXPECT_EQ(transformMatrix[5], 5);
  EXPECT_EQ(matrixAllLayers, 1);
  EXPECT_EQ(matrixReverse, 0);
  HeadlessAnswerDialogText(4, "3");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskTransformMatrix(), 1);
  EXPECT_EQ(transformMatrix[0], 0);
}

TEST_F(Questions, SymmetryOperatorIsCopiedWithinTheBuffer) {
  char text[64] = "keep";
  HeadlessAnswerDialogText(4, "-x,y+1/2,-z");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskSymmetryOperator(text, sizeof text), 0);
  EXPECT_STREQ(text, "-x,y+1/2,-z");
  // Four bytes hold three characters and the terminating zero, so "x+1/2,y,-z+1/2" is cut to
  // "x+1". The dialog still counts as confirmed and returns 0.
  char small[4];
  HeadlessAnswerDialogText(4, "x+1/2,y,-z+1/2");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskSymmetryOperator(small, sizeof small), 0);
  EXPECT_STREQ(small, "x+1");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskSymmetryOperator(text, sizeof text), 1);
  EXPECT_STREQ(text, "-x,y+1/2,-z");
}

TEST_F(Questions, ImportNameCodes) {
  // The code tells the caller which button ended the dialog. Return answers like item 1 with 5,
  // and Cancel, item 2, gives 0 and leaves the name empty; in the other cases the typed name is
  // copied.
  struct {
    bool returnKey;
    short item;
    short code;
  } cases[] = {{true, 0, 5}, {false, 1, 5}, {false, 5, 1}, {false, 6, 6}, {false, 8, 8}, {false, 9, 9}, {false, 2, 0}};
  for (auto &c : cases) {
    char name[8] = "";
    HeadlessAnswerDialogText(4, "1MALA");
    if (c.returnKey) HeadlessAnswerDialogKey(13);
    else HeadlessAnswerDialog(c.item);
    EXPECT_EQ(AskImportName(name, sizeof name, 168), c.code) << c.item;
    EXPECT_STREQ(name, c.code ? "1MALA" : "");
  }
}

TEST_F(Questions, ModelCount) {
  nmrModelsToLoad = 1;
  // The helper scripts the typed count together with its ending: true for OK, false for Cancel.
  // The 7 that is cancelled must therefore not replace the 3.
  ScriptModelCount(true, 3);
  EXPECT_EQ(AskModelCount(), 0);
  EXPECT_EQ(nmrModelsToLoad, 3);
  ScriptModelCount(false, 7);
  EXPECT_EQ(AskModelCount(), 1);
  EXPECT_EQ(nmrModelsToLoad, 3);
  HeadlessAnswerDialogText(4, "");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskModelCount(), 0);
  EXPECT_EQ(nmrModelsToLoad, 3) << "an empty count keeps the count";
}

TEST_F(Questions, PhiPsiFieldsStartEmptyAndEmptyKeeps) {
  // kKeepValue stands for an angle that is not to be changed. Items 4, 5 and 6 are phi, psi and
  // omega; psi is left blank in the first run, so it must come back as kKeepValue and not as 0,
  // which would be a real angle.
  double phi = kKeepValue, psi = kKeepValue, omega = kKeepValue;
  HeadlessAnswerDialogText(4, "-60");
  HeadlessAnswerDialogText(6, "180");
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskPhiPsi(&phi, &psi, &omega), 0);
  EXPECT_EQ(phi, -60);
  EXPECT_EQ(psi, kKeepValue);
  EXPECT_EQ(omega, 180);
  HeadlessAnswerDialogText(5, "10");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskPhiPsi(&phi, &psi, &omega), 1);
  EXPECT_EQ(psi, kKeepValue);
}

TEST_F(Questions, RenumberTable) {
  // Four groups starting at 98 become 98 to 101, so the numbers may grow in width. Starting at
  // 9996 the last is 9999, which still fits; starting at 9998 it would be 10001, and then none of
  // the four may change.
  struct {
    std::vector<const char *> selected;
    unsigned first;
    short result;
    std::vector<const char *> numbers;  // of groups 1-10 afterwards
  } cases[] = {
      {{"5", "6", "7", "8"}, 98, 0, {"1", "2", "3", "4", "98", "99", "100", "101", "9", "10"}},
      {{"5", "6", "7", "8"}, 9996, 0, {"1", "2", "3", "4", "9996", "9997", "9998", "9999", "9", "10"}},
      // Past the widest number the records hold: refused, nothing changed.
      {{"5", "6", "7", "8"}, 9998, 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      // Two runs: the first only.
      {{"2", "3", "7", "8"}, 50, 0, {"1", "50", "51", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.first);
    // The state is reset and the file loaded again for every case, since a successful run changes
    // the very numbers by which the next case selects its groups.
    ResetLayerState("renumber");
    WriteWholeFile(folder + "/test.pdb", TestPdb());
    ASSERT_EQ(LoadForTest(folder + "/test.pdb"), 1);
    ResetHeadlessDialogs();
    Layer &l = layerTable[0];
    for (uint16_t g = 0; g < l.groupCount; g++)
      for (const char *n : c.selected)
        if (strcmp(l.groups[g]->number, n) == 0) l.groups[g]->flags |= kGroupSelected;
    // An alert is expected just for the refused case, where the result is 1; that is also why the
    // number of shown messages can be compared with the result.
    if (c.result) HeadlessAnswerAlert(1);
    EXPECT_EQ(RenumberSelectedGroups(0, (unsigned short)c.first), c.result);
    int k = 0;
    for (uint16_t g = 0; g < l.groupCount && k < 10; g++) {
      // Hetero groups are passed over so that k counts alanines, and the loop stops at ten, the
      // length of the expected list.
      if (strcmp(l.groups[g]->name, "ALA") != 0) continue;
      EXPECT_STREQ(l.groups[g]->number, c.numbers[k]) << "alanine " << k + 1;
      k++;
    }
    EXPECT_EQ(shownMessages.size(), size_t(c.result));
  }
  // The dialogs were reset and files loaded inside the loop, so the count that TearDown compares
  // with is noted again here.
  unanswered = HeadlessUnansweredCount();
}

TEST_F(Questions, RenameLayerComponents) {
  Layer &l = layerTable[0];
  // The layer gets two zeroed labels merely so that there is something to drop: changing the name
  // alone must keep them, while changing chain or numbers must remove them.
  l.labels = static_cast<MeasureLabel *>(calloc(2, sizeof(MeasureLabel)));
  l.labelCount = 2;
  Select({"3", "4", "5"});
  // "-" in both fields: only the name changes; the labels stay.
  HeadlessAnswerDialogText(4, "renamed");
  HeadlessAnswerDialog(1);
  RenameLayerComponents();
  EXPECT_STREQ(l.name, "renamed");
  EXPECT_STREQ(currentFileName, "renamed");
  EXPECT_EQ(l.labelCount, 2);
  EXPECT_EQ(G("3")->chain, 'A');

  // Now all three fields are edited. The selected groups 3, 4 and 5 move to chain B as 20, 21 and
  // 22, while the unselected group 6 stays in chain A. Later checks must look the groups up by
  // their new numbers.
  HeadlessAnswerDialogText(4, std::string(60, 'n').c_str());
  HeadlessAnswerDialogText(5, "B");
  HeadlessAnswerDialogText(6, "20");
  HeadlessAnswerDialog(1);
  RenameLayerComponents();
  EXPECT_EQ(strlen(l.name), 31u) << "the name is cut to its field";
  EXPECT_EQ(G("20")->chain, 'B');
  EXPECT_EQ(G("22")->chain, 'B');
  EXPECT_EQ(G("6")->chain, 'A');
  EXPECT_EQ(l.labelCount, 0);
  EXPECT_EQ(l.labels, nullptr);

  // A number field holding no number renumbers nothing.
  HeadlessAnswerDialogText(6, "abc");
  HeadlessAnswerDialog(1);
  HeadlessAnswerAlert(1);
  RenameLayerComponents();
  EXPECT_EQ(G("20")->chain, 'B');
  EXPECT_EQ(shownMessages.size(), 1u);

  // Cancel after edits in the name and chain fields: the name keeps its 31 characters and group 20
  // stays in chain B.
  HeadlessAnswerDialogText(4, "other");
  HeadlessAnswerDialogText(5, "C");
  HeadlessAnswerDialog(2);
  RenameLayerComponents();
  EXPECT_EQ(strlen(l.name), 31u);
  EXPECT_EQ(G("20")->chain, 'B');
}

TEST_F(Questions, CheckSelectedHetatms) {
  // Group 3 is an alanine, so nothing usable is selected. Groups 100 and 102 have 10 and 50 atoms
  // and cannot share one list of names. An alanine next to two matching hetero groups brings a
  // note but not a refusal, so the result is still 0.
  struct {
    std::vector<const char *> selected;
    short result;
    const char *message;
  } cases[] = {
      {{"3"}, 1, "Sorry: no HETATMs selected"},
      {{"100", "102"}, 1, "Sorry: All Selected HETATMs don't have the same number of atoms"},
      {{"100", "101", "4"}, 0, "Note: Only HETATM will be considered."},
      {{"100", "101"}, 0, nullptr},
  };
  for (auto &c : cases) {
    // Clearing the shown messages for each case lets the checks below expect exactly one message,
    // or none.
    ResetHeadlessDialogs();
    Layer &l = layerTable[0];
    for (uint16_t g = 0; g < l.groupCount; g++) l.groups[g]->flags &= ~kGroupSelected;
    for (const char *n : c.selected) G(n)->flags |= kGroupSelected;
    if (c.message) HeadlessAnswerAlert(1);
    EXPECT_EQ(CheckSelectedHetatms(0), c.result);
    if (c.message) {
      ASSERT_EQ(shownMessages.size(), 1u);
      EXPECT_EQ(shownMessages[0], c.message);
    } else {
      EXPECT_TRUE(shownMessages.empty());
    }
  }
}

TEST_F(Questions, RenameHetatmsShowsEightNamesAFieldAndKeepsThemWhenUnedited) {
  Select({"100", "101"});
  // Field 5 holds eight names, field 6 the last two; OK without editing.
  HeadlessAnswerDialog(1);
  RenameSelectedHetatms();
  EXPECT_EQ(G("100")->name, std::string("LIG"));
  // Names are four characters wide: " C1" to " C9" are padded with a space, while " C10" already
  // fills its width. Storing the names back without edits must not lose the padding.
  for (int a = 0; a < 10; a++) EXPECT_EQ(AtomName("101", a), std::string(" C") + std::to_string(a + 1) + (a < 9 ? " " : ""));
}

TEST_F(Questions, RenameHetatmsTakesTheEditedNames) {
  Select({"100", "101"});
  // The group name is cut to five characters, "NEWLI". Atom names are split at the bars, and a
  // short one such as "O1" is padded to "O1  " on storing.
  HeadlessAnswerDialogText(4, "NEWLIGAND");
  HeadlessAnswerDialogText(5, "O1|N2  |C3|C4|C5|C6|C7|C8|");
  HeadlessAnswerDialog(1);
  RenameSelectedHetatms();
  // One list of names serves both selected groups, so the same edits must appear in 100 and in
  // 101.
  for (const char *n : {"100", "101"}) {
    EXPECT_STREQ(G(n)->name, "NEWLI");
    EXPECT_EQ(AtomName(n, 0), "O1  ");
    EXPECT_EQ(AtomName(n, 1), "N2  ");
    EXPECT_EQ(AtomName(n, 9), " C10") << "field 6 still holds the last two";
  }
}

TEST_F(Questions, RenameHetatmsRefusesWhatDoesNotFit) {
  // More atoms than the six fields hold: a message, no dialog.
  Select({"102"});
  // Six fields of eight names hold 48, and group 102 has 50 atoms. The alert is the only thing to
  // answer, as the rename dialog must not open.
  HeadlessAnswerAlert(1);
  RenameSelectedHetatms();
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(AtomName("102", 49), " C50");
  // Fewer names than atoms: nothing is renamed.
  ResetHeadlessDialogs();
  Select({"100"});
  // Two names are given for ten atoms. The new group name "XX" must be dropped along with them, so
  // that the group is not left half renamed.
  HeadlessAnswerDialogText(4, "XX");
  HeadlessAnswerDialogText(5, "O1|O2|");
  HeadlessAnswerDialogText(6, "");
  HeadlessAnswerAlert(1);
  HeadlessAnswerDialog(1);
  RenameSelectedHetatms();
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_STREQ(G("100")->name, "LIG");
  EXPECT_EQ(AtomName("100", 0), " C1 ");
}

// The RMS pop-ups: a click on item 12 opens the list of layers, and the row
// under the release point is chosen, even when the dialog is then cancelled.
TEST_F(Questions, RmsOptionsPopups) {
  fitAtomSet = 0;
  HeadlessAnswerDialog(8);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskRmsOptions(), 0);
  EXPECT_EQ(fitAtomSet, 2);
  // With a single layer loaded the pair is set to 0 and 1, although layer 1 does not exist yet.
  EXPECT_EQ(rmsLayerA, 0);
  EXPECT_EQ(rmsLayerB, 1);

  // Two more loads give layers 0 to 2, since the pop-ups offer a choice only when there are more
  // than two layers. Loading may change the count of unanswered dialogs, so it is noted again.
  ASSERT_EQ(LoadForTest(folder + "/test.pdb"), 1);
  ASSERT_EQ(LoadForTest(folder + "/test.pdb"), 1);
  ASSERT_EQ(lastLayerIndex, 2);
  unanswered = HeadlessUnansweredCount();
  rmsLayerA = 0;
  rmsLayerB = 1;
  // The press lies 5 below the item's top and the list starts 15 above it. The middle of row 2, at
  // 30, is therefore 30 - 15 - 5 = 10 below the press.
  Point down = PointInPlacedDialogItem(138, 12);
  // The list is moved up by 10 x 2 - 5 from the item; row 2 lies 24-36
  // below its top.
  Point up = {short(down.v - 5 - 15 + 30), down.h};
  HeadlessMouseDown(down);
  // The release is scheduled 20 ticks ahead so that it arrives while the pop-up is following the
  // held button; queued at once it would be a plain click.
  HeadlessSchedule(TickCount() + 20, HeadlessInput{HeadlessInput::kMouseUp, up, 0, 0, 0});
  HeadlessAnswerDialog(2);
  // The dialog is cancelled, yet rmsLayerB is already 2: the pop-up stores its choice at the
  // release and not at OK.
  EXPECT_EQ(AskRmsOptions(), 1);
  EXPECT_EQ(rmsLayerB, 2);
  EXPECT_EQ(rmsLayerA, 0);
  EXPECT_EQ(fitAtomSet, 2);
  // Released outside the list: nothing changes and the dialog stays open
  // until OK.
  HeadlessMouseDown(down);
  HeadlessSchedule(TickCount() + 20, HeadlessInput{HeadlessInput::kMouseUp, Point{5, 5}, 0, 0, 0});
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskRmsOptions(), 0);
  EXPECT_EQ(rmsLayerB, 2);
}

TEST_F(Questions, RmsPopupsIgnoreClicksWithOneLayer) {
  // An index past the loaded layers is put there on purpose. The click on item 11 must open no
  // list, and the dialog must replace the stale 5 with 0.
  rmsLayerA = 5;
  Point down = PointInPlacedDialogItem(138, 11);
  HeadlessMouseDown(down);
  HeadlessMouseUp(down);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(AskRmsOptions(), 0);
  EXPECT_EQ(rmsLayerA, 0) << "with at most two layers the pair is 0 and 1";
  EXPECT_EQ(rmsLayerB, 1);
}

}  // namespace
