// The pick tools of the tool window driven in the real program on the X
// display: atoms are clicked where the 3D view has drawn them (read back from
// the window's pixels), as a user aims at what is on the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

// Centres of tool-window buttons (window coordinates) and the rotamer arrows.
constexpr int kButtonV = 20;
constexpr int kDistanceButtonH = 159;
constexpr int kMutationButtonH = 382;
constexpr int kRotamerArrowV = 43;
constexpr int kRotamerDownH = 376, kRotamerUpH = 390;

using Image = WindowImage;

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

using Spot = AtomSpot;

// What a click changed is read once the program has done with it.
void Click(const std::string &window, int x, int y) { ClickAndWaitForProgram(window, x, y); }

// Atoms are tried, densest drawn pixels first, until one is picked: the
// pop-up of residue types appears ("" when none did).
std::string PickForMutation(const std::string &view) {
  std::string popup;
  for (const Spot &s : AtomCandidates(CaptureWindow(view))) {
    Click(view, s.x, s.y);
    popup = Trimmed(Shell("xdotool search --onlyvisible --name '^MutationShell$' | head -1"));
    if (!popup.empty()) break;
  }
  return popup;
}

void WindowSize(const std::string &window, int *width, int *height) {
  std::istringstream geometry(Shell("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("WIDTH=", 0) == 0) *width = atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) *height = atoi(line.c_str() + 7);
  }
}

// The mutation button again asks Accept or Discard; Return accepts.  Then
// Save > Layer... as mutated.pdb in the layer's folder.
void AcceptAndSaveAsMutated(const std::string &tools) {
  Click(tools, kMutationButtonH, kButtonV);
  ASSERT_TRUE(KeysInWindowOfSize("286x90", 60, 60, "key Return")) << "no Accept/Discard alert";
  WaitForProgramIdle();  // the mutation accepted before the menu is pressed
  ChooseSubMenuItem(kFileMenu, 16, kSaveMenu, 1);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  WaitForProgramIdle();  // the chooser takes keys once it has drawn
  ASSERT_TRUE(SaveFromChooser("mutated.pdb")) << "no Save chooser";
  WaitForProgramIdle();
}

// A run of the program with 1ubq.pdb (copied into its own folder) loaded
// from the command line, the splash gone.
class ToolsOnX : public testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("tools_gui");
    user = ScratchFolder("tools_gui_user");
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
    // The user has turned "Show Log File upon loading" off, so no note about
    // the load's log comes between the start-up and the tools.
    InitDefaults();
    loadLogFlags &= ~1u;
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
    tools = FindWindowNamed("Celvane");
    ASSERT_NE(tools, "") << "the tool window did not appear";
    WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
    DismissSplash();
    view = GraphicWindow();
    ASSERT_NE(view, "") << "the 3D view did not appear";
  }
  // A run still going after a failed step is ended.
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  void Quit() { EXPECT_EQ(QuitFromFileMenu(run), 0); }
  std::string folder, user, tools, view;
  ProgramRun run;
};

// The residues (waters aside) gemmi reads in a PDB file: chain, number, name, atoms.
std::vector<std::string> Residues(const std::string &path) {
  std::string out;
  const std::string script =
      "import gemmi, sys\n"
      "st = gemmi.read_pdb(sys.argv[1])\n"
      "for ch in st[0]:\n"
      "  for r in ch:\n"
      "    if r.name != 'HOH':\n"
      "      print(ch.name, r.seqid.num, r.name, ' '.join(sorted(a.name for a in r)))\n";
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + path + "' 2>/dev/null", &out), 0) << out;
  std::vector<std::string> lines;
  std::istringstream s(out);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

bool Yellow(const unsigned char *p) { return p[0] == 255 && p[1] == 255 && p[2] == 0; }

// Yellow (distance-label) pixels inside the box around (x, y).
int YellowNear(const Image &image, int x, int y, int reach) {
  int n = 0;
  for (int v = std::max(0, y - reach); v < std::min(image.height, y + reach); v++)
    for (int h = std::max(0, x - reach); h < std::min(image.width, x + reach); h++) n += Yellow(image.At(h, v));
  return n;
}

