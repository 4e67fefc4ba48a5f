// The Control Panel and the Layers Infos window in the real program on the X
// display, driven with xdotool as a user does: a drag down the "show" column
// past the bottom of the panel, a click on a layer's name that makes it
// the layer Tools > Improve Fit... works on, and the layer pop-up opened by
// a click.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry WindowGeometry(const std::string &window) {
  Geometry g;
  std::istringstream lines(Shell("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) g.x = atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) g.y = atoi(line.c_str() + 2);
    if (line.rfind("WIDTH=", 0) == 0) g.width = atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) g.height = atoi(line.c_str() + 7);
  }
  return g;
}

// The display bits of every group, in order, from a saved file's QORTAf records.
std::vector<int> DisplayBits(const std::string &path) {
  std::vector<int> bits;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("QORTAf", 0) != 0) continue;
    std::istringstream values(line.substr(6));
    for (int v; values >> v;) bits.push_back(v);
  }
  return bits;
}

// Saves the current layer through Save > Layer... under name in the
// chooser's folder (the layer's own).
void SaveCurrentLayerAs(const std::string &name) {
  ChooseSubMenuItem(kFileMenu, 16, kSaveMenu, 1);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser(name)) << "no Save chooser";
  WaitForProgramIdle();
}

class PanelOnX : public testing::Test {
 protected:
  // Starts the program on the fixtures (copied into a folder of their own)
  // with the preferences a case needs: no note about the load's log, the
  // view's coordinates written as they are, Layers Infos reopened on load.
  void Start(const std::vector<std::string> &files) {
    user = ScratchFolder("panel_gui_user");
    std::vector<std::string> args;
    for (const std::string &f : files) args.push_back(folder + "/" + f);
    InitDefaults();
    loadLogFlags &= ~1u;
    saveInOriginalOrientation = 0;
    layersInfoWasOpen = 1;
    controlPanelWasOpen = 1;
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    run = StartCelvane(user, args, folder);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
    WaitForProgramIdle();
    DismissSplash();
    view = GraphicWindow();
    ASSERT_NE(view, "") << "the 3D view did not appear";
  }
  void CopyFixture(const std::string &name) {
    std::ifstream in(FixturePath(name));
    std::ofstream(folder + "/" + name) << in.rdbuf();
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  // Drawn pixels of the view left of x (the panel may cover its right part).
  int DrawnPixels(const WindowImage &image, int right) {
    if (image.width == 0) return 0;
    const unsigned char *bg = image.At(2, 2);
    int n = 0;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < std::min(right, image.width); x++) {
        const unsigned char *p = image.At(x, y);
        n += p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2];
      }
    return n;
  }
  std::string folder, user, view;
  ProgramRun run;
};

TEST_F(PanelOnX, ADragDownTheShowColumnHidesEveryPassedGroupIncludingScrolledRows) {
  folder = ScratchFolder("panel_gui");
  CopyFixture("1hpv.pdb");
  Start({"1hpv.pdb"});
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "the Control Panel did not open after the load";
  const Geometry p = WindowGeometry(panel), v = WindowGeometry(view);
  const int visibleRows = (p.height - 78) / 12 + 1;
  const int uncovered = p.x > v.x ? p.x - v.x : v.width;
  const int before = DrawnPixels(SettledView(view), uncovered);
  ASSERT_GT(before, 1000) << "nothing drawn in the 3D view";

  // From the first row's "show" mark down past the bottom edge, held there
  // until the panel has scrolled (its scroll bar, right of the rows, shows
  // another place), then back up a little before the release.
  PressIn(panel, 75, 75);
  MoveHeldIn(panel, 75, p.height / 2);
  const WindowImage unscrolled = CaptureWindow(panel);
  auto scrollBar = [](const WindowImage &i) {
    std::vector<unsigned char> strip;
    for (int y = 68; y < i.height; y++)
      for (int x = 178; x < i.width; x++) strip.insert(strip.end(), i.At(x, y), i.At(x, y) + 3);
    return strip;
  };
  MoveHeldIn(panel, 75, p.height - 4);
  EXPECT_TRUE(WaitUntil([&] { return scrollBar(CaptureWindow(panel)) != scrollBar(unscrolled); }, 120.0))
      << "the panel did not scroll while the button was held below it";
  MoveHeldIn(panel, 75, p.height - 40);
  ReleaseIn(panel, 75, p.height - 40);

  const int after = DrawnPixels(SettledView(view), uncovered);
  EXPECT_LT(after, before * 3 / 4) << "the view still shows the hidden groups";

  SaveCurrentLayerAs("dragged.pdb");
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  const std::vector<int> bits = DisplayBits(folder + "/dragged.pdb");
  ASSERT_GT(int(bits.size()), visibleRows + 10) << "no display records, or too few groups to scroll";
  // A run of hidden groups from the first, reaching past the rows the panel
  // showed at the start; everything after it is shown as before.
  size_t hidden = 0;
  while (hidden < bits.size() && !(bits[hidden] & 1)) hidden++;
  EXPECT_GT(int(hidden), visibleRows) << "the rows scrolled into view were not painted";
  for (size_t i = hidden; i < bits.size(); i++) EXPECT_TRUE(bits[i] & 1) << "group " << i << " hidden out of the run";
}

