// The Dravek menu through DoMenuCommand: what each command needs first (a
// raw sequence, the service settings), the toggles, locking, threading, and
// the two web forms filled in with their fields escaped and the project
// saved beside the request under a safe name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "building/threadmodel.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/modelling.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// Runs commands of the Dravek and Tools menus headless and checks layers, settings, messages and
// written files afterwards. Layer 0 holds ubiquitin and, where a test needs one, layer 1 the raw
// sequence to be modelled; the tests set referenceLayer and controlLayer to say which of them a
// command works with. A command runs to its end inside DoMenuCommand, so answers to its dialogs
// and choosers must be queued before it. Alerts collect in shownMessages, which is cleared before
// the step whose messages are compared.
constexpr short kDravek = 134;

// The menu id goes in the upper 16 bits and the item in the lower: item 21 gives 0x00860015. The
// uint16_t cast keeps the item out of the upper half.
short ChooseModelling(short item) { return DoMenuCommand(int32_t((uint32_t(kDravek) << 16) | uint16_t(item))); }

class ModellingMenu : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    folder = ResetLayerState("modellingmenu");
    // The shell's true command succeeds and does nothing, so pages handed to the browser open
    // none.
    snprintf(browserCommand, sizeof browserCommand, "true");
    ModelServiceSettings &s = *modelServiceSettings;
    snprintf(s.requestPage, sizeof s.requestPage, "https://service.example/req?a=1&b=2");
    snprintf(s.templatePage, sizeof s.templatePage, "https://service.example/templates");
    snprintf(s.userName, sizeof s.userName, "Ann <Lee>");
    snprintf(s.email, sizeof s.email, "ann@example.org");
    s.updateThreading = 0;
    s.closeAlignFromMenu = 0;
    shownMessages.clear();
  }
  void TearDown() override {
    // LoadTemplateAndSequence leaves the mode at 1 if its second load fails, since the ASSERT
    // returns before the line that clears it.
    sequenceLoadMode = 0;
    browserCommand[0] = 0;
    CloseLoadedLayers();
  }
  // Makes the template layer 0 and the sequence layer 1, an order the tests index by. The mode is
  // 1 for the FASTA load alone, and clearing the messages hides those of the loading.
  void LoadTemplateAndSequence(const char *sequence) {
    ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
    const std::string path = folder + "/target.fasta";
    WriteWholeFile(path, std::string(">target\n") + sequence + "\n");
    sequenceLoadMode = 1;
    ASSERT_EQ(LoadForTest(path), 1);
    sequenceLoadMode = 0;
    referenceLayer = 0;
    shownMessages.clear();
  }
  std::string folder;
};

TEST_F(ModellingMenu, CommandsThatNeedARawSequenceSaySo) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  struct Case {
    short item;
    const char *message;
  } cases[] = {
      {2, "Sorry, you must load a raw amino-acids sequence before loading a Cordal Alignment"},
      {3, "Sorry, to save a Cordal Alignment, your workspace must contain at least one template and one sequence to "
          "model"},
      {13, "Sorry, you need to load a raw sequence first"},
      {17, "Sorry, you need to load a raw sequence first"},
      {20, "Sorry, you must load a raw amino-acids sequence before looking for Tembra templates"},
      {21, "Before sending a request, you need to load the raw sequence to be modelled, and align it at best against "
           "your template in the \"Align Window\"."},
      {12, "In development."},
      {14, "In development"},
  };
  for (const Case &c : cases) {
    shownMessages.clear();
    ChooseModelling(c.item);
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message}) << c.item;
  }
  // Each of the eight alerts counts as one unanswered dialog, so a chooser opened by any of the
  // commands would raise the count.
  EXPECT_EQ(HeadlessUnansweredCount(), int(std::size(cases))) << "the alerts alone: no chooser was shown";
}

