// A density map opened from the File menu of the real program on the X
// display, as a user does it: File > Open Electron Density Map > CCP4, the
// file double-clicked in the chooser, the parameters dialog accepted; the
// contour lines appear in the 3D view around the model loaded from the
// command line, and File > Discard > Electron Density takes them away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

// File menu items and the sub-menu items chosen.
constexpr short kOpenMapItem = 9, kDiscardItem = 13;
constexpr short kCcp4Item = 2, kElectronDensityItem = 3;

// The first row of the open chooser's file list and the map dialog's "Display
// from Section" button (window coordinates).
constexpr int kFirstRowH = 60, kFirstRowV = 61;
constexpr int kFromSectionH = 100, kFromSectionV = 268;

void CopyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream(to, std::ios::binary) << in.rdbuf();
}

std::string WholeFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pixels of the view that pass the test.
template <typename Test>
int PixelsWhere(const WindowImage &image, Test test) {
  int n = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) n += test(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]);
  return n;
}

// The first contour level is drawn in dark red (half-intensity red by
// default); oxygen atoms are a full red.
int ContourPixels(const WindowImage &image) {
  return PixelsWhere(image, [](int r, int g, int b) { return r >= 96 && r <= 192 && g < 24 && b < 24; });
}

// Carbon atoms and their bonds are white.
int CarbonPixels(const WindowImage &image) {
  return PixelsWhere(image, [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; });
}

// The real program with 1ubq loaded from the command line, the splash and the
// load's log window closed; the chooser lists the run's folder, where the map
// alone is.  The 3D view's window into *view ("" when it did not appear).
ProgramRun StartWithModel(const std::string &tag, std::string *view, std::string *user) {
  *user = ScratchFolder(tag + "_user");
  const std::string work = ScratchFolder(tag + "_files");
  const std::string models = ScratchFolder(tag + "_model");
  CopyFile(FixturePath("maps/ubq.ccp4"), work + "/ubq.ccp4");
  CopyFile(FixturePath("1ubq.pdb"), models + "/1ubq.pdb");
  ProgramRun run = StartCelvane(*user, {models + "/1ubq.pdb"}, work);
  view->clear();
  if (FindWindowNamed("Celvane").empty()) return run;
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  if (!CloseLoadLogWindow()) return run;
  *view = GraphicWindow();
  return run;
}

TEST(MapMenuOnX, ACcp4MapOpenedFromTheFileMenuIsContouredAndDiscardRemovesIt) {
  std::string user, view;
  ProgramRun run = StartWithModel("mapmenu_gui", &view, &user);
  ASSERT_NE(view, "") << "the tool window, the window of the load's log or the 3D view did not appear";
  const WindowImage model = SettledView(view);
  ASSERT_FALSE(model.rgb.empty()) << "the 3D view could not be read";

  ChooseSubMenuItem(kFileMenu, kOpenMapItem, kOpenEdmMenu, kCcp4Item);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  // The map covers part of the model: it is shown whole, from its sections,
  // rather than around the centre atom.  Return (keys go to the window under
  // the pointer: there is no window manager) is OK.
  const std::string parameters = FindWindowNamed("Electron Density Map Parameters");
  ASSERT_NE(parameters, "") << "no map parameters dialog";
  ClickIn(parameters, kFromSectionH, kFromSectionV);
  KeysIn(parameters, kFromSectionH, kFromSectionV, "key Return");
  const WindowImage contoured = SettledView(view);
  EXPECT_EQ(ContourPixels(model), 0);
  EXPECT_GT(ContourPixels(contoured), 1000) << "no contour lines were drawn";

  ChooseSubMenuItem(kFileMenu, kDiscardItem, kDiscardMenu, kElectronDensityItem);
  const WindowImage discarded = SettledView(view);
  EXPECT_EQ(ContourPixels(discarded), 0) << "the contour lines stayed";
  // The model is drawn as before the map.
  EXPECT_GT(CarbonPixels(model), 10000);
  EXPECT_NEAR(CarbonPixels(discarded), CarbonPixels(model), CarbonPixels(model) / 50);

  ChooseMenuItem(kFileMenu, 19);
  EXPECT_EQ(WaitForExit(run, 30), 0);
  EXPECT_NE(WholeFile(user + "/recfiles.ini").find("ubq.ccp4"), std::string::npos) << "the map is not a recent file";
}

// Accepted as it opens, a map is shown around the centre, and before any
// centre is chosen that is the middle of the model: density shows at once.
TEST(MapMenuOnX, AMapAcceptedAsItOpensShowsDensityAtOnce) {
  std::string user, view;
  ProgramRun run = StartWithModel("mapmenu_gui_around", &view, &user);
  ASSERT_NE(view, "") << "the tool window, the window of the load's log or the 3D view did not appear";
  ChooseSubMenuItem(kFileMenu, kOpenMapItem, kOpenEdmMenu, kCcp4Item);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_NE(FindWindowNamed("Electron Density Map Parameters"), "") << "no map parameters dialog";
  KeysIn(FindWindowNamed("Electron Density Map Parameters"), 20, 20, "key Return");
  EXPECT_GT(ContourPixels(SettledView(view)), 1000) << "the new map shows nothing";
  ChooseMenuItem(kFileMenu, 19);
  EXPECT_EQ(WaitForExit(run, 30), 0);
}

}  // namespace
