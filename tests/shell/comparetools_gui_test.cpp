// Tools > Calculate RMS Deviation… in the real program on the X display: two
// layers of ubiquitin, one moved, every group selected; OK in the RMS
// options shows the atom count and the RMS on the tool window's message line.
// Its layer pop-ups open by a click as the menus do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

constexpr short kSelectAll = 2, kCalculateRMS = 15;

// The PDB text with every atom moved by (dx, 0, 0).
std::string Shifted(const std::string &path, double dx) {
  std::ifstream in(path);
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 54) {
      char x[16];
      snprintf(x, sizeof x, "%8.3f", std::stod(line.substr(30, 8)) + dx);
      line.replace(30, 8, x);
    }
    out << line << "\n";
  }
  return out.str();
}

// The band of the tool window under its buttons, where the prompt and the
// message line are drawn.
std::vector<unsigned char> MessageBand(const WindowImage &w) {
  std::vector<unsigned char> band;
  for (int y = 45; y < w.height; y++)
    for (int x = 0; x < w.width; x++) band.insert(band.end(), w.At(x, y), w.At(x, y) + 3);
  return band;
}

// Starts the program on ubiquitin and a copy moved 1.5 A (the current
// layer) in the scratch folder name (*folder), and selects every group of both.
void StartOnTwoLayers(const std::string &name, ProgramRun *run, std::string *folder) {
  *folder = ScratchFolder(name);
  const std::string user = ScratchFolder(name + "_user");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(*folder + "/1ubq.pdb") << in.rdbuf();
  std::ofstream(*folder + "/moved.pdb") << Shifted(FixturePath("1ubq.pdb"), 1.5);
  InitDefaults();
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  *run = StartCelvane(user, {*folder + "/1ubq.pdb", *folder + "/moved.pdb"}, *folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();
  DismissSplash();
  ASSERT_NE(GraphicWindow(), "");
  Shell("xdotool keydown shift");
  ChooseMenuItem(kSelectMenu, kSelectAll);
  Shell("xdotool keyup shift");
  WaitForProgramIdle();
}

TEST(CompareToolsOnX, CalculateRMSDeviationShowsTheValueOnTheMessageLine) {
  ProgramRun run;
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(StartOnTwoLayers("rms_gui", &run, &folder));
  const std::string tools = FindWindowNamed("Celvane");
  const WindowImage before = CaptureWindow(tools);
  ChooseMenuItem(kToolsMenu, kCalculateRMS);
  const std::string dialog = FindWindowNamed("RMS & \"Auto Fit\" options");
  ASSERT_NE(dialog, "") << "no RMS options dialog";
  KeysIn(dialog, 60, 60, "key Return");
  WaitForProgramIdle();
  const WindowImage after = CaptureWindow(tools);
  ASSERT_GT(after.width, 0);
  EXPECT_NE(MessageBand(before), MessageBand(after)) << "no RMS on the message line";
  Shell("import -window root " + folder + "/rms.png");
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The RMS options' pop-up of the second layer (the current one, the moved
// copy) opened by a click stays open: a click on the first layer's row
// chooses it, so that OK refuses a layer compared with itself; Esc, or a
// click off the list (on Cancel), closes it with nothing chosen and leaves the dialog,
// whose OK then shows the deviation.  A press dragged to the first layer
// chooses it at the release, as before.
TEST(CompareToolsOnX, ALayerPopUpOpenedByAClickStaysOpenUntilTheNextClick) {
  ProgramRun run;
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(StartOnTwoLayers("rms_popup_gui", &run, &folder));

  // The second layer's pop-up (DITL 138, item 12: 143,230 to 159,320); with
  // two layers its list opens 5 rows of pixels above it, the first layer's
  // row above the item, where the dialog has nothing else.
  const int popupH = 275, popupV = 151, firstRowV = 141;
  // The first layer's row lit in the open list: inverted right of its name.
  auto firstRowLit = [](const WindowImage &w) { return AllDark(w, 290, 143, 306, 148); };
  const struct {
    const char *name;
    bool clickOpens;            // the first step is a click, which leaves the list open
    std::function<void(const std::string &)> then;  // on the dialog
    bool firstChosen;           // the first layer chosen: OK refuses it
  } rows[] = {
      {"a click on the pop-up, then on the first layer", true,
       [&](const std::string &d) { ClickIn(d, popupH, firstRowV); }, true},
      {"a click on the pop-up, then Esc", true,
       [&](const std::string &d) {
         KeysIn(d, popupH, firstRowV, "key Escape");
         WaitForProgramIdle();
       },
       false},
      // The click that closes the list is the list's: Cancel under it acts not.
      {"a click on the pop-up, then a click off the list on Cancel", true,
       [&](const std::string &d) { ClickIn(d, 220, 226); }, false},
      {"a press on the pop-up dragged to the first layer", false,
       [&](const std::string &d) {
         PressIn(d, popupH, popupV);
         MoveHeldIn(d, popupH, popupV - 5);
         ReleaseIn(d, popupH, firstRowV);
       },
       true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    ChooseMenuItem(kToolsMenu, kCalculateRMS);
    const std::string dialog = FindWindowNamed("RMS & \"Auto Fit\" options");
    ASSERT_NE(dialog, "") << "no RMS options dialog";
    WaitForProgramIdle();
    if (row.clickOpens) {
      ASSERT_FALSE(firstRowLit(CaptureWindow(dialog))) << "a row is lit before the click";
      // Still open once the program is at rest after the click: the row the
      // pointer goes to lights up.
      ClickIn(dialog, popupH, popupV);
      MoveHeldIn(dialog, popupH, firstRowV);
      EXPECT_TRUE(WaitUntil([&] { return firstRowLit(CaptureWindow(dialog)); }, 20.0))
          << "the list did not stay open after the click";
    }
    row.then(dialog);
    if (!WindowShown("RMS & \"Auto Fit\" options")) {
      ADD_FAILURE() << "the dialog went with the pop-up";
      WaitForProgramIdle();
      continue;
    }
    KeysIn(dialog, 60, 60, "key Return");
    ASSERT_TRUE(WaitUntil([] { return !WindowShown("RMS & \"Auto Fit\" options"); }, 60.0)) << "OK left the dialog";
    WaitForProgramIdle();
    if (row.firstChosen) {
      EXPECT_TRUE(WaitUntil([] { return !MessageAlertWindow().empty(); }, 60.0))
          << "the first layer was not chosen: no word about a layer compared with itself";
      AnswerAlert();
    } else {
      EXPECT_EQ(MessageAlertWindow(), "") << "a layer was chosen";
    }
    WaitForProgramIdle();
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
