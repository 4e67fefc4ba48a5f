// Tools > Calculate RMS Deviation… in the real program on the X display: two
// layers of ubiquitin, one moved, every group selected; OK in the RMS
// options shows the atom count and the RMS on the tool window's message line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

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

TEST(CompareToolsOnX, CalculateRMSDeviationShowsTheValueOnTheMessageLine) {
  const std::string folder = ScratchFolder("rms_gui"), user = ScratchFolder("rms_gui_user");
  std::ifstream in(FixturePath("1ubq.pdb"));
  std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  std::ofstream(folder + "/moved.pdb") << Shifted(FixturePath("1ubq.pdb"), 1.5);
  InitDefaults();
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb", folder + "/moved.pdb"}, folder);
  const std::string tools = FindWindowNamed("Celvane");
  ASSERT_NE(tools, "") << "the tool window did not appear";
  WaitForProgramIdle();
  DismissSplash();
  ASSERT_NE(GraphicWindow(), "");
  Shell("xdotool keydown shift");
  ChooseMenuItem(kSelectMenu, kSelectAll);
  Shell("xdotool keyup shift");
  WaitForProgramIdle();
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

}  // namespace
