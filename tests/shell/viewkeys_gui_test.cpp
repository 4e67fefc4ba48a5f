// Keys typed over the 3D view in the real program on the X display, driven
// with xdotool as a user does: Delete under a dialog, an alert's question or
// a chooser leaves the layer alone; Delete closes the current layer as File >
// Close does, the Control Panel and the current layer following; closing
// asks about edits and ends a mutation open on the layer; a key's Shift
// stays with the key, not with a later File menu choice; with no window
// manager, File > Close after a click on the view acts on the window X
// shows in front.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/mutationpopup.h"
#include "support/windowwatch.h"

namespace {

constexpr short kSurfacesPrefsItem = 14, kComputeSurfaceItem = 2, kApplyTransformationItem = 18;
constexpr short kSaveItem = 16, kSaveSurfaceItem = 6, kSaveSelectedItem = 3, kCloseItem = 11, kOpenItem = 1;
constexpr short kSelectAllItem = 2, kToolbarItem = 1, kLayersInfosItem = 4;
// The Surfaces dialog's "Filled Triangles" radio button (window coordinates).
constexpr int kFilledTrianglesH = 260, kFilledTrianglesV = 62;
// A point on the chooser's name field and on a dialog's empty margin.
constexpr int kChooserNameH = 200, kChooserNameV = 270;

// The pointer moved over the view beside the window in front, Delete pressed
// and released there, the pointer taken back to (h, v) of that window.
void DeleteOverViewBeside(const std::string &view, const std::string &front, int h, int v) {
  int x = 0, y = 0;
  ASSERT_TRUE(PointOnViewBeside(view, {front, FindWindowNamed("Celvane")}, &x, &y)) << "the dialog covers the view";
  WaitForProgramIdle();
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  ASSERT_TRUE(WaitUntil([&] { return PointerOn(view); }, 120.0)) << "the pointer did not reach the view";
  Shell("xdotool key Delete");
  WaitForProgramIdle();
  Shell("xdotool mousemove --window " + front + " " + std::to_string(h) + " " + std::to_string(v));
  ASSERT_TRUE(WaitUntil([&] { return PointerOn(front); }, 120.0)) << "the pointer did not reach the window in front";
}

bool FileHasData(const std::string &path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && s.st_size > 0;
}

// A run of the program on fixtures copied into a folder of its own, without
// the note about the load's log; changes makes the case's settings.
class ViewKeysOnX : public testing::Test {
 protected:
  // The fixtures, or the file that write makes in the folder, loaded.
  void Start(const std::vector<std::string> &fixtures, void (*changes)() = nullptr,
             void (*write)(const std::string &folder) = nullptr, const std::string &written = "") {
    folder = ScratchFolder("viewkeys_gui");
    user = ScratchFolder("viewkeys_gui_user");
    std::vector<std::string> args;
    for (const std::string &f : fixtures) {
      std::ifstream in(FixturePath(f));
      std::ofstream(folder + "/" + f) << in.rdbuf();
      args.push_back(folder + "/" + f);
    }
    if (write) {
      write(folder);
      args.push_back(folder + "/" + written);
    }
    InitDefaults();
    loadLogFlags &= ~1u;
    if (changes) changes();
    ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
    run = StartCelvane(user, args, folder);
    tools = FindWindowNamed("Celvane");
    ASSERT_NE(tools, "") << "the tool window did not appear";
    WaitForProgramIdle();
    DismissSplash();
    view = GraphicWindow();
    ASSERT_NE(view, "") << "the 3D view did not appear";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  std::string folder, user, tools, view;
  ProgramRun run;
};

// What is in front when Delete is pressed over the view.
enum class Front { kSurfacesDialog, kTransformationDialog, kSurfaceChooser };

class ViewKeysUnderDialog : public ViewKeysOnX, public testing::WithParamInterface<Front> {};

// Delete with the pointer over the view while Prefs > Surfaces..., Tools >
// Apply Transformation on Current Layer... or the chooser of File > Save >
// Surface waits: the layer stays, and the dialog does what it was asked.
TEST_P(ViewKeysUnderDialog, DeleteOverTheViewLeavesTheLayerToIt) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb"}));
  switch (GetParam()) {
    case Front::kSurfacesDialog: {
      // Filled Triangles, then OK: the choice reaches Default.prf.
      ChooseMenuItem(kPrefsMenu, kSurfacesPrefsItem);
      const std::string surfaces = FindWindowNamed("Surfaces Preferences");
      ASSERT_NE(surfaces, "") << "no Surfaces dialog";
      WaitForProgramIdle();
      ASSERT_NO_FATAL_FAILURE(DeleteOverViewBeside(view, surfaces, kFilledTrianglesH, kFilledTrianglesV));
      EXPECT_TRUE(WindowViewable(view)) << "Delete under the dialog closed the layer";
      Shell("xdotool click 1");
      WaitForProgramIdle();
      Shell("xdotool key Return");
      ASSERT_TRUE(WaitUntil([] { return !WindowShown("Surfaces Preferences"); }, 60.0)) << "the dialog stayed";
      WaitForProgramIdle();
      ASSERT_EQ(InitDefaults(), 1);
      ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
      EXPECT_EQ(surfaceDrawStyle, 2) << "the dialog's choice was not kept";
      break;
    }
    case Front::kTransformationDialog: {
      // Every group selected, a half turn about z typed in: the layer turns.
      ChooseMenuItem(kSelectMenu, kSelectAllItem);
      const WindowImage before = SettledView(view);
      ASSERT_GT(ReadViewContent(before).pixels, 1000);
      ChooseMenuItem(kToolsMenu, kApplyTransformationItem);
      const std::string matrix = FindWindowNamed("Transformation Matrix");
      ASSERT_NE(matrix, "") << "no transformation dialog";
      WaitForProgramIdle();
      ASSERT_NO_FATAL_FAILURE(DeleteOverViewBeside(view, matrix, 10, 10));
      EXPECT_TRUE(WindowViewable(view)) << "Delete under the dialog closed the layer";
      // -1 for x' = x (the field selected first) and for y' = y, four fields on.
      KeysIn(matrix, 10, 10, "type --delay 30 -- -1");
      KeysIn(matrix, 10, 10, "key --delay 100 Tab Tab Tab Tab");
      KeysIn(matrix, 10, 10, "type --delay 30 -- -1");
      KeysIn(matrix, 10, 10, "key Return");
      ASSERT_TRUE(WaitUntil([] { return !WindowShown("Transformation Matrix"); }, 60.0)) << "the dialog stayed";
      ASSERT_TRUE(WindowViewable(view)) << "no layer left to turn";
      EXPECT_GT(PixelsChanged(before, SettledView(view)), 1000) << "OK did not turn the layer";
      break;
    }
    case Front::kSurfaceChooser: {
      // The molecular surface saved under the name typed.
      ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
      WaitForProgramIdle();
      ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveSurfaceItem);
      const std::string chooser = FindWindowNamed("Save");
      ASSERT_NE(chooser, "") << "no chooser for the surface";
      WaitForProgramIdle();
      ASSERT_NO_FATAL_FAILURE(DeleteOverViewBeside(view, chooser, kChooserNameH, kChooserNameV));
      EXPECT_TRUE(WindowViewable(view)) << "Delete under the chooser closed the layer";
      KeysIn(chooser, kChooserNameH, kChooserNameV, "type --delay 30 kept.srf");
      KeysIn(chooser, kChooserNameH, kChooserNameV, "key Return");
      ASSERT_TRUE(WaitUntil([] { return !WindowShown("Save"); }, 60.0)) << "the chooser stayed";
      WaitForProgramIdle();
      EXPECT_TRUE(FileHasData(folder + "/kept.srf")) << "the chooser wrote no surface";
      break;
    }
  }
  EXPECT_TRUE(WindowViewable(view));
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Fronts, ViewKeysUnderDialog,
                         testing::Values(Front::kSurfacesDialog, Front::kTransformationDialog,
                                         Front::kSurfaceChooser),
                         [](const testing::TestParamInfo<Front> &info) {
                           switch (info.param) {
                             case Front::kSurfacesDialog: return "SurfacesPreferences";
                             case Front::kTransformationDialog: return "TransformationMatrix";
                             default: return "SurfaceChooser";
                           }
                         });

