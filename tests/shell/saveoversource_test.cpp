// Save > Layer… over the file the layer was read from, by any name that
// reaches it (the file itself, a hard link, a symbolic link, a relative
// name): the question names everything the file holds that the save would
// not write, kind by kind, and Return keeps the file as it was.  A new name
// is saved without a question.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Controls.h"
#include "Dialogs.h"
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "support/lossypeptide.h"
#include "support/pdb_text.h"
#include "windows/messages.h"

namespace saveoversource {

constexpr short kSaveLayerItem = 1, kAddResidueItem = 9, kQuickFixItem = 1;

// The last residue of the peptide (Ile 3) of layer 0.
uint16_t LastPeptideResidue() {
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (!strcmp(L.groups[g]->number, "3") && !(L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo))) return g;
  ADD_FAILURE() << "no Ile 3";
  return 0;
}

// Build > Add Residue…, the C of Ile 3 picked: an alanine after it.
void AddResidueAfterIle3() {
  ChooseMenuCommand(kBuildMenu, kAddResidueItem);
  const uint16_t g = LastPeptideResidue();
  pickSlots[pickStage] = PickSlot{0, GroupAtoms(layerTable[0].groups[g])[2], g, 2};
  AddResidueTool();
  EndPickMode();
}

// The quick side-chain fix on the whole layer.
void QuickFixSideChains() {
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++) L.groups[g]->flags |= kGroupSelected;
  ChooseMenuCommand(kFixSidechainsMenu, kQuickFixItem);
}

// Return pressed once the No/Yes question is up (its first button says No),
// as a user who reads it and keeps the default does.
bool questionShown = false;
void PressReturnInTheQuestion() {
  WindowPtr w = FrontWindow();
  if (questionShown || !w || GetWindowKind(w) != dialogKind) return;
  short type;
  Handle h;
  Rect r;
  GetDialogItem(w, 1, &type, &h, &r);
  if ((type & 0x7F) != (ctrlItem | btnCtrl) || !h) return;
  Str255 title;
  GetControlTitle(reinterpret_cast<ControlHandle>(h), title);
  if (std::string(reinterpret_cast<char *>(title + 1), title[0]) != "No") return;
  questionShown = true;
  HeadlessKeyDown('\r', 0x24);
  HeadlessKeyUp('\r', 0x24);
}

struct Kind {
  const char *what;
  int kinds;
  std::function<void()> edit;  // after the load; null: none
  const char *lost;            // what the question names; null: no question
};

const Kind kKinds[] = {
    {"nothing left out", 0, nullptr, nullptr},
    {"waters", kWaters, nullptr, "2 waters"},
    {"anisotropic factors", kAnisou, nullptr, "4 ANISOU records"},
    {"a skipped residue", kCap, nullptr, "3 atoms of a skipped residue"},
    {"an incomplete residue", kIncomplete, nullptr, "1 atom of an incomplete residue"},
    {"hydrogens after Add Residue", 0, AddResidueAfterIle3, "30 hydrogens"},
    {"hydrogens after the quick side-chain fix", 0, QuickFixSideChains, "30 hydrogens"},
    {"a further model", kModels, nullptr, "1 further model"},
    {"an alternate conformer", kAlternates, nullptr, "5 atoms of alternate conformers"},
    {"every kind", kWaters | kAnisou | kCap | kIncomplete | kModels | kAlternates, AddResidueAfterIle3,
     "2 waters, 30 hydrogens, 1 further model, 5 atoms of alternate conformers, 4 ANISOU records, 3 atoms of a "
     "skipped residue and 1 atom of an incomplete residue"},
};

// The names a save may give: the file itself, a hard link to it, a symbolic
// link to it, a name relative to the working folder, a new file.
enum Name { kItself, kHardLink, kSymbolicLink, kRelative, kNewName };
const char *const kNameText[] = {"the file", "a hard link", "a symbolic link", "a relative name", "a new name"};

