// The electrostatic potential in the real program on the X display: Tools >
// Compute Molecular Surface, then Tools > Compute Electrostatic Potential
// answered with OK in its preferences recolours the surface from the
// potential (red negative, blue positive) and keeps a map.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"

namespace {

constexpr short kComputeSurfaceItem = 2, kComputePotentialItem = 3, kQuitItem = 19;

// Pixels strongly red and strongly blue.
void CountRedBlue(const WindowImage &image, int *red, int *blue) {
  *red = *blue = 0;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) {
      const unsigned char *p = image.At(x, y);
      *red += p[0] > 150 && p[1] < p[0] / 2 && p[2] < p[0] / 2;
      *blue += p[2] > 150 && p[0] < p[2] / 2 && p[1] < p[2] / 2;
    }
}

TEST(ElectrostaticsOnX, PotentialRecoloursTheSurface) {
  const std::string user = ScratchFolder("electrostatics_gui_user"), models = ScratchFolder("electrostatics_gui_model");
  Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + models + "/1ubq.pdb'");
  ProgramRun run = StartCelvane(user, {models + "/1ubq.pdb"});
  ASSERT_NE(FindWindowNamed("Celvane"), "");
  WaitForProgramIdle();
  DismissSplash();
  ASSERT_TRUE(CloseLoadLogWindow());
  const std::string view = GraphicWindow();
  ASSERT_NE(view, "");
  ChooseMenuItem(kToolsMenu, kComputeSurfaceItem);
  const WindowImage surface = SettledView(view);
  int redBefore, blueBefore;
  CountRedBlue(surface, &redBefore, &blueBefore);

  ChooseMenuItem(kToolsMenu, kComputePotentialItem);
  const std::string preferences = FindWindowNamed("Electrostatic Potential");
  ASSERT_NE(preferences, "") << "no Electrostatic Potential preferences";
  KeysIn(preferences, 20, 20, "key Return");  // OK
  const WindowImage coloured = SettledView(view);
  if (const char *keep = getenv("CELVANE_KEEP_PICTURE")) {
    Shell(std::string("import -window root '") + keep + "'");
  }
  int red, blue;
  CountRedBlue(coloured, &red, &blue);
  // Ubiquitin has both acidic and basic patches: both colours spread.
  EXPECT_GT(red, redBefore + 2000) << red << " " << redBefore;
  EXPECT_GT(blue, blueBefore + 2000) << blue << " " << blueBefore;

  // A kept map may ask before quitting: a window the quit brought up.
  const std::string before = Shell("xdotool search --onlyvisible --classname '^window$'");
  ChooseMenuItem(kFileMenu, kQuitItem);
  WaitForProgramIdle();
  std::istringstream shown(Shell("xdotool search --onlyvisible --classname '^window$'"));
  for (std::string id; std::getline(shown, id);)
    if (!id.empty() && before.find(id) == std::string::npos) KeysIn(id, 20, 20, "key Return");
  EXPECT_EQ(WaitForExit(run, 30), 0);
}

}  // namespace