// The residues (chain, number, name) of a PDB file, waters aside, as gemmi reads them.
std::string ResiduesOf(const std::string &path) {
  return Shell("/usr/bin/python3 -c \"import gemmi, sys\n"
               "for ch in gemmi.read_pdb(sys.argv[1])[0]:\n"
               "  for r in ch:\n"
               "    if r.name != 'HOH': print(ch.name, r.seqid.num, r.name)\n\" '" +
               path + "' 2>&1");
}

void ControlPanelOpens() { controlPanelWasOpen = 1; }

// 1ubq and il2 loaded, il2 made current by Tab over the Control Panel, then
// Delete over the view: il2 goes as by File > Close, the panel shows 1ubq
// again and 1ubq is the current layer that Select > All and Save > Selected
// Residues Only... work on.
TEST_F(ViewKeysOnX, DeleteOverTheViewClosesTheCurrentLayerAsFileCloseDoes) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb", "il2.pdb"}, ControlPanelOpens));
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "the Control Panel did not open";
  Shell("xdotool mousemove --window " + view + " 20 20");
  WaitForProgramIdle();
  const WindowImage first = CaptureWindow(panel);
  KeysIn(panel, 60, 200, "key Tab");
  WaitForProgramIdle();
  Shell("xdotool mousemove --window " + view + " 20 20");
  WaitForProgramIdle();
  ASSERT_GT(PixelsChanged(first, CaptureWindow(panel)), 1000) << "Tab did not show il2 in the panel";

  KeysIn(view, 20, 20, "key Delete");
  WaitForProgramIdle();
  ASSERT_TRUE(WindowViewable(view)) << "Delete closed both layers";
  // All but the header's layer pop-up triangle, drawn only while two layers are loaded.
  EXPECT_LT(PixelsChanged(first, CaptureWindow(panel)), 40) << "the panel does not show 1ubq again";

  ChooseMenuItem(kSelectMenu, kSelectAllItem);
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveSelectedItem);
  ASSERT_TRUE(WaitUntil([] { return WindowShown("Save"); }, 30.0)) << "no current layer to save";
  const std::string chooser = FindWindowNamed("Save");
  WaitForProgramIdle();
  KeysIn(chooser, kChooserNameH, kChooserNameV, "type --delay 30 left.pdb");
  KeysIn(chooser, kChooserNameH, kChooserNameV, "key Return");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown("Save"); }, 60.0)) << "the chooser stayed";
  WaitForProgramIdle();
  ASSERT_TRUE(FileHasData(folder + "/left.pdb"));
  EXPECT_EQ(ResiduesOf(folder + "/left.pdb"), ResiduesOf(folder + "/1ubq.pdb"))
      << "Select > All and the save did not take 1ubq whole";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// Two layers loaded; each key with Shift, typed over the view, acts there