class SaveOverSource : public testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    workingFolder = std::make_unique<KeepWorkingFolder>();
    user = StartMenuSession("saveoversource");
    loadIgnoreSolvent = 1;
  }
  void TearDown() override {
    HeadlessSetPumpHook(nullptr);
    EndPickMode();
    CloseAllLayers();
    loadIgnoreSolvent = 0;
    workingFolder.reset();
  }
  std::unique_ptr<KeepWorkingFolder> workingFolder;
  std::string user;
};

// Save > Layer… under the name, Replace answered in the chooser when the
// name is taken; what was asked besides.
std::vector<std::string> SaveLayerAs(const std::string &name, bool taken) {
  ResetHeadlessDialogs();
  HeadlessAnswerFile(name.c_str());
  if (taken) HeadlessAnswerDialog(2);  // the chooser's question: Replace
  controlLayer = 0;
  ChooseMenuCommand(kSaveMenu, kSaveLayerItem);
  return MessagesBesidesLoadLogs();
}

TEST_P(SaveOverSource, TheQuestionNamesWhatTheFileWouldLoseAndReturnKeepsIt) {
  const Kind &kind = kKinds[std::get<0>(GetParam())];
  const Name as = Name(std::get<1>(GetParam()));
  SCOPED_TRACE(std::string(kind.what) + ", saved as " + kNameText[as]);
  const std::string folder = ScratchFolder("saveoversource-files");
  const std::string file = folder + "/peptide.pdb", original = LossyPeptide(kind.kinds);
  WriteWholeFile(file, original);
  if (kind.kinds & kModels) ScriptModelCount(true, 1);  // of the two models, the first
  ASSERT_EQ(LoadForTest(file), 1);
  if (kind.edit) kind.edit();
  std::string name = file;
  if (as == kHardLink) {
    name = folder + "/hard.pdb";
    ASSERT_EQ(link(file.c_str(), name.c_str()), 0);
  } else if (as == kSymbolicLink) {
    name = folder + "/symbolic.pdb";
    ASSERT_EQ(symlink("peptide.pdb", name.c_str()), 0);
  } else if (as == kRelative) {
    // From the folder above, into the file's folder and back out and in.
    const std::string base = folder.substr(folder.rfind('/') + 1);
    ASSERT_EQ(chdir((folder + "/..").c_str()), 0);
    name = base + "/../" + base + "/peptide.pdb";
  } else if (as == kNewName) {
    name = folder + "/new.pdb";
  }
  const char *slash = strrchr(name.c_str(), '/');
  const std::string shownName = slash ? slash + 1 : name;
  const bool asked = kind.lost && as != kNewName;

  // Return at the question: the file stays as it was, with its inode.
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  questionShown = false;
  HeadlessSetPumpHook(PressReturnInTheQuestion);
  std::vector<std::string> said = SaveLayerAs(name, as != kNewName);
  HeadlessSetPumpHook(nullptr);
  EXPECT_EQ(questionShown, asked);
  if (asked) {
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], shownName + " holds " + kind.lost + " that this layer left out: replace it anyway?");
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(ReadWholeFile(file) == original) << "Return replaced the file";
    // Yes replaces it; then the file holds what the layer holds.
    ResetHeadlessDialogs();
    HeadlessAnswerFile(name.c_str());
    HeadlessAnswerDialog(2);
    HeadlessAnswerAlert(2);  // Yes
    ChooseMenuCommand(kSaveMenu, kSaveLayerItem);
    EXPECT_TRUE(ReadWholeFile(name) != original) << "Yes kept the file";
    said = SaveLayerAs(name, true);
  }
  EXPECT_TRUE(said.empty()) << said[0];
  if (!asked) {
    EXPECT_TRUE(ReadWholeFile(name) != original) << "not saved";
  }
  if (as == kSymbolicLink) {
    struct stat link;
    EXPECT_TRUE(lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) << "the link was replaced";
  }
}

