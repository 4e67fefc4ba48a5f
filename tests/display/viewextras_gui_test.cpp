// Dots, force arrows and a layer's axes in the real program on the X
// display, each turned on as a user does and compared with the same view
// without it: van der Waals dots from the Control Panel's dots column over
// a selection of every group (Display > Show Dots surface hides them), the
// arrows of Display > Show Forces after Tools > Compute Energy (Force
// Field), and the axes of the "axis" column of Layers Infos.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "model/settings.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/windowwatch.h"

namespace {

constexpr short kSelectAllItem = 2, kComputeEnergyItem = 6, kCloseItem = 11;
constexpr short kShowDotsItem = 10, kShowForcesItem = 11;
// The Control Panel's dots column title; the "axis" column of Layers Infos
// on the first layer's row.
constexpr int kDotsTitleH = 135, kDotsTitleV = 50;
constexpr int kAxisH = 160, kAxisV = 21;

// The pixels that differ between two pictures of the view, as (x, y, colour).
struct Pixel {
  int x, y;
  unsigned char r, g, b;
};

std::vector<Pixel> Changed(const WindowImage &was, const WindowImage &now) {
  std::vector<Pixel> out;
  if (was.width != now.width || was.height != now.height) return out;
  for (int y = 0; y < now.height; y++)
    for (int x = 0; x < now.width; x++) {
      const unsigned char *p = now.At(x, y);
      if (memcmp(p, was.At(x, y), 3) != 0) out.push_back({x, y, p[0], p[1], p[2]});
    }
  return out;
}

uint32_t Rgb(unsigned char r, unsigned char g, unsigned char b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

// The colours of a picture on at least `least` pixels each, the background
// (the most common) left out, with their counts.
std::map<uint32_t, int> Colours(const WindowImage &image, int least) {
  std::map<uint32_t, int> all, kept;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) all[Rgb(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2])]++;
  uint32_t background = 0;
  int most = 0;
  for (const auto &c : all)
    if (c.second > most) most = c.second, background = c.first;
  for (const auto &c : all)
    if (c.first != background && c.second >= least) kept.insert(c);
  return kept;
}

// The most common colours of pixels, for a failure's message.
std::string CommonColours(const std::vector<Pixel> &pixels) {
  std::map<uint32_t, int> counts;
  for (const Pixel &p : pixels) counts[Rgb(p.r, p.g, p.b)]++;
  std::vector<std::pair<int, uint32_t>> order;
  for (const auto &c : counts) order.push_back({c.second, c.first});
  std::sort(order.rbegin(), order.rend());
  std::string text;
  char one[40];
  for (size_t i = 0; i < order.size() && i < 8; i++) {
    snprintf(one, sizeof one, " %06x x%d", order[i].second, order[i].first);
    text += one;
  }
  return text;
}

template <typename Test>
int CountOf(const std::vector<Pixel> &pixels, Test test) {
  return int(std::count_if(pixels.begin(), pixels.end(), test));
}

// The real program on 1ubq (from the command line) with the windows a case
// needs open at start.
class ViewExtrasOnX : public testing::Test {
 protected:
  void Start(bool controlPanel, bool layersInfos) {
    folder = ScratchFolder("viewextras_gui");
    user = ScratchFolder("viewextras_gui_user");
    Shell("cp '" + FixturePath("1ubq.pdb") + "' '" + folder + "/1ubq.pdb'");
    InitDefaultsForThisDisplay();
    loadLogFlags &= ~1u;
    controlPanelWasOpen = controlPanel;
    layersInfoWasOpen = layersInfos;
    run = StartWithSettings(user, {folder + "/1ubq.pdb"}, folder);
    ASSERT_GT(run.pid, 0) << "the program did not start";
    view = GraphicWindow();
    ASSERT_NE(view, "") << "no 3D view";
  }
  void TearDown() override {
    if (run.pid > 0) WaitForExit(run, 0);
  }
  // The view's picture once it differs from was and has settled.
  WindowImage ChangedFrom(const WindowImage &was) {
    WaitForImage(view, [&](const WindowImage &i) { return i.rgb != was.rgb; }, 120);
    return SettledView(view);
  }
  std::string folder, user, view;
  ProgramRun run;
};

