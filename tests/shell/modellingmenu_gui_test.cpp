// The Dravek menu in the real program on the X display: ubiquitin loaded as
// the template, Load Raw Sequence to Model… reads a FASTA file from the
// chooser, Build Preliminary Model… threads it onto the template and saves
// it; gemmi reads the saved model with the template's backbone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

constexpr short kLoadRawSequenceItem = 1, kBuildPreliminaryModelItem = 13, kMagicFitItem = 12, kLayersInfosItem = 4;
constexpr int kFirstRowH = 60, kFirstRowV = 61;  // the chooser's first file

const char kUbiquitin[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

// The program started on ubiquitin (models/1ubq.pdb, the template) in the
// folder work, and sequence loaded from work/target.fasta with Dravek >
// Load Raw Sequence to Model…, chosen in the chooser.
void StartWithRawSequence(const std::string &tag, const std::string &sequence, ProgramRun *run, std::string *work,
                          std::string *models) {
  const std::string user = ScratchFolder(tag + "_user");
  *work = ScratchFolder(tag + "_files");
  *models = ScratchFolder(tag + "_model");
  WriteWholeFile(*models + "/1ubq.pdb", ReadWholeFile(FixturePath("1ubq.pdb")));
  WriteWholeFile(*work + "/target.fasta", ">target\n" + sequence + "\n");
  *run = StartCelvane(user, {*models + "/1ubq.pdb"}, *work);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  ASSERT_TRUE(DismissSplash());
  ASSERT_TRUE(CloseLoadLogWindow());
  ASSERT_NE(GraphicWindow(), "") << "the 3D view did not appear";

  ChooseMenuItem(kModellingMenu, kLoadRawSequenceItem);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_TRUE(CloseLoadLogWindow()) << "the sequence did not load";
}

TEST(ModellingMenuOnX, ARawSequenceLoadedAndBuiltOnTheTemplateIsSavedAsAModelGemmiReads) {
  std::string mutant = kUbiquitin;
  mutant[29] = 'F';  // I30F
  ProgramRun run;
  std::string work, models;
  ASSERT_NO_FATAL_FAILURE(StartWithRawSequence("modelling_gui", mutant, &run, &work, &models));

  ChooseMenuItem(kModellingMenu, kBuildPreliminaryModelItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("model.pdb")) << "no Save chooser";
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  const std::string check =
      "import gemmi, sys\n"
      "m = gemmi.read_pdb(sys.argv[1]); t = gemmi.read_pdb(sys.argv[2])\n"
      "res = [r for r in m[0][0]]; ref = [r for r in t[0][0] if gemmi.find_tabulated_residue(r.name).is_amino_acid()]\n"
      "print('residues', len(res), gemmi.one_letter_code([r.name for r in res]).upper())\n"
      "print('ca', max(r['CA'][0].pos.dist(q['CA'][0].pos) for r, q in zip(res, ref)))\n"
      "print('phe30', sorted(a.name for a in res[29]))\n";
  WriteWholeFile(work + "/check.py", check);
  const std::string out =
      Shell("/usr/bin/python3 " + work + "/check.py " + work + "/model.pdb " + models + "/1ubq.pdb 2>&1");
  EXPECT_NE(out.find("residues 76 " + mutant + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ca 0.0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("phe30 ['C', 'CA', 'CB', 'CD1', 'CD2', 'CE1', 'CE2', 'CG', 'CZ', 'N', 'O']"), std::string::npos)
      << out;
}

// Tools > Magic Fit… on the raw sequence threads it onto the template:
// every atom of the model is built, and File > Quit asks before it goes.
TEST(ModellingMenuOnX, AModelThreadedByMagicFitIsAskedAboutAtQuit) {
  ProgramRun run;
  std::string work, models;
  ASSERT_NO_FATAL_FAILURE(StartWithRawSequence("modelling_gui_thread", kUbiquitin, &run, &work, &models));
  // The sequence made the current layer: its name clicked in Layers Infos.
  ChooseMenuItem(kWindowMenu, kLayersInfosItem);
  const std::string infos = FindWindowNamed("Layers Infos");
  ASSERT_NE(infos, "") << "Window > Layer Infos showed nothing";
  ClickIn(infos, 40, 30);
  WaitForProgramIdle();
  ChooseMenuItem(kToolsMenu, kMagicFitItem);
  WaitForProgramIdle();
  int questions = 0;
  EXPECT_EQ(QuitFromFileMenu(run, &questions), 0);
  EXPECT_EQ(questions, 1) << "the threaded model went without a word";
}

}  // namespace