// A layer read from the second model of a file is set against that model:
// the waters only the first model holds are not the second's to lose.
TEST_F(SaveOverSource, EachModelIsSetAgainstItsOwnModelOfTheFile) {
  const std::string folder = ScratchFolder("saveoversource-models");
  const std::string file = folder + "/models.pdb";
  WriteWholeFile(file, LossyPeptide(kWaters | kModels));  // the waters in the first model
  const std::string original = ReadWholeFile(file);
  ScriptModelCount(true, 2);
  ASSERT_EQ(LoadForTest(file), 2);
  for (short layer : {1, 0}) {
    SCOPED_TRACE(layer);
    ResetHeadlessDialogs();
    controlLayer = layer;
    HeadlessAnswerFile(file.c_str());
    HeadlessAnswerDialog(2);  // Replace
    HeadlessAnswerAlert(1);   // No
    ChooseMenuCommand(kSaveMenu, kSaveLayerItem);
    EXPECT_EQ(MessagesBesidesLoadLogs(),
              std::vector<std::string>{std::string("models.pdb holds ") + (layer ? "" : "2 waters and ") +
                                       "1 further model that this layer left out: replace it anyway?"});
    EXPECT_TRUE(ReadWholeFile(file) == original);
  }
}

// Save > Project… over the file of one of its layers asks what that file,
// set against that layer's part of the project, would lose; over the file
// of a layer that left nothing out it saves at once.
TEST_F(SaveOverSource, SaveProjectAsksWhatTheFileOfItsLayerWouldLose) {
  constexpr short kSaveProjectItem = 2;
  const std::string folder = ScratchFolder("saveoversource-project");
  const std::string whole = folder + "/whole.pdb", lossy = folder + "/lossy.pdb";
  WriteWholeFile(whole, LossyPeptide(0));
  WriteWholeFile(lossy, LossyPeptide(kWaters | kAnisou));
  ASSERT_EQ(LoadForTest(whole), 1);
  ASSERT_EQ(LoadForTest(lossy), 1);
  const std::string original = ReadWholeFile(lossy);
  ResetHeadlessDialogs();
  HeadlessAnswerFile(lossy.c_str());
  HeadlessAnswerDialog(2);  // Replace
  HeadlessAnswerAlert(1);   // No
  ChooseMenuCommand(kSaveMenu, kSaveProjectItem);
  EXPECT_EQ(MessagesBesidesLoadLogs(),
            std::vector<std::string>{"lossy.pdb holds 2 waters and 4 ANISOU records that the project's layers left "
                                     "out: replace it anyway?"});
  EXPECT_TRUE(ReadWholeFile(lossy) == original);

  ResetHeadlessDialogs();
  HeadlessAnswerFile(whole.c_str());
  HeadlessAnswerDialog(2);
  ChooseMenuCommand(kSaveMenu, kSaveProjectItem);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  EXPECT_NE(ReadWholeFile(whole).find("QORTAE"), std::string::npos) << "no project saved";
}

// The Save sub-menu's item over file, Replace answered in the chooser and
// the question (if asked) with button answer (1 No, 2 Yes); what was said.
std::vector<std::string> SaveOver(const std::string &file, short item, short answer) {
  ResetHeadlessDialogs();
  HeadlessAnswerFile(file.c_str());
  HeadlessAnswerDialog(2);  // Replace
  HeadlessAnswerAlert(answer);
  ChooseMenuCommand(kSaveMenu, item);
  return MessagesBesidesLoadLogs();
}

// Save > Layer… over the file, Replace and Yes answered: the file then holds
// the layer and is still its source, so a later save of part of the layer
// over it asks again, naming the residues left unselected as such.
TEST_F(SaveOverSource, ASaveAfterReplacingAsksAgainAndNamesResiduesNotSelected) {
  constexpr short kSaveSelectedItem = 3;
  const std::string folder = ScratchFolder("saveoversource-again");
  const std::string file = folder + "/peptide.pdb";
  WriteWholeFile(file, LossyPeptide(kWaters));
  ASSERT_EQ(LoadForTest(file), 1);
  EXPECT_EQ(SaveOver(file, kSaveLayerItem, 2),
            std::vector<std::string>{"peptide.pdb holds 2 waters that this layer left out: replace it anyway?"});
  const std::string saved = ReadWholeFile(file);
  ASSERT_EQ(saved.find("HOH"), std::string::npos) << "Yes kept the file";

  // Met 1 and Gln 2 selected, Ile 3 (19 atoms with its hydrogens) not.
  Layer &L = layerTable[0];
  const uint16_t ile = LastPeptideResidue();
  for (uint16_t g = 0; g < L.groupCount; g++)
    L.groups[g]->flags = g < ile ? L.groups[g]->flags | kGroupSelected : L.groups[g]->flags & ~kGroupSelected;
  controlLayer = 0;
  EXPECT_EQ(SaveOver(file, kSaveSelectedItem, 1),
            std::vector<std::string>{
                "peptide.pdb holds 19 atoms of a residue not selected that this layer left out: replace it anyway?"});
  EXPECT_TRUE(ReadWholeFile(file) == saved) << "No replaced the file";
}

