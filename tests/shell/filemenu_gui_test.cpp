// The File and Save menus on a real X display (Xvfb): menus picked with the
// choices handed to the dispatcher as MenuSelect reports them, files chosen
// in the chooser with the mouse and keyboard through xdotool, as a user does.
// The menu bar holds the File and Save menus as the program numbers them.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include "support/guistart.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Events.h"
#include "Files.h"
#include "Menus.h"
#include "PortingKit.h"
#include "QuickdrawResources.h"
#include "StandardFile.h"
#include "TextUtils.h"
#include "Windows.h"
#include "model/frames.h"
#include "building/rotamers.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "resources/programresources.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/menucommands.h"
#include "support/run_command.h"
#include "support/userscript.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

bool StartProgram() {
  static const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
      {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize}};
  return StartToolboxOnX("filemenu_gui_test", files, 3);
}

// The steps that wait for the Save chooser and put the pointer on its name field.
std::string AtSaveName() {
  return AwaitWindow("chooser", {"Save chooser", "window", "Save", 400, 300}) +
         "; xdotool mousemove --window $chooser 200 270";
}

// The steps that wait for the question before a file is replaced and click Replace.
std::string ClickReplace() {
  return AwaitWindow("replace", {"question before a file is replaced", "window", "", 360, 0}) +
         "; xdotool mousemove --window $replace 218 86 click 1";
}

// Double click on row `row` of the open chooser's list.
std::string ChooseRow(int row) {
  return AwaitWindow("chooser", {"Open chooser", "window", "Open", 400, 300}) +
         "; xdotool mousemove --window $chooser 60 " + std::to_string(53 + 16 * row + 8) +
         " click --repeat 2 --delay 60 1";
}

// A menu choice as MenuSelect reports it, handed to the dispatcher.
void Choose(short menuId, short item) {
  currentEvent = EventRecord{};
  DoMenuCommand((int32_t(menuId) << 16) | item);
}

MenuHandle MakeMenu(short id, const char *title, int items) {
  Str255 t;
  CopyCStringToPascal(title, t);
  MenuHandle m = NewMenu(id, t);
  for (int i = 1; i <= items; i++) {
    char text[32];
    snprintf(text, sizeof text, "item %d", i);
    Str255 p;
    CopyCStringToPascal(text, p);
    AppendMenu(m, (ConstStr255Param) "\001x");
    SetMenuItemText(m, short(i), p);
  }
  return m;
}

std::vector<std::string> LayerNames() {
  std::vector<std::string> names;
  for (short l = 0; l <= lastLayerIndex; l++) names.push_back(layerTable[l].name);
  return names;
}

// Coordinates of the atoms of every layer, sorted.
std::vector<std::string> LayerAtoms() {
  std::vector<std::string> atoms;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) {
      const Group *G = layerTable[l].groups[g];
      const Point3D *p = GroupAtoms(G);
      for (int a = 0; a < G->atomCount; a++) {
        if (IsMissing(p[a])) continue;
        char line[64];
        snprintf(line, sizeof line, "%.3f %.3f %.3f", p[a].x, p[a].y, p[a].z);
        atoms.push_back(line);
      }
    }
  std::sort(atoms.begin(), atoms.end());
  return atoms;
}

// Coordinates of every atom gemmi reads in the files, sorted.
std::vector<std::string> GemmiAtoms(const std::vector<std::string> &files) {
  std::string out;
  std::string script =
      "import gemmi, sys\n"
      "for p in sys.argv[1:]:\n"
      "  st = gemmi.read_pdb(p)\n"
      "  for m in st:\n"
      "    for a in m.all():\n"
      "      print('%.3f %.3f %.3f' % (a.atom.pos.x, a.atom.pos.y, a.atom.pos.z))\n";
  std::string cmd = "/usr/bin/python3 -c \"" + script + "\"";
  for (const std::string &f : files) cmd += " '" + f + "'";
  EXPECT_EQ(RunCommand(cmd, &out), 0) << out;
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(out.substr(start, nl - start));
  std::sort(lines.begin(), lines.end());
  return lines;
}

