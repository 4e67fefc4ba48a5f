// The question a save over a layer's own file asks names what gemmi, reading
// the file and the text the save writes, finds the file would lose: waters,
// hydrogens, models, alternate atoms, anisotropic factors and the atoms of
// residues left out, each counted as gemmi reads them.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/settings.h"
#include "shell/menubar.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/lossypeptide.h"
#include "support/menucommands.h"
#include "support/run_command.h"
#include "windows/messages.h"

namespace {

constexpr short kSaveLayerMenuItem = 1, kAddResidueMenuItem = 9;

// Build > Add Residue…, the C of the last amino acid picked.
void AddResidueAtTheEnd() {
  ChooseMenuCommand(kBuildMenu, kAddResidueMenuItem);
  const Layer &L = layerTable[0];
  uint16_t last = 0;
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y' && !(L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo))) last = g;
  pickSlots[pickStage] = PickSlot{0, GroupAtoms(L.groups[last])[2], last, 2};
  AddResidueTool();
  EndPickMode();
}

// The count before each kind's words in the question, 0 when it names none.
std::map<std::string, long> Named(const std::string &question) {
  const std::pair<const char *, const char *> kinds[] = {
      {"waters", R"(([\d,]+) waters?\b)"},
      {"hydrogens", R"(([\d,]+) hydrogens?\b)"},
      {"models", R"(([\d,]+) further models?\b)"},
      {"alternates", R"(([\d,]+) atoms? of alternate conformers)"},
      {"anisou", R"(([\d,]+) ANISOU records?)"},
      {"part-atoms", R"(([\d,]+) atoms? of residues kept in part)"},
  };
  std::map<std::string, long> named;
  for (const auto &k : kinds) {
    std::smatch m;
    std::string digits;
    if (std::regex_search(question, m, std::regex(k.second)))
      for (char c : m[1].str())
        if (c != ',') digits += c;
    named[k.first] = digits.empty() ? 0 : std::stol(digits);
  }
  // Residues left out whole, skipped or incomplete.
  long residueAtoms = 0;
  const std::regex whole(R"(([\d,]+) atoms? of (a|an|\d+) (skipped|incomplete) residues?)");
  for (auto it = std::sregex_iterator(question.begin(), question.end(), whole); it != std::sregex_iterator(); ++it) {
    std::string digits;
    for (char c : (*it)[1].str())
      if (c != ',') digits += c;
    residueAtoms += std::stol(digits);
  }
  named["residue-atoms"] = residueAtoms;
  return named;
}

struct Entry {
  const char *what;
  std::function<std::string(const std::string &folder)> file;  // written into folder; its path
  std::function<void()> edit;                                   // after the load; null: none
};

const Entry kEntries[] = {
    {"the small peptide of every kind, after Add Residue",
     [](const std::string &folder) {
       const std::string path = folder + "/peptide.pdb";
       WriteWholeFile(path, LossyPeptide(kWaters | kAnisou | kCap | kIncomplete | kModels | kAlternates));
       ScriptModelCount(true, 1);
       return path;
     },
     AddResidueAtTheEnd},
    {"3AL1 (alternate locations, ANISOU, acetyl caps, waters)",
     [](const std::string &folder) {
       const std::string path = folder + "/3al1.pdb";
       WriteWholeFile(path, ReadWholeFile(FixturePath("3al1.pdb")));
       return path;
     },
     nullptr},
};

class SaveOverSourcePeer : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    workingFolder = std::make_unique<KeepWorkingFolder>();
    StartMenuSession("saveoversource-peer");
    loadIgnoreSolvent = 1;
  }
  void TearDown() override {
    CloseAllLayers();
    loadIgnoreSolvent = 0;
    workingFolder.reset();
  }
  std::unique_ptr<KeepWorkingFolder> workingFolder;
};

TEST_P(SaveOverSourcePeer, TheQuestionNamesWhatGemmiFindsLost) {
  const Entry &entry = kEntries[GetParam()];
  SCOPED_TRACE(entry.what);
  const std::string folder = ScratchFolder("saveoversource-peer-files");
  const std::string file = entry.file(folder), saved = folder + "/saved.pdb";
  ASSERT_EQ(LoadForTest(file), 1);
  if (entry.edit) entry.edit();
  controlLayer = 0;

  // The layer saved under a new name: what gemmi finds the file holds and that text not.
  ResetHeadlessDialogs();
  HeadlessAnswerFile(saved.c_str());
  ChooseMenuCommand(kSaveMenu, kSaveLayerMenuItem);
  ASSERT_TRUE(MessagesBesidesLoadLogs().empty()) << MessagesBesidesLoadLogs()[0];
  std::string out;
  ASSERT_EQ(RunCommand("/usr/bin/python3 '" + std::string(CELVANE_SOURCE_DIR) +
                           "/tests/shell/saveoversource_peer.py' '" + file + "' '" + saved + "'",
                       &out),
            0)
      << out;
  std::map<std::string, long> lost;
  std::istringstream lines(out);
  for (std::string kind; lines >> kind;) lines >> lost[kind];

  // The same layer saved over its own file: the question, answered No.
  ResetHeadlessDialogs();
  HeadlessAnswerFile(file.c_str());
  HeadlessAnswerDialog(2);  // Replace
  HeadlessAnswerAlert(1);   // No
  ChooseMenuCommand(kSaveMenu, kSaveLayerMenuItem);
  const std::vector<std::string> asked = MessagesBesidesLoadLogs();
  ASSERT_EQ(asked.size(), 1u);
  const std::map<std::string, long> named = Named(asked[0]);
  for (const auto &kind : named)
    EXPECT_EQ(kind.second, lost[kind.first]) << kind.first << "\n" << asked[0] << "\n" << out;
  long anything = 0;
  for (const auto &kind : lost) anything += kind.second;
  EXPECT_GT(anything, 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Entries, SaveOverSourcePeer, testing::Range(0, int(std::size(kEntries))));

}  // namespace