TEST_F(ViewExtrasOnX, DotsOfEverySelectedGroupInTheirElementsColours) {
  Start(true, false);
  const std::string panel = FindWindowNamed("Control Panel");
  ASSERT_NE(panel, "") << "no Control Panel";
  const WindowImage sticks = SettledView(view);
  ChooseMenuItem(kSelectMenu, kSelectAllItem);
  // The panel writes selected groups' names in red once the selection is made.
  const WindowImage rows = WaitForImage(panel, [](const WindowImage &i) {
    return CountColour(i, 0, 66, i.width, i.height, 255, 0, 0) > 20;
  }, 120);
  ASSERT_GT(CountColour(rows, 0, 66, rows.width, rows.height, 255, 0, 0), 20) << "Select > All selected nothing";
  const WindowImage selected = SettledView(view);
  ClickIn(panel, kDotsTitleH, kDotsTitleV);
  const WindowImage dotted = ChangedFrom(selected);
  const std::vector<Pixel> dots = Changed(selected, dotted);
  const ViewContent model = ReadViewContent(sticks);
  // Dots all over the model in the colours its atoms are drawn in (by
  // element), carbon's white the most common, and at least two others
  // (oxygen, nitrogen) plainly there.
  EXPECT_GT(int(dots.size()), model.pixels / 4) << "no dots were drawn";
  const std::map<uint32_t, int> atomColours = Colours(selected, 50);
  std::map<uint32_t, int> dotColours;
  for (const Pixel &p : dots) dotColours[Rgb(p.r, p.g, p.b)]++;
  int inAtomColours = 0, plainColours = 0;
  for (const auto &c : dotColours) {
    if (atomColours.count(c.first)) inAtomColours += c.second;
    plainColours += c.second > int(dots.size()) / 50;
  }
  EXPECT_GT(inAtomColours, int(dots.size()) * 9 / 10) << "dots in colours no atom has:" << CommonColours(dots);
  EXPECT_GE(plainColours, 3);
  EXPECT_GT(dotColours[Rgb(255, 255, 255)], int(dots.size()) / 3) << "carbon's dots are not white";

  // Display > Show Dots surface turns the layer's dots off: the view is
  // the selection's again.
  ChooseMenuItem(kDisplayMenu, kShowDotsItem);
  const WindowImage hidden = ChangedFrom(dotted);
  EXPECT_LT(int(Changed(selected, hidden).size()), int(dots.size()) / 100) << "the dots stayed";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST_F(ViewExtrasOnX, ForceArrowsAfterTheForceFieldEnergyInTheForcesColours) {
  Start(false, false);
  ChooseMenuItem(kToolsMenu, kComputeEnergyItem);
  const std::string terms = FindWindowNamed("Force Field Settings");
  ASSERT_NE(terms, "") << "no Force Field Settings dialog";
  ClickIn(terms, 150, 20);
  KeysIn(terms, 150, 20, "key Return");
  // The report opens in front: closed with File > Close.
  const std::string report = FindWindowNamed(user + "/1ubq.E1");
  ASSERT_NE(report, "") << "no energy report";
  ChooseMenuItem(kFileMenu, kCloseItem);
  ASSERT_TRUE(WaitUntil([&] { return Shell("xdotool search --onlyvisible --name '1ubq.E1$'").empty(); }, 120.0));
  const WindowImage computed = SettledView(view);

  ChooseMenuItem(kDisplayMenu, kShowForcesItem);
  const WindowImage arrows = ChangedFrom(computed);
  const std::vector<Pixel> drawn = Changed(computed, arrows);
  EXPECT_GT(int(drawn.size()), 1000) << "no force arrows were drawn";
  // The forces' colours run from blue through green to red and never mix
  // all three: no white, no grey (the colour table's nearest entries may
  // add a trace of the third).
  const int ramp = CountOf(drawn, [](const Pixel &p) { return std::min({p.r, p.g, p.b}) < 32 && std::max({p.r, p.g, p.b}) > 128; });
  EXPECT_GT(ramp, int(drawn.size()) * 9 / 10) << "arrows in colours off the forces' ramp:" << CommonColours(drawn);

  ChooseMenuItem(kDisplayMenu, kShowForcesItem);
  const WindowImage hidden = ChangedFrom(arrows);
  EXPECT_LT(int(Changed(computed, hidden).size()), int(drawn.size()) / 100) << "the arrows stayed";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST_F(ViewExtrasOnX, TheLayersAxesFromTheMiddleOfTheViewRedRightGreenUp) {
  Start(false, true);
  const std::string infos = FindWindowNamed("Layers Infos");
  ASSERT_NE(infos, "") << "no Layers Infos";
  const WindowImage plain = SettledView(view);
  ClickIn(infos, kAxisH, kAxisV);
  const WindowImage axes = ChangedFrom(plain);
  const std::vector<Pixel> drawn = Changed(plain, axes);
  // The view looks at the origin from +z with y up: x runs right from the
  // middle of the window, y up, z towards the eye.
  const int midX = axes.width / 2, midY = axes.height / 2;
  auto red = [](const Pixel &p) { return p.r > 100 && p.g < p.r / 3 && p.b < p.r / 3; };
  auto green = [](const Pixel &p) { return p.g > 100 && p.r < p.g / 3 && p.b < p.g / 3; };
  const int reds = CountOf(drawn, red), greens = CountOf(drawn, green);
  EXPECT_GT(reds, 8) << "no x axis:" << CommonColours(drawn);
  EXPECT_GT(greens, 8) << "no y axis";
  EXPECT_EQ(CountOf(drawn, [&](const Pixel &p) { return red(p) && (p.x < midX - 3 || std::abs(p.y - midY) > 3); }),
            0)
      << "the x axis is not to the right of the middle";
  EXPECT_EQ(
      CountOf(drawn, [&](const Pixel &p) { return green(p) && (p.y > midY + 3 || std::abs(p.x - midX) > 3); }), 0)
      << "the y axis is not above the middle";

  ClickIn(infos, kAxisH, kAxisV);
  const WindowImage hidden = ChangedFrom(axes);
  const std::vector<Pixel> left = Changed(plain, hidden);
  EXPECT_EQ(CountOf(left, [&](const Pixel &p) { return red(p) || green(p); }), 0) << "the axes stayed";
  EXPECT_LT(int(left.size()), reds + greens) << CommonColours(left);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
