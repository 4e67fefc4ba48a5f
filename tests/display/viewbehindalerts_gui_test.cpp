// The 3D view behind the program's alerts, in the real program on the X
// display (1ubq from the command line): while the mutation's Accept/Discard,
// "Save changes?", Apply Transformation's "Nothing has been selected" and the
// surface command's Poisson-Boltzmann notice are up, the view shows the
// scene as it stands once the alert is answered (outside the alert itself),
// with the molecule in it: not an empty view, not the layer moved to its
// file's frame, not a grey hole where a progress window was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/mutationpopup.h"
#include "support/windowwatch.h"

namespace {

constexpr short kComputeSurfaceItem = 2, kApplyTransformationItem = 18, kQuitItem = 19;
constexpr int kMutationButtonH = 382, kButtonV = 20;  // in the tool window

std::set<std::string> ShownWindows() {
  std::set<std::string> ids;
  std::istringstream in(Shell("xdotool search --onlyvisible --classname '.'"));
  for (std::string id; in >> id;) ids.insert(id);
  return ids;
}

// The window that came up since before ("" when none did within two minutes).
std::string NewWindow(const std::set<std::string> &before) {
  std::string shown;
  WaitUntil([&] {
    for (const std::string &id : ShownWindows())
      if (!before.count(id)) shown = id;
    return !shown.empty();
  }, 120);
  return shown;
}

// The view with the rectangle of the window over it left out (painted black
// in both pictures a case compares).
WindowImage Outside(WindowImage image, const std::string &view, const WindowPlace &o) {
  const WindowPlace v = PlaceOf(view);
  for (int y = std::max(0, o.y - v.y); y < std::min(image.height, o.y + o.height - v.y); y++)
    for (int x = std::max(0, o.x - v.x); x < std::min(image.width, o.x + o.width - v.x); x++)
      std::fill_n(&image.rgb[size_t(3 * (y * image.width + x))], 3, 0);
  return image;
}

// Pixels that differ between two pictures of the same size.
int Differing(const WindowImage &a, const WindowImage &b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) n++;
  return n;
}

class ViewBehindAlertsOnX : public testing::Test {
 protected:
  // The program on 1ubq with the settings as they stand, the splash gone.
  void Start() {
    folder = ScratchFolder("viewbehindalerts_gui");
    user = ScratchFolder("viewbehindalerts_gui_user");
    Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + folder + "/1ubq.pdb'");
    run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
    ASSERT_GT(run.pid, 0) << "the program did not start";
    tools = FindWindowNamed("Celvane");
    view = GraphicWindow();
    ASSERT_NE(view, "") << "no 3D view";
    shown = ReadViewContent(SettledView(view));
    ASSERT_GT(shown.pixels, 5000) << "no molecule in the view";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  // Waits for the alert that the steps bring up, reads the view behind it,
  // answers it with keys and checks the view against the scene before the
  // steps and the one the answer leaves: it is one of them.
  void ExpectSceneBehindAlert(const char *what, const std::function<void()> &steps, const std::string &answer) {
    SCOPED_TRACE(what);
    const WindowImage earlier = SettledView(view);
    const std::set<std::string> before = ShownWindows();
    steps();
    const std::string alert = NewWindow(before);
    ASSERT_NE(alert, "") << "no alert came up";
    const WindowPlace place = PlaceOf(alert);
    const WindowImage behind = Outside(SettledView(view), view, place);
    KeysIn(alert, 20, 20, "key " + answer);
    ASSERT_TRUE(WaitUntil([&] { return !ShownWindows().count(alert); }, 120)) << "the alert stayed";
    const WindowImage after = Outside(SettledView(view), view, place);
    const ViewContent content = ReadViewContent(behind);
    EXPECT_GT(content.pixels, shown.pixels / 2) << "the view behind the alert lacks the molecule";
    EXPECT_GE(content.colours, 3);
    const int fromEarlier = Differing(behind, Outside(earlier, view, place)), fromAfter = Differing(behind, after);
    EXPECT_LT(std::min(fromEarlier, fromAfter), behind.width * behind.height / 200)
        << "the view behind the alert is neither the scene before it nor the one it leaves: " << fromEarlier
        << " and " << fromAfter << " pixels differ";
  }
  std::string folder, user, tools, view;
  ViewContent shown;
  ProgramRun run;
};