// The same paint as one flick that reaches the program all at once (a loaded
// machine, a far display): from the first row's "show" mark down over ten
// rows, pressed, moved and let go together, hides those eleven groups.
TEST_F(PanelOnX, AFlickDownTheShowColumnHidesEveryPassedGroup) {
  folder = ScratchFolder("panel_gui");
  CopyFixture("1hpv.pdb");
  Start({"1hpv.pdb"});
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "the Control Panel did not open after the load";
  ASSERT_GT(WindowGeometry(panel).height, 75 + 12 * 10 + 20) << "too few rows shown";
  FlickIn(run, panel, {{75, 75}, {75, 75 + 12 * 5}, {75, 75 + 12 * 10}});
  SaveCurrentLayerAs("flicked.pdb");
  EXPECT_EQ(QuitFromFileMenu(run), 0);
  const std::vector<int> bits = DisplayBits(folder + "/flicked.pdb");
  ASSERT_GT(bits.size(), 20u) << "no display records";
  // The groups hidden: the eleven passed over, and no other.
  std::vector<size_t> hidden, passed;
  for (size_t i = 0; i < bits.size(); i++)
    if (!(bits[i] & 1)) hidden.push_back(i);
  for (size_t i = 0; i <= 10; i++) passed.push_back(i);
  EXPECT_EQ(passed, hidden);
}

// CA positions a gemmi script reads from a file, as x y z lines.
std::vector<double> Alphas(const std::string &path) {
  std::string out;
  const std::string script =
      "import gemmi, sys\n"
      "st = gemmi.read_structure(sys.argv[1])\n"
      "for r in st[0][0]:\n"
      "  a = r.find_atom('CA', '*')\n"
      "  if a: print(a.pos.x, a.pos.y, a.pos.z)\n";
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + path + "' 2>&1", &out), 0) << out;
  std::vector<double> xyz;
  std::istringstream s(out);
  for (double d; s >> d;) xyz.push_back(d);
  return xyz;
}

double Rmsd(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); i++) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / double(a.size() / 3));
}

TEST_F(PanelOnX, ALayerNameClickedInLayersInfosIsTheLayerImproveFitFits) {
  folder = ScratchFolder("panel_gui");
  CopyFixture("1ubq.pdb");
  // A copy of ubiquitin turned 5 degrees about z through its centre and
  // moved 0.6 A along x: near enough for Improve Fit to start from.
  std::string out;
  const std::string script =
      "import gemmi, math, sys\n"
      "st = gemmi.read_structure(sys.argv[1])\n"
      "c, s = math.cos(math.radians(5)), math.sin(math.radians(5))\n"
      "m = st[0].calculate_center_of_mass()\n"
      "for r in st[0][0]:\n"
      "  for a in r:\n"
      "    x, y = a.pos.x - m.x, a.pos.y - m.y\n"
      "    a.pos = gemmi.Position(c * x - s * y + m.x + 0.6, s * x + c * y + m.y, a.pos.z)\n"
      "st.write_pdb(sys.argv[2])\n";
  ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + folder + "/1ubq.pdb' '" + folder +
                           "/moved.pdb' 2>&1",
                       &out),
            0)
      << out;
  Start({"1ubq.pdb", "moved.pdb"});
  const std::string infos = FindWindowNamed("Layers Infos");
  ASSERT_NE(infos, "") << "Layers Infos did not open after the load";

  // The second row's name: layer 1 becomes current.
  ClickIn(infos, 40, 30);
  ChooseMenuItem(kToolsMenu, 11);
  WaitForProgramIdle();
  SaveCurrentLayerAs("fitted.pdb");
  // The first row's name, and the reference layer as the view holds it.
  ClickIn(infos, 40, 19);
  SaveCurrentLayerAs("reference.pdb");
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  const std::vector<double> fitted = Alphas(folder + "/fitted.pdb"), reference = Alphas(folder + "/reference.pdb");
  ASSERT_EQ(fitted.size(), 76u * 3) << "the moved layer was not saved";
  EXPECT_GT(Rmsd(Alphas(folder + "/moved.pdb"), Alphas(folder + "/1ubq.pdb")), 0.8);
  EXPECT_LT(Rmsd(fitted, reference), 0.1) << "the moved layer was not fitted onto the reference";
}