// and only there: the tool window brought forward, File > Open shows the
// chooser (not the Shift choice, "In Development"), and File > Close closes
// the current layer alone (not every layer); a second Close the last.
TEST_F(ViewKeysOnX, AShiftedKeyOverTheViewLeavesNoShiftToTheFileMenu) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb", "il2.pdb"}));
  auto keyThenToolWindow = [&](const std::string &key) {
    KeysIn(view, 20, 20, "key " + key);
    WaitForProgramIdle();
    ChooseMenuItem(kWindowMenu, kToolbarItem);
    WaitForProgramIdle();
  };
  for (const char *key : {"shift+Right", "plus", "shift+asterisk"}) {
    SCOPED_TRACE(key);
    keyThenToolWindow(key);
    ChooseMenuItem(kFileMenu, kOpenItem);
    ASSERT_TRUE(WaitUntil([] { return WindowShown("Open"); }, 30.0)) << "File > Open showed no chooser";
    const std::string chooser = FindWindowNamed("Open");
    WaitForProgramIdle();
    KeysIn(chooser, kChooserNameH, kChooserNameV, "key Escape");
    ASSERT_TRUE(WaitUntil([] { return !WindowShown("Open"); }, 30.0)) << "the chooser stayed";
    WaitForProgramIdle();
  }
  keyThenToolWindow("shift+Right");
  ChooseMenuItem(kFileMenu, kCloseItem);
  // Close holds the menu for 90 ticks: a press meanwhile would be lost.
  ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
  WaitForProgramIdle();
  ASSERT_TRUE(WindowViewable(view)) << "File > Close closed every layer";
  ChooseMenuItem(kFileMenu, kCloseItem);
  EXPECT_TRUE(WaitUntil([&] { return !WindowViewable(view); }, 30.0)) << "the first Close closed no layer";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// With no window manager, a click on the view where the Control Panel
