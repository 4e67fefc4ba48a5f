// The 3D window's place and size on the screen, frame and all: kept inside
// the part of the screen a desktop leaves to windows, its title bar below
// the menu bar and, while linked, clear of the tool window.
#include <gtest/gtest.h>

#include <tuple>

#include "Menus.h"
#include "display/windowslot.h"
#include "model/settings.h"

namespace {

struct Desktop {
  const char *name;
  short width, height;
  Rect frame;      // the frame the window manager draws around the 3D window
  short panel;     // rows a task bar takes at the bottom
};

// What the cases change, put back after each.
auto State() {
  return std::tie(graphicWindowSlot, toolbarSlot, linkToolAndGraphicWindow, screenWidth, screenHeight, viewWidth,
                  viewHeight, graphicFrameWidths, graphicFrameRead, graphicWorkArea);
}

class GraphicWindowPlace : public ::testing::Test {
 protected:
  void SetUp() override { saved = State(); }
  void TearDown() override { State() = saved; }
  // The desktop's screen, frame and task bar; the tool window closed at its
  // place under the menu bar.
  void Use(const Desktop &d) {
    screenWidth = d.width;
    screenHeight = d.height;
    graphicFrameWidths = d.frame;
    graphicFrameRead = true;
    graphicWorkArea = Rect{0, 0, short(d.height - d.panel), d.width};
    toolbarSlot.window = nullptr;
    toolbarSlot.savedTop = 57;
    toolbarSlot.savedLeft = 20;
    toolbarSlot.rect = {0, 0, 55, 670};
  }
  // The frame around the 3D window's content as the slot gives it.
  static Rect Frame(const Desktop &d) {
    const WindowSlot &g = graphicWindowSlot;
    return Rect{short(g.savedTop - d.frame.top), short(g.savedLeft - d.frame.left),
                short(g.savedTop + g.rect.bottom + d.frame.bottom), short(g.savedLeft + g.rect.right + d.frame.right)};
  }

 private:
  std::tuple<WindowSlot, WindowSlot, uint8_t, int16_t, int16_t, int16_t, int16_t, Rect, bool, Rect> saved;
};

const Desktop kDesktops[] = {
    {"twm 1280x1024", 1280, 1024, {21, 2, 2, 2}, 0},  {"metacity 1280x1024", 1280, 1024, {37, 0, 0, 0}, 0},
    {"icewm 1280x1024", 1280, 1024, {24, 5, 5, 5}, 26}, {"twm 1024x768", 1024, 768, {21, 2, 2, 2}, 0},
    {"metacity 1024x768", 1024, 768, {37, 0, 0, 0}, 0},   {"icewm 1024x768", 1024, 768, {24, 5, 5, 5}, 26},
};

// The default size, linked under the tool window: the view shrinks to the
// height left below it, its width kept.
TEST_F(GraphicWindowPlace, TheLinkedViewFitsBelowTheToolWindowFrameAndAll) {
  for (const Desktop &d : kDesktops) {
    SCOPED_TRACE(d.name);
    Use(d);
    linkToolAndGraphicWindow = 1;
    graphicWindowSlot.rect = {0, 0, short(d.height - 120), short(d.width - 225)};
    FitGraphicWindowToScreen();
    const Rect f = Frame(d);
    EXPECT_GE(f.left, 0);
    EXPECT_LE(f.right, d.width);
    EXPECT_LE(f.bottom, d.height - d.panel) << "the frame runs off the screen or under the task bar";
    EXPECT_EQ(f.bottom, d.height - d.panel) << "the view does not reach down to the bottom";
    EXPECT_GE(f.top, toolbarSlot.savedTop + toolbarSlot.rect.bottom + d.frame.bottom)
        << "the frame covers the tool window";
    EXPECT_EQ(graphicWindowSlot.rect.right, d.width - 225) << "the width was cut though it fits";
    EXPECT_EQ(viewWidth, graphicWindowSlot.rect.right);
    EXPECT_EQ(viewHeight, graphicWindowSlot.rect.bottom);
  }
}

// A place the user gave is kept where it fits; one of a larger screen is
// brought back onto this one, the frame's title bar below the menu bar.
TEST_F(GraphicWindowPlace, AStoredPlaceOffTheScreenIsBroughtBack) {
  for (const Desktop &d : kDesktops) {
    SCOPED_TRACE(d.name);
    Use(d);
    linkToolAndGraphicWindow = 0;
    graphicWindowSlot.savedTop = 300;
    graphicWindowSlot.savedLeft = 100;
    graphicWindowSlot.rect = {0, 0, 300, 400};
    FitGraphicWindowToScreen();
    EXPECT_EQ(graphicWindowSlot.savedTop, 300) << "a place that fits moved";
    EXPECT_EQ(graphicWindowSlot.savedLeft, 100) << "a place that fits moved";
    EXPECT_EQ(graphicWindowSlot.rect.bottom, 300) << "a size that fits changed";

    graphicWindowSlot.savedTop = 1500;
    graphicWindowSlot.savedLeft = 1900;
    graphicWindowSlot.rect = {0, 0, 300, 400};
    FitGraphicWindowToScreen();
    Rect f = Frame(d);
    EXPECT_LE(f.right, d.width);
    EXPECT_LE(f.bottom, d.height - d.panel);
    EXPECT_GE(graphicWindowSlot.rect.bottom, 100) << "nothing left of the view";

    graphicWindowSlot.savedTop = -40;
    graphicWindowSlot.savedLeft = -60;
    FitGraphicWindowToScreen();
    f = Frame(d);
    EXPECT_GE(f.left, 0);
    EXPECT_GE(f.top, GetMBarHeight()) << "the title bar is under the menu bar";
  }
}

}  // namespace