TEST_F(ToolsOnX, TwoPickedAtomsGetADistanceLabelBetweenThemAndEscEndsThePick) {
  const Image toolsBefore = CaptureWindow(tools);
  Click(tools, kDistanceButtonH, kButtonV);
  const Image viewBefore = SettledView(view);
  std::vector<Spot> spots = AtomCandidates(viewBefore);
  ASSERT_FALSE(spots.empty()) << "nothing drawn in the 3D view";
  // A pick changes the prompt of the tool window; a miss only beeps.
  std::vector<Spot> picked;
  Image prompt = CaptureWindow(tools);
  for (const Spot &s : spots) {
    if (!picked.empty() && std::abs(s.x - picked[0].x) + std::abs(s.y - picked[0].y) < 20) continue;
    Click(view, s.x, s.y);
    Image now = CaptureWindow(tools);
    if (now.rgb == prompt.rgb) continue;
    picked.push_back(s);
    prompt = now;
    if (picked.size() == 2) break;
  }
  ASSERT_EQ(picked.size(), 2u) << "no two clicks on the drawn atoms were picked";
  // The label is drawn with the next redraw of the view, after the prompt.
  const Image viewAfter = SettledView(view);
  const int midX = (picked[0].x + picked[1].x) / 2, midY = (picked[0].y + picked[1].y) / 2;
  EXPECT_GT(YellowNear(viewAfter, midX, midY, 40), YellowNear(viewBefore, midX, midY, 40) + 10)
      << "no label drawn between the picked atoms";

  // Esc, with the pointer in the view, ends the pick: the tool window is as before the tool.
  KeysIn(view, 5, 5, "key Escape");
  WaitForProgramIdle();
  EXPECT_TRUE(CaptureWindow(tools).rgb == toolsBefore.rgb) << "the pick mode did not end";
  Quit();
}

// The mutation button, a drawn atom picked, VAL chosen in the pop-up (twenty
// equal rows, VAL the last).
void MutateAPickedResidueToValine(const std::string &tools, const std::string &view) {
  Click(tools, kMutationButtonH, kButtonV);
  std::string popup = PickForMutation(view);
  ASSERT_NE(popup, "") << "no click on the drawn atoms picked a residue";
  int width = 0, height = 0;
  WindowSize(popup, &width, &height);
  ASSERT_GT(height, 100);
  Click(popup, width / 2, height - height / 40 - 3);
}

TEST_F(ToolsOnX, AResidueMutatedToValineWithStepsThroughItsRotamersIsSavedAsValine) {
  ASSERT_NO_FATAL_FAILURE(MutateAPickedResidueToValine(tools, view));
  for (int h : {kRotamerUpH, kRotamerUpH, kRotamerDownH, kRotamerUpH}) Click(tools, h, kRotamerArrowV);

  AcceptAndSaveAsMutated(tools);
  Quit();

  const std::vector<std::string> before = Residues(folder + "/1ubq.pdb"), after = Residues(folder + "/mutated.pdb");
  ASSERT_EQ(after.size(), before.size());
  int changed = 0;
  for (size_t i = 0; i < before.size(); i++) {
    if (after[i] == before[i]) continue;
    changed++;
    EXPECT_NE(after[i].find(" VAL C CA CB CG1 CG2 N O"), std::string::npos) << before[i] << " -> " << after[i];
  }
  EXPECT_EQ(changed, 1);
}

// File > Open Electron Density Map > CCP4, and the first row of the chooser.
constexpr short kOpenMapItem = 9, kCcp4Item = 2;
constexpr int kFirstRowH = 60, kFirstRowV = 61;
constexpr int kIsoleucineRow = 9;  // rows in residue-table order: A R N D C Q E G H I ...