TEST_F(ViewBehindAlertsOnX, MutationSaveChangesAndNothingSelected) {
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  Start();
  ExpectSceneBehindAlert("Apply Transformation with nothing selected", [&] {
    const std::set<std::string> before = ShownWindows();
    ChooseMenuItem(kToolsMenu, kApplyTransformationItem);
    const std::string matrix = FindWindowNamed("Transformation Matrix");
    ASSERT_NE(matrix, "") << "no matrix dialog";
    KeysIn(matrix, 20, 20, "key Return");
    ASSERT_TRUE(WaitUntil([&] { return !ShownWindows().count(matrix); }, 120));
  }, "Return");

  // A residue mutated, then the mutation button again: Accept or Discard.
  ClickIn(tools, kMutationButtonH, kButtonV);
  const std::string popup = ClickAtomsUntilMutationPopup(view, SettledView(view));
  ASSERT_NE(popup, "") << "no click on the drawn model picked a residue";
  ASSERT_TRUE(ChooseMutationRow(popup, 19)) << "the pop-up stayed";
  ExpectSceneBehindAlert("Accept or Discard", [&] { ClickIn(tools, kMutationButtonH, kButtonV); }, "Return");

  // The accepted mutation is a change: Quit asks first; Esc cancels.
  ExpectSceneBehindAlert("Save changes?", [&] { ChooseMenuItem(kFileMenu, kQuitItem); }, "Escape");
}

TEST_F(ViewBehindAlertsOnX, ThePoissonBoltzmannNoticeOfTheSurfaceCommand) {
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  surfaceColourMode = 2;    // by potential
  electrostaticMethod = 1;  // Poisson-Boltzmann, which the command replaces
  Start();
  ExpectSceneBehindAlert("the surface's Poisson-Boltzmann notice",
                         [&] { ChooseMenuItem(kToolsMenu, kComputeSurfaceItem); }, "Return");
}

// The program's message alert (396 x 193) when one is shown ("" when none).
std::string MessageAlert() {
  for (const std::string &id : ShownWindows())
    if (Shell("xdotool getwindowgeometry " + id).find("396x193") != std::string::npos) return id;
  return "";
}

// A later file named on the command line that cannot be opened: its alert
// comes over the view with the earlier file's molecule drawn, not over a
// view that was opened but never drawn.
TEST(ViewBehindStartUpAlertOnX, AFileThatCannotBeOpened) {
  InitDefaultsForThisDisplay();
  loadLogFlags &= ~1u;
  const std::string folder = ScratchFolder("viewbehindalerts_gui_start"),
                    user = ScratchFolder("viewbehindalerts_gui_start_user");
  Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + folder + "/1ubq.pdb'");
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb", folder + "/missing.pdb"}, folder);
  ASSERT_GT(run.pid, 0);
  // The splash waits for a click wherever it comes; the alert is the one
  // about the missing file.
  std::string alert;
  WaitUntil([&] {
    if (SplashShown()) ClickSplashAway();
    alert = MessageAlert();
    return !alert.empty();
  }, 120);
  ASSERT_NE(alert, "") << "no alert about the missing file";
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "") << "no 3D view";
  const ViewContent content = ReadViewContent(Outside(SettledView(view), view, PlaceOf(alert)));
  EXPECT_GT(content.pixels, 5000) << "the view behind the alert lacks the molecule";
  EXPECT_GE(content.colours, 3);
  ASSERT_TRUE(AnswerAlert());
  WaitForExit(run, 0);
}

}  // namespace