TEST_F(ModellingMenu, ASecondRawSequenceIsRefusedBeforeAnyChooser) {
  LoadTemplateAndSequence("GAV");
  ChooseModelling(1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Sorry, you can't load more than one raw seq at the same time"});
  EXPECT_EQ(lastLayerIndex, 1);
  EXPECT_EQ(HeadlessUnansweredCount(), 1) << "the alert alone: no chooser was shown";
}

TEST_F(ModellingMenu, TogglesLockingAndThreadingNow) {
  // These are ubiquitin's first eleven residues, so group 3 of the model lies against group 3 of
  // the template.
  LoadTemplateAndSequence("MQIFVKTLTGK");
  Layer &M = layerTable[1];
  struct Toggle {
    short item;
    uint8_t *flag;
  } toggles[] = {{16, &modelServiceSettings->updateThreading}, {18, &modelServiceSettings->colourByThreading},
                 {7, &showIgnoredAsStar}};
  for (const Toggle &t : toggles) {
    const uint8_t before = *t.flag;
    ChooseModelling(t.item);
    EXPECT_NE(*t.flag, before) << t.item;
    ChooseModelling(t.item);
    EXPECT_EQ(*t.flag, before) << t.item;
  }
  controlLayer = 1;
  M.groups[2]->flags |= kGroupSelected;
  ChooseModelling(9);
  EXPECT_TRUE(M.groups[2]->flags & kGroupLocked);
  EXPECT_FALSE(M.groups[3]->flags & kGroupLocked);
  // Taken by value before the threading, which rewrites the other groups' atoms; a reference would
  // follow a change and prove nothing.
  const Point3D kept = GroupAtoms(M.groups[2])[1];
  ChooseModelling(17);
  EXPECT_EQ(GroupAtoms(M.groups[2])[1].x, kept.x) << "the locked residue stays";
  EXPECT_EQ(GroupAtoms(M.groups[3])[1].x, GroupAtoms(layerTable[0].groups[3])[1].x) << "the others are threaded";
  ChooseModelling(10);
  EXPECT_FALSE(M.groups[2]->flags & kGroupLocked);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(ModellingMenu, SubmittingWithoutAnAddressOpensTheSettings) {
  LoadTemplateAndSequence("GAV");
  modelServiceSettings->email[0] = 0;
  // Both answers are queued first: the text goes into dialog item 7, the e-mail address, and item
  // 1 then closes the dialog.
  HeadlessAnswerDialogText(7, "ann@example.org");
  HeadlessAnswerDialog(1);
  ChooseModelling(21);
  EXPECT_EQ(shownMessages, std::vector<std::string>{
                               "You need to set your name and e-mail address in the \"Dravek Preferences\" dialog "
                               "before submitting a modelling request"});
  EXPECT_STREQ(modelServiceSettings->email, "ann@example.org");
  modelServiceSettings->templatePage[0] = 0;
  shownMessages.clear();
  ChooseModelling(20);
  EXPECT_EQ(shownMessages, std::vector<std::string>{
                               "You need to set the address of your Template server in the \"Dravek Preferences\" "
                               "dialog before looking for templates"});
}

TEST_F(ModellingMenu, TheRequestFormIsFilledEscapedAndItsProjectSavedUnderASafeName) {
  LoadTemplateAndSequence("MQIFVKTLTGK");
  // A form of our own in the data folder: six fields, the sixth dropped.
  const std::string base = ScratchFolder("modellingmenu_base");
  mkdir((base + "/_stuff_").c_str(), 0755);
  // The numbers tell the fields apart: each $ is replaced by the next value in turn, and the
  // sixth, having none, leaves empty brackets.
  WriteWholeFile(base + "/_stuff_/DK_req.htm", "1[$] 2[$] 3[$] 4[$] 5[$] 6[$]\n");
  snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
  // The doubled dot tests the naming: my..request.htm loses its extension, the first dot becomes
  // an underscore, and proj_my_.request.pdb is saved beside it.
  const std::string request = folder + "/my..request.htm";
  HeadlessAnswerFile(request.c_str());
  ChooseModelling(21);
  // Put back straight after the command, before any check, because later tests need the shipped
  // form and potential.
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  const std::string project = folder + "/proj_my_.request.pdb";
  EXPECT_EQ(ReadWholeFile(request), "1[https://service.example/req?a=1&amp;b=2] 2[ann@example.org] 3[Ann &lt;Lee&gt;] "
                                    "4[my_.request] 5[" + project + "] 6[]\n");
  // Equal positions mean that the first ATOM record has two spaces after its name. They would also
  // be equal with no such record, which is why the next check asks for ATOM.
  EXPECT_EQ(ReadWholeFile(project).find("\nATOM"), ReadWholeFile(project).find("\nATOM  ")) << "a PDB project";
  EXPECT_NE(ReadWholeFile(project).find("ATOM"), std::string::npos);
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();
}

TEST_F(ModellingMenu, TheTemplateFormTakesTheServerAndTheModelAsFasta) {
  LoadTemplateAndSequence("GAVKL");
  const std::string out = folder + "/form.htm", form = folder + "/form.in";
  // Three fields: the first takes the server address, the second the model as FASTA, and the third
  // has no value and vanishes.
  WriteWholeFile(form, "<a href=\"$\">\n<pre>\n$</pre>$!\n");
  FILE *in = fopen(form.c_str(), "r");
  ASSERT_EQ(FillTemplateForm(out.c_str(), in), 0);
  fclose(in);
  const std::string text = ReadWholeFile(out);
  EXPECT_EQ(text.find("<a href=\"https://service.example/templates\">\n<pre>\n>"), 0u) << text;
  EXPECT_NE(text.find("GAVKL"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 8), "</pre>!\n") << "the third field is dropped";
  in = fopen(form.c_str(), "r");
  // The form is opened anew because the first pass read it to its end. The output's folder does
  // not exist, so the file cannot be created and the result is 1.
  EXPECT_EQ(FillTemplateForm((folder + "/no/such/folder.htm").c_str(), in), 1);
  fclose(in);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Cannot write temporary file"});
}

// Find Appropriate Tembra Templates… fills the shipped form into the user
// folder's temp-000.htm, replacing an older one, and hands it to the browser.
TEST_F(ModellingMenu, FindTemplatesFillsTheShippedFormIntoTheUserFolder) {
  LoadTemplateAndSequence("GAVKL");
  const std::string page = std::string(userFolder) + "/temp-000.htm";
  WriteWholeFile(page, "an older page\n");
  ChooseModelling(20);
  const std::string text = ReadWholeFile(page);
  EXPECT_EQ(text.find("an older page"), std::string::npos);
  EXPECT_NE(text.find("https://service.example/templates"), std::string::npos) << text;
  EXPECT_NE(text.find("GAVKL"), std::string::npos) << text;
  EXPECT_EQ(text.find('$'), std::string::npos) << text;
  EXPECT_TRUE(shownMessages.empty());
}

// Magic Fit of a raw sequence goes on from the alignment to the refinements
// and, with automatic threading, threads the fragment onto its place.
TEST_F(ModellingMenu, MagicFitOfAFragmentAlignsAndThreadsIt) {
  const char kUbiquitin[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
  // Thirty letters from index 10, that is residues 11 to 40, so model group i belongs on template
  // group i + 10.
  LoadTemplateAndSequence(std::string(kUbiquitin + 10, 30).c_str());
  modelServiceSettings->updateThreading = 1;
  controlLayer = 1;
  DoMenuCommand(int32_t((uint32_t(131) << 16) | 12u));
  const Layer &R = layerTable[0], &M = layerTable[1];
  for (int i = 0; i < 30; i++) {
    ASSERT_EQ(M.groups[i]->alignColumn, R.groups[i + 10]->alignColumn) << i;
    const Point3D a = GroupAtoms(M.groups[i])[1], b = GroupAtoms(R.groups[i + 10])[1];
    // Exact equality is meant: a threaded atom takes the template's position itself, so no
    // tolerance is allowed.
    EXPECT_EQ(a.x, b.x) << i;
    EXPECT_EQ(a.z, b.z) << i;
  }
  EXPECT_TRUE(shownMessages.empty());
}

// Tools > Compute Energy (Threading) and the loading preference fill the
// threading energies from the shipped potential.
TEST_F(ModellingMenu, ComputeEnergyThreadingAndTheLoadingPreference) {
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  controlLayer = 0;
  redrawFlags = 0;
  DoMenuCommand(int32_t((uint32_t(131) << 16) | 5u));
  ASSERT_TRUE(layerTable[0].energy && layerTable[0].energy->residueEnergies[kEnergyThreading]);
  EXPECT_LT(layerTable[0].energy->energyTotals[kEnergyThreading], 0);
  EXPECT_TRUE(redrawFlags & 0x4);
  // With the preference on, the load itself computes the energy, so no command follows; the same
  // file must give exactly the same total as the command did.
  loadThreadingEnergy = 1;
  ASSERT_EQ(LoadForTest(FixtureWithoutHetatms("1ubq.pdb", folder)), 1);
  loadThreadingEnergy = 0;
  ASSERT_TRUE(layerTable[1].energy && layerTable[1].energy->residueEnergies[kEnergyThreading]);
  EXPECT_EQ(layerTable[1].energy->energyTotals[kEnergyThreading], layerTable[0].energy->energyTotals[kEnergyThreading]);
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