// Save > Project… over a file both its layers were read from (two models
// of an NMR-style file, each with an acetyl cap the reader skips): each
// layer is set against its own model and the question counts both caps.
// Replaced, the file holds the project and is the source of both layers:
// either layer saved alone over it would lose the other's model (and the
// header the writer gives each layer), and asks.
TEST_F(SaveOverSource, SaveProjectCountsWhatEveryLayerReadFromTheFileLeftOut) {
  constexpr short kSaveProjectItem = 2;
  const std::string folder = ScratchFolder("saveoversource-nmr");
  const std::string file = folder + "/nmr.pdb", model = LossyPeptide(kCap);
  const std::string atoms = model.substr(0, model.rfind("END"));
  WriteWholeFile(file, "MODEL        1\n" + atoms + "ENDMDL\nMODEL        2\n" + atoms + "ENDMDL\nEND\n");
  const std::string original = ReadWholeFile(file);
  ScriptModelCount(true, 2);
  ASSERT_EQ(LoadForTest(file), 2);
  EXPECT_EQ(SaveOver(file, kSaveProjectItem, 1),
            std::vector<std::string>{"nmr.pdb holds 6 atoms of 2 skipped residues that the project's layers left "
                                     "out: replace it anyway?"});
  EXPECT_TRUE(ReadWholeFile(file) == original);

  ASSERT_EQ(SaveOver(file, kSaveProjectItem, 2).size(), 1u);  // Yes
  const std::string project = ReadWholeFile(file);
  ASSERT_NE(project.find("QORTAE"), std::string::npos) << "Yes kept the file";
  for (short layer : {1, 0}) {
    SCOPED_TRACE(layer);
    controlLayer = layer;
    EXPECT_EQ(SaveOver(file, kSaveLayerItem, 1),
              std::vector<std::string>{"nmr.pdb holds 1 further model and 1 COMPND record that this layer left out: "
                                       "replace it anyway?"});
    EXPECT_TRUE(ReadWholeFile(file) == project) << "No replaced the file";
  }
}

// A file whose lines end in CR (as old Mac files do) or CR LF is read by the
// PDB reader as one of LF: Save > Layer… over it asks the same question,
// and Return keeps it.
TEST_F(SaveOverSource, EveryFormOfLineEndAsksTheSameQuestion) {
  const std::string folder = ScratchFolder("saveoversource-ends");
  const std::string file = folder + "/peptide.pdb";
  for (const char *end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR");
    CloseAllLayers();
    const std::string original = WithLineEnds(LossyPeptide(kWaters | kAnisou | kModels), end);
    WriteWholeFile(file, original);
    ScriptModelCount(true, 1);  // of the two models, the first
    ASSERT_EQ(LoadForTest(file), 1);
    controlLayer = 0;
    EXPECT_EQ(SaveOver(file, kSaveLayerItem, 1),
              std::vector<std::string>{"peptide.pdb holds 2 waters, 1 further model and 4 ANISOU records that this "
                                       "layer left out: replace it anyway?"});
    EXPECT_TRUE(ReadWholeFile(file) == original) << "No replaced the file";
  }
}

INSTANTIATE_TEST_SUITE_P(KindsAndNames, SaveOverSource,
                         testing::Combine(testing::Range(0, int(std::size(kKinds))), testing::Range(0, 5)),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
                           std::string n = std::string(kKinds[std::get<0>(info.param)].what) + "_as_" +
                                           kNameText[std::get<1>(info.param)];
                           for (char &c : n)
                             if (!isalnum((unsigned char)c)) c = '_';
                           return n;
                         });

}  // namespace saveoversource