// With ubiquitin and IL-2 loaded and the first layer current, the panel's
// layer pop-up opened by a click on the layer's name stays open (the row
// the pointer goes to lights up): a click on IL-2's row makes it current;
// Esc, or a click off the list (on the first row's "show" mark), closes it
// with nothing chosen, and the mark stays; a press on the name dragged to
// IL-2's row makes it current at the release.  Which layer is current is
// what File > Save > Layer... saves.
TEST_F(PanelOnX, TheLayerPopUpOpenedByAClickStaysOpenUntilTheNextClick) {
  folder = ScratchFolder("panel_popup_gui");
  CopyFixture("1ubq.pdb");
  CopyFixture("il2.pdb");
  Start({"1ubq.pdb", "il2.pdb"});
  const std::string panel = FindWindowNamed("Control Panel"), infos = FindWindowNamed("Layers Infos");
  ASSERT_NE(panel, "") << "the Control Panel did not open after the load";
  ASSERT_NE(infos, "") << "Layers Infos did not open after the load";
  ClickIn(infos, 40, 19);
  SaveCurrentLayerAs("first.pdb");
  const size_t firstGroups = DisplayBits(folder + "/first.pdb").size();
  ASSERT_GT(firstGroups, 0u) << "the first layer was not saved";

  // The list opens over the name, a row of 12 pixels to each layer from 2
  // below the panel's top: the second layer's row is lit right of its name.
  const int nameH = 60, nameV = 8, secondV = 20;
  auto secondRowLit = [](const WindowImage &w) { return AllDark(w, 120, 16, 150, 24); };
  const struct {
    const char *name;
    bool clickOpens;  // the first step is a click on the name, which leaves the list open
    std::function<void()> then;
    bool secondChosen;
  } rows[] = {
      {"a click on the name, then on the second layer", true, [&] { ClickIn(panel, nameH, secondV); }, true},
      {"a click on the name, then Esc",
       true,
       [&] {
         KeysIn(panel, nameH, secondV, "key Escape");
         WaitForProgramIdle();
       },
       false},
      {"a click on the name, then a click off the list on a show mark", true, [&] { ClickIn(panel, 75, 75); },
       false},
      {"a press on the name dragged to the second layer", false,
       [&] {
         PressIn(panel, nameH, nameV);
         MoveHeldIn(panel, nameH, nameV + 6);
         ReleaseIn(panel, nameH, secondV);
       },
       true},
  };
  int saved = 0;
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    ClickIn(infos, 40, 19);
    if (row.clickOpens) {
      ASSERT_FALSE(secondRowLit(CaptureWindow(panel))) << "a row is lit before the click";
      ClickIn(panel, nameH, nameV);
      MoveHeldIn(panel, nameH, secondV);
      EXPECT_TRUE(WaitUntil([&] { return secondRowLit(CaptureWindow(panel)); }, 20.0))
          << "the list did not stay open after the click";
    }
    row.then();
    const std::string name = "current" + std::to_string(saved++) + ".pdb";
    SaveCurrentLayerAs(name);
    const std::vector<int> bits = DisplayBits(folder + "/" + name);
    ASSERT_FALSE(bits.empty()) << "the current layer was not saved";
    EXPECT_EQ(bits.size() != firstGroups, row.secondChosen) << "the current layer is not the one chosen";
    EXPECT_TRUE(bits[0] & 1) << "the click that closed the list hid the first group";
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