class FileMenuOnX : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartProgram()) << "the Toolbox did not choose the X11 host";
    CloseAllLayers();
    InitSessionState();
    InitDefaults();
    // No log after each load: until text windows exist a note says where the
    // log is, and these steps do not click it away.
    loadLogFlags &= ~1u;
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    ResetHeadlessDialogs();
    for (RecentFile &r : recentFiles) r = RecentFile{};
    folder = ScratchFolder("filemenu-gui");
    std::string user = ScratchFolder("filemenu-gui-user");
    snprintf(userFolder, sizeof userFolder, "%s", user.c_str());
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    static bool rotamers = false;
    if (!rotamers) {
      MakeDataPath("_stuff_", "", "Rotolib.aa");
      rotamers = LoadRotamerLibrary() == 0;
    }
    std::string text = ReadWholeFile(FixturePath("1ubq.pdb"));
    for (const char *n : {"a", "b", "c"}) WriteWholeFile(folder + "/" + n + ".pdb", text);
    WriteWholeFile(folder + "/project.pdb", ReadWholeFile(FixturePath("3al1.pdb")));
    short vol;
    long dir;
    ASSERT_EQ(UnixFolderToIDs(folder.c_str(), &vol, &dir), noErr);
    LMSetSFSaveDisk(short(-vol));
    LMSetCurDirStore(dir);

    file = MakeMenu(kFileMenu, "File", 25);
    save = MakeMenu(kSaveMenu, "Save", 15);
    InsertMenu(file, 0);
    InsertMenu(save, 0);
    recentFilesMenu = file;
    DrawMenuBar();
    Rect r = {300, 40, 400, 300};
    toolbarSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\005Tools", true, 4, (WindowPtr)-1, true, 0);
    quitRequested = 0;
  }
  void TearDown() override {
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
    recentFilesMenu = nullptr;
    DeleteMenu(kFileMenu);
    DeleteMenu(kSaveMenu);
    DisposeMenu(file);
    DisposeMenu(save);
    DrawMenuBar();
    quitRequested = 0;
  }
  std::string Path(const char *name) const { return folder + "/" + name; }
  // The choosers leave the process in the scratch folder the next test
  // removes; a test that starts a process after them needs a folder.
  KeepWorkingFolder workingFolder;
  std::string folder;
  MenuHandle file = nullptr, save = nullptr;
};

// The chooser lists a.pdb, b.pdb, c.pdb, project.pdb in this order.
TEST_F(FileMenuOnX, OpenTwoFilesSaveAProjectOverAFileAndReopenIt) {
  for (int row : {0, 1}) {
    Later(ChooseRow(row));
    Choose(kFileMenu, 1);  // Open PDB File...
  }
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a", "b"}));

  // Save > Project... over project.pdb: name typed, then Replace.
  Later(AtSaveName() + " type --delay 30 project.pdb; xdotool key Return; " + ClickReplace());
  Choose(kSaveMenu, 2);
  // The file holds both layers' atoms, and nothing of 3AL1.  The first load
  // centred the view; the project is saved in the original orientation: the
  // atoms of the layers moved back into the first file's frame.
  ResetOrientation(referenceLayer, true);
  EXPECT_EQ(GemmiAtoms({Path("project.pdb")}), LayerAtoms());

  // Close All, then open the project: its two layers and nothing else.
  Choose(kFileMenu, 12);
  EXPECT_EQ(lastLayerIndex, -1);
  Later(ChooseRow(3));
  Choose(kFileMenu, 1);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a", "b"}));
  ResetOrientation(referenceLayer, true);
  EXPECT_EQ(GemmiAtoms({Path("project.pdb")}), LayerAtoms());
}

// Save > Project... offers the current layer's file, in its folder, not the
// file loaded last: Return and Replace save over it, and Yes to the question
// of the waters the layer left out of its file.
TEST_F(FileMenuOnX, SaveProjectOffersTheCurrentLayersFile) {
  std::string out;
  ASSERT_EQ(RunCommand("mkdir -p '" + folder + "/first'", &out), 0) << out;
  WriteWholeFile(Path("first/x.pdb"), ReadWholeFile(FixturePath("1ubq.pdb")));
  WriteWholeFile(Path("y.pdb"), ReadWholeFile(FixturePath("1ubq.pdb")));
  ASSERT_EQ(LoadForTest(Path("first/x.pdb")), 1);
  ASSERT_EQ(LoadForTest(Path("y.pdb")), 1);
  controlLayer = 0;
  const std::string lastLoaded = ReadWholeFile(Path("y.pdb"));
  // Yes is the No/Yes question's (ALRT 195) second button, at 228, 138 to 288, 158.
  Later(AtSaveName() + " key Return; " + ClickReplace() + "; " +
        AwaitWindow("question", {"question of the waters", "window", "", 374, 168}) +
        "; xdotool mousemove --window $question 258 148 click 1");
  Choose(kSaveMenu, 2);
  EXPECT_EQ(ReadWholeFile(Path("y.pdb")), lastLoaded) << "saved over the file loaded last";
  ResetOrientation(referenceLayer, true);
  EXPECT_EQ(GemmiAtoms({Path("first/x.pdb")}), LayerAtoms()) << "the project is not in the current layer's file";
}

TEST_F(FileMenuOnX, CloseTheMiddleLayerReopenARecentFileAndQuit) {
  for (const char *n : {"a", "b", "c"}) ASSERT_EQ(LoadForTest(Path((std::string(n) + ".pdb").c_str())), 1);
  controlLayer = 1;
  SelectWindow(toolbarSlot.window);
  Choose(kFileMenu, 11);  // Close
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a", "c"}));

  // Item 22 is the second most recent file: b.pdb.
  Str255 text;
  GetMenuItemText(file, 22, text);
  EXPECT_EQ(std::string((char *)text + 1, text[0]), Path("b.pdb"));
  Choose(kFileMenu, 22);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a", "c", "b"}));

  Choose(kFileMenu, 19);  // Quit
  EXPECT_EQ(quitRequested, 1);
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(toolbarSlot.window, nullptr);
}

}  // namespace
