// The 3D window's place and size on the screen, frame and all: kept inside
// the part of the screen a desktop leaves to windows, its title bar below
// the menu bar and, while linked, clear of the tool window; fitted from the
// size the user gave, which stays as it was, so the view grows back when
// room returns.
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
                  viewHeight, graphicFrameWidths, graphicFrameRead, graphicWorkArea, graphicWindowShown);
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
  // The frame around the 3D window's content as it is shown.
  static Rect Frame(const Desktop &d) {
    const Rect &c = graphicWindowShown;
    return Rect{short(c.top - d.frame.top), short(c.left - d.frame.left), short(c.bottom + d.frame.bottom),
                short(c.right + d.frame.right)};
  }
  static short ShownWidth() { return short(graphicWindowShown.right - graphicWindowShown.left); }
  static short ShownHeight() { return short(graphicWindowShown.bottom - graphicWindowShown.top); }

 private:
  std::tuple<WindowSlot, WindowSlot, uint8_t, int16_t, int16_t, int16_t, int16_t, Rect, bool, Rect, Rect> saved;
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
    EXPECT_EQ(ShownWidth(), d.width - 225) << "the width was cut though it fits";
    EXPECT_EQ(viewWidth, ShownWidth());
    EXPECT_EQ(viewHeight, ShownHeight());
    EXPECT_EQ(graphicWindowSlot.rect.bottom, d.height - 120) << "the size the user gave was forgotten";
  }
}

// The tool window taken far down and back: the linked view shrinks to the
// room below it, and grows back to the size it had when the room returns;
// off the right edge the same.  The size kept for the next start never
// changes.
TEST_F(GraphicWindowPlace, TheLinkedViewGrowsBackWhenRoomReturns) {
  for (const Desktop &d : kDesktops) {
    SCOPED_TRACE(d.name);
    Use(d);
    linkToolAndGraphicWindow = 1;
    graphicWindowSlot.rect = {0, 0, short(d.height - 300), short(d.width - 400)};
    FitGraphicWindowToScreen();
    const Rect before = graphicWindowShown;
    ASSERT_EQ(ShownHeight(), d.height - 300);
    for (const Point away : {Point{short(d.height - 300), 20}, Point{57, short(d.width - 300)}}) {
      toolbarSlot.savedTop = away.v;
      toolbarSlot.savedLeft = away.h;
      FitGraphicWindowToScreen();
      EXPECT_TRUE(ShownHeight() < d.height - 300 || ShownWidth() < d.width - 400) << "no room was lost";
      EXPECT_GE(ShownHeight(), 100);
      EXPECT_GE(ShownWidth(), 100);
      toolbarSlot.savedTop = 57;
      toolbarSlot.savedLeft = 20;
      FitGraphicWindowToScreen();
      EXPECT_EQ(graphicWindowShown.top, before.top);
      EXPECT_EQ(graphicWindowShown.left, before.left);
      EXPECT_EQ(ShownWidth(), d.width - 400) << "the view did not grow back";
      EXPECT_EQ(ShownHeight(), d.height - 300) << "the view did not grow back";
      EXPECT_EQ(viewHeight, d.height - 300);
      EXPECT_EQ(graphicWindowSlot.rect.right, d.width - 400);
      EXPECT_EQ(graphicWindowSlot.rect.bottom, d.height - 300);
    }
  }
}

// A work area the desktop states off the screen, or a pixel wide, leaves
// the view the screen; one inside it, however small, never a view smaller
// than 100 x 100.
TEST_F(GraphicWindowPlace, AHostileWorkAreaLeavesAUsableView) {
  const Desktop &d = kDesktops[0];
  const Rect areas[] = {{5000, 5000, 5200, 5200}, {0, 0, 1, 1}, {-300, -300, 10, 10}};
  for (const Rect &area : areas) {
    SCOPED_TRACE(testing::Message() << area.left << "," << area.top << " to " << area.right << "," << area.bottom);
    for (uint8_t linked : {0, 1}) {
      Use(d);
      graphicWorkArea = area;
      linkToolAndGraphicWindow = linked;
      graphicWindowSlot.savedTop = 300;
      graphicWindowSlot.savedLeft = 100;
      graphicWindowSlot.rect = {0, 0, 600, 800};
      FitGraphicWindowToScreen();
      EXPECT_GE(ShownWidth(), 100);
      EXPECT_GE(ShownHeight(), 100);
      EXPECT_GE(graphicWindowShown.left, 0);
      EXPECT_LE(graphicWindowShown.bottom, d.height);
      EXPECT_EQ(graphicWindowSlot.rect.right, 800) << "the size the user gave was changed";
      EXPECT_EQ(graphicWindowSlot.rect.bottom, 600) << "the size the user gave was changed";
    }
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
    EXPECT_EQ(graphicWindowShown.top, 300) << "a place that fits moved";
    EXPECT_EQ(graphicWindowShown.left, 100) << "a place that fits moved";
    EXPECT_EQ(ShownHeight(), 300) << "a size that fits changed";

    graphicWindowSlot.savedTop = 1500;
    graphicWindowSlot.savedLeft = 1900;
    graphicWindowSlot.rect = {0, 0, 300, 400};
    FitGraphicWindowToScreen();
    Rect f = Frame(d);
    EXPECT_LE(f.right, d.width);
    EXPECT_LE(f.bottom, d.height - d.panel);
    EXPECT_GE(ShownHeight(), 100) << "nothing left of the view";
    // The place and size stay the user's, to be saved as they were.
    EXPECT_EQ(graphicWindowSlot.savedTop, 1500);
    EXPECT_EQ(graphicWindowSlot.savedLeft, 1900);
    EXPECT_EQ(graphicWindowSlot.rect.bottom, 300);

    graphicWindowSlot.savedTop = -40;
    graphicWindowSlot.savedLeft = -60;
    FitGraphicWindowToScreen();
    f = Frame(d);
    EXPECT_GE(f.left, 0);
    EXPECT_GE(f.top, GetMBarHeight()) << "the title bar is under the menu bar";
  }
}

}  // namespace