// stands over it: File > Close then closes the window X shows in front of
// the other, the layer with its view or the panel, not one X shows behind.
TEST_F(ViewKeysOnX, AClickOnTheViewBehindThePanelLeavesFileCloseToTheWindowShownInFront) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb"}, ControlPanelOpens));
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "the Control Panel did not open";
  WaitForProgramIdle();
  ASSERT_EQ(FrontmostOf({view, panel}), panel) << "the Control Panel is not in front of the view";
  int x = 0, y = 0;
  ASSERT_TRUE(PointOnViewBeside(view, {tools, panel}, &x, &y)) << "the windows cover the view";
  const WindowPlace place = PlaceOf(view);
  ClickIn(view, x - place.x, y - place.y);
  WaitForProgramIdle();
  const bool viewInFront = FrontmostOf({view, panel}) == view;
  ChooseMenuItem(kFileMenu, kCloseItem);
  // Close holds the menu for 90 ticks: a press meanwhile would be lost.
  ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
  WaitForProgramIdle();
  if (viewInFront) {
    EXPECT_FALSE(WindowViewable(view)) << "File > Close left the layer, its view in front";
  } else {
    EXPECT_FALSE(WindowViewable(panel)) << "File > Close left the Control Panel X shows in front";
    EXPECT_TRUE(WindowViewable(view)) << "File > Close closed the layer, its view shown behind the Control Panel";
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The tool window's mutation button and the last of the pop-up's twenty
// rows (valine).
constexpr int kMutationToolH = 382, kToolButtonsV = 20, kValineRow = 19;

// A residue picked with the mutation button and made a valine: the mutation
// is open, its rotamer line shown and the button lit.
void OpenAMutation(const std::string &tools, const std::string &view) {
  ClickIn(tools, kMutationToolH, kToolButtonsV);
  WaitForProgramIdle();
  const std::string popup = ClickAtomsUntilMutationPopup(view, CaptureWindow(view));
  ASSERT_NE(popup, "") << "no click on the drawn atoms picked a residue";
  ASSERT_TRUE(ChooseMutationRow(popup, kValineRow)) << "the residue pop-up stayed";
  WaitForProgramIdle();
}

// Whether the "Save changes?" question came up; it is answered Don't Save.
bool SaveChangesAskedAndDeclined() {
  return WaitUntil([] { return AnswerDontSave(); }, 30.0);
}

// A mutation accepted (the layer is edited), then File > Close, which closes
// the front window: first the Layers Infos window, opened last, with no
// question (clicks in the tool window leave the layer windows in front);
// then, the tool window brought forward with Window > Toolbar, the layer,
// after the question.
TEST_F(ViewKeysOnX, FileCloseAsksBeforeAnEditedLayerGoes) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb"}, ControlPanelOpens));
  ASSERT_NE(FindWindowNamed("Control Panel"), "") << "the Control Panel did not open";
  ASSERT_NO_FATAL_FAILURE(OpenAMutation(tools, view));
  // The mutation button again asks Accept or Discard; Return accepts.
  ClickIn(tools, kMutationToolH, kToolButtonsV);
  ASSERT_TRUE(KeysInWindowOfSize("286x90", 60, 60, "key Return")) << "no Accept/Discard alert";
  WaitForProgramIdle();

  ChooseMenuItem(kWindowMenu, kLayersInfosItem);
  ASSERT_NE(FindWindowNamed("Layers Infos"), "") << "Window > Layer Infos showed nothing";
  ChooseMenuItem(kFileMenu, kCloseItem);
  ASSERT_TRUE(WaitUntil([] { return !WindowShown("Layers Infos"); }, 30.0)) << "the window in front stayed";
  EXPECT_FALSE(AnswerDontSave()) << "closing a window asked about the layer";
  EXPECT_TRUE(WindowViewable(view)) << "closing a window closed the layer";

  ChooseMenuItem(kWindowMenu, kToolbarItem);
  ChooseMenuItem(kFileMenu, kCloseItem);
  EXPECT_TRUE(SaveChangesAskedAndDeclined()) << "File > Close did not ask about the edit";
  ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(view); }, 30.0)) << "Don't Save did not close the layer";
  // Close waits 90 ticks before it lets the menu go: a press meanwhile would
  // be dropped with the events the prompt line's redraw discards.
  ASSERT_TRUE(WaitUntil([] { return !MenuTitleLit(kFileMenu); }, 30.0));
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// A mutation left open when Delete over the view closes the only layer:
// after Don't Save the tool window is as before the mutation, its button
// not lit and no rotamer line left.
TEST_F(ViewKeysOnX, ClosingTheLayerEndsTheMutationOpenOnIt) {
  ASSERT_NO_FATAL_FAILURE(Start({"1ubq.pdb"}));
  Shell("xdotool mousemove --window " + view + " 5 5");
  WaitForProgramIdle();
  const WindowImage before = CaptureWindow(tools);
  ASSERT_NO_FATAL_FAILURE(OpenAMutation(tools, view));
  ASSERT_GT(PixelsChanged(before, CaptureWindow(tools)), 50) << "no rotamer line or lit button";
  KeysIn(view, 5, 5, "key Delete");
  EXPECT_TRUE(SaveChangesAskedAndDeclined()) << "Delete did not ask about the mutation";
  ASSERT_TRUE(WaitUntil([&] { return !WindowViewable(view); }, 30.0)) << "Don't Save did not close the layer";
  WaitForProgramIdle();
  EXPECT_EQ(PixelsChanged(before, CaptureWindow(tools)), 0) << "the mutation still shows in the tool window";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The tool window's angle button; the pop-up's glycine row (residue-table
// order A R N D C Q E G ...).
constexpr int kAngleToolH = 191, kGlycineRow = 7;

bool LabelYellow(const unsigned char *p) { return p[0] == 255 && p[1] == 255 && p[2] == 0; }

int YellowPixels(const WindowImage &image) {
  int n = 0;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) n += LabelYellow(image.At(x, y));
  return n;
}

// Ile 3 of ubiquitin alone (copied into folder): every atom picked is its own.
void WriteIsoleucine3(const std::string &folder) {
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream out(folder + "/ile3.pdb");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ATOM  ", 0) == 0 && line.substr(17, 3) == "ILE" && line.substr(22, 4) == "   3") out << line << "\n";
  out << "END\n";
}

// An angle measured on three atoms of Ile 3, which a mutation then makes a
// glycine: the angle's label, measured on side-chain atoms that are gone, is
// no longer drawn.
TEST_F(ViewKeysOnX, AnAngleOnAReplacedSideChainGoesWithIt) {
  ASSERT_NO_FATAL_FAILURE(Start({}, nullptr, WriteIsoleucine3, "ile3.pdb"));
  ClickIn(tools, kAngleToolH, kToolButtonsV);
  WaitForProgramIdle();
  // Each pick changes the prompt; a miss only beeps.
  WindowImage prompt = CaptureWindow(tools);
  int picks = 0;
  std::vector<AtomSpot> picked;
  for (const AtomSpot &s : AtomCandidates(SettledView(view))) {
    bool near = false;
    for (const AtomSpot &p : picked) near |= std::abs(s.x - p.x) + std::abs(s.y - p.y) < 8;
    if (near) continue;
    ClickIn(view, s.x, s.y);
    WaitForProgramIdle();
    const WindowImage now = CaptureWindow(tools);
    if (now.rgb == prompt.rgb) continue;
    picked.push_back(s);
    prompt = now;
    if (++picks == 3) break;
  }
  ASSERT_EQ(picks, 3) << "no three clicks on the drawn atoms were picked";
  KeysIn(view, 5, 5, "key Escape");
  const int measured = YellowPixels(SettledView(view));
  ASSERT_GT(measured, 10) << "no angle label drawn";

  ClickIn(tools, kMutationToolH, kToolButtonsV);
  WaitForProgramIdle();
  const std::string popup = ClickAtomsUntilMutationPopup(view, CaptureWindow(view));
  ASSERT_NE(popup, "") << "no click picked the residue";
  ASSERT_TRUE(ChooseMutationRow(popup, kGlycineRow)) << "the residue pop-up stayed";
  WaitForProgramIdle();
  EXPECT_EQ(YellowPixels(SettledView(view)), 0) << "the angle is still drawn on the glycine";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