// Ile 3 of ubiquitin alone, with the density of the whole protein computed by
// gemmi at 2 A: mutating it to isoleucine places the rotamer the density
// shows, within 1 A r.m.s. of the model's side chain (the contact score
// alone, with no neighbours, chooses one 2.2 A away).
TEST(ToolsWithMapOnX, AMutationWithADensityMapShownTakesTheDensitysRotamer) {
  const std::string folder = ScratchFolder("tools_map_gui"), work = ScratchFolder("tools_map_gui_files"),
                    user = ScratchFolder("tools_map_gui_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream out(folder + "/ile3.pdb");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ATOM  ", 0) == 0 && line.substr(17, 3) == "ILE" && line.substr(22, 4) == "   3") out << line << "\n";
    out << "END\n";
  }
  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/building/density_map.py '" +
                              FixturePath("1ubq.pdb") + "' '" + work + "/ubq2.ccp4'",
                          &out))
      << out;
  InitDefaults();
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/ile3.pdb"}, work);
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  WaitForProgramIdle();
  DismissSplash();
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "the 3D view did not appear";

  ChooseSubMenuItem(kFileMenu, kOpenMapItem, kOpenEdmMenu, kCcp4Item);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  WaitForProgramIdle();  // the chooser takes clicks once it has drawn its list
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_NE(FindWindowNamed("Electron Density Map Parameters"), "") << "no map parameters dialog";
  KeysIn(FindWindowNamed("Electron Density Map Parameters"), 20, 20, "key Return");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown("Electron Density Map Parameters"); }, 120))
      << "the map parameters dialog stayed";
  WaitForProgramIdle();  // the map read and contoured

  Click(tools, kMutationButtonH, kButtonV);
  std::string popup = PickForMutation(view);
  ASSERT_NE(popup, "") << "no click on the drawn atoms picked the residue";
  int width = 0, height = 0;
  WindowSize(popup, &width, &height);
  ASSERT_GT(height, 100);
  Click(popup, width / 2, (2 * kIsoleucineRow + 1) * height / 40);
  AcceptAndSaveAsMutated(tools);
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  // Side-chain r.m.s. deviation.
  const std::string script =
      "import gemmi, sys, math\n"
      "a = gemmi.read_pdb(sys.argv[1])[0][0][0]; b = gemmi.read_pdb(sys.argv[2])[0][0][0]\n"
      "def rms(names):\n"
      "  return math.sqrt(sum(a[n][0].pos.dist(b[n][0].pos) ** 2 for n in names) / len(names))\n"
      "print(b.name, rms(['CB','CG1','CG2','CD1']))\n";
  out.clear();
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + folder + "/ile3.pdb' '" + folder +
                              "/mutated.pdb' 2>&1",
                          &out))
      << out;
  std::istringstream result(out);
  std::string name;
  double rms = 99;
  result >> name >> rms;
  EXPECT_EQ("ILE", name) << out;
  EXPECT_LE(rms, 1.0) << out;
}

}  // namespace

namespace {

// The text of the tool window's message line (left of the rotamer arrows):
// its red pixels, row by row.
std::vector<bool> MessageText(const Image &tools) {
  std::vector<bool> red;
  for (int y = 39; y < 51 && y < tools.height; y++)
    for (int x = 223; x < 365 && x < tools.width; x++) {
      const unsigned char *p = tools.At(x, y);
      red.push_back(p[0] > 150 && p[1] < 100 && p[2] < 100);
    }
  return red;
}

int Count(const std::vector<bool> &v) { return int(std::count(v.begin(), v.end(), true)); }

}  // namespace

// The rotamer line ("rotamer n/m  score: ...") shows as soon as the type is
// chosen, not only after an arrow: one step up and one down come back to
// the same rotamer and the same line.
TEST_F(ToolsOnX, TheRotamerLineShowsAsSoonAsTheTypeIsChosen) {
  ASSERT_NO_FATAL_FAILURE(MutateAPickedResidueToValine(tools, view));
  std::vector<bool> chosen;
  for (int i = 0; i < 50 && Count(chosen) == 0; i++) {
    if (i) usleep(200000);
    chosen = MessageText(CaptureWindow(tools));
  }
  EXPECT_GT(Count(chosen), 30) << "the message line stayed empty after the choice";
  Click(tools, kRotamerUpH, kRotamerArrowV);
  EXPECT_NE(MessageText(CaptureWindow(tools)), chosen) << "the next rotamer's line";
  Click(tools, kRotamerDownH, kRotamerArrowV);
  EXPECT_EQ(MessageText(CaptureWindow(tools)), chosen) << "back on the chosen rotamer";
}
