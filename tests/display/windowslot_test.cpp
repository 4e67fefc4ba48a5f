// The 3D window's place and size on the screen, frame and all: kept inside
// the part of the screen a desktop leaves to windows, its title bar below
// the menu bar and, while linked, clear of the tool window; where the
// screen cuts it, clear of the Control Panel too; fitted from the size the
// user gave, which stays as it was, so the view grows back when room
// returns.
#include <gtest/gtest.h>

#include <tuple>

#include "HeadlessTest.h"
#include "Menus.h"
#include "display/gldraw.h"
#include "display/glwindow.h"
#include "display/windowslot.h"
#include "model/session.h"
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
                  viewHeight, graphicFrameWidths, graphicFrameRead, graphicWorkArea, graphicWindowShown,
                  controlPanelContentShown, glWindowWidth, glWindowHeight, redrawFlags);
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
  std::tuple<WindowSlot, WindowSlot, uint8_t, int16_t, int16_t, int16_t, int16_t, Rect, bool, Rect, Rect,
             bool (*)(Rect *), int32_t, int32_t, uint32_t>
      saved;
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

// The Control Panel as the screen shows it to the fit (its content, global);
// shown false: closed.
struct PanelOnScreen {
  bool shown;
  Rect content;
};
PanelOnScreen panelOnScreen;
bool PanelContentForFit(Rect *content) {
  *content = panelOnScreen.content;
  return panelOnScreen.shown;
}

// A view the screen cuts (a larger screen's size on a smaller one) stops
// left of the Control Panel, as the default layout does; a size that fits
// stays as it is, over the panel too; the size the user gave is kept
// either way, and comes back whole on the larger screen.
TEST_F(GraphicWindowPlace, AViewTheScreenCutsIsFittedClearOfTheControlPanel) {
  const Desktop small = {"metacity 1366x768", 1366, 768, {37, 0, 0, 0}, 0};
  const Desktop large = {"metacity 1920x1080", 1920, 1080, {37, 0, 0, 0}, 0};
  const Desktop twm = {"twm 1366x768", 1366, 768, {21, 2, 2, 2}, 0};
  // The panel where this screen shows it: right of the default view.
  auto panelOf = [](const Desktop &d) { return Rect{50, short(d.width - 205), short(d.height - 20), short(d.width - 5)}; };
  const struct Case {
    const char *what;
    const Desktop &desk;
    uint8_t linked;
    short top, left, width, height;  // the user's (the slot's)
    bool panel;
    short shownWidth, shownHeight;   // 0: cut to the room below the tool window
  } cases[] = {
      {"a larger screen's default, linked", small, 1, 0, 20, 1695, 960, true, 1141, 0},
      {"the same under twm", twm, 1, 0, 20, 1695, 960, true, 1141, 0},
      {"a larger screen's default, the panel closed", small, 1, 0, 20, 1695, 960, false, 1346, 0},
      {"only the height cut: the width too", small, 1, 0, 20, 1300, 960, true, 1141, 0},
      {"on its own, cut both ways", small, 0, 300, 20, 1695, 960, true, 1161, 0},
      {"on its own over the panel, the size fits", small, 0, 300, 800, 500, 300, true, 500, 300},
      {"linked over the panel, the size fits", small, 1, 0, 20, 1300, 400, true, 1300, 400},
      {"the wanted size on the larger screen", large, 1, 0, 20, 1695, 700, true, 1695, 700},
  };
  controlPanelContentShown = PanelContentForFit;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.desk);
    linkToolAndGraphicWindow = c.linked;
    graphicWindowSlot.savedTop = c.top;
    graphicWindowSlot.savedLeft = c.left;
    graphicWindowSlot.rect = {0, 0, c.height, c.width};
    panelOnScreen = {c.panel, panelOf(c.desk)};
    FitGraphicWindowToScreen();
    EXPECT_EQ(ShownWidth(), c.shownWidth);
    if (c.shownHeight)
      EXPECT_EQ(ShownHeight(), c.shownHeight);
    else
      EXPECT_EQ(Frame(c.desk).bottom, c.desk.height) << "the cut view does not reach down to the bottom";
    EXPECT_EQ(viewWidth, ShownWidth());
    EXPECT_EQ(graphicWindowSlot.rect.right, c.width) << "the size the user gave was changed";
    EXPECT_EQ(graphicWindowSlot.rect.bottom, c.height) << "the size the user gave was changed";
    EXPECT_FALSE(ControlPanelMovedSinceFit()) << "the fit did not note the panel it kept clear of";
  }
  // The panel moving, closing or opening asks for a fit again.
  Use(small);
  panelOnScreen = {true, panelOf(small)};
  FitGraphicWindowToScreen();
  panelOnScreen.content.left -= 40;
  EXPECT_TRUE(ControlPanelMovedSinceFit());
  FitGraphicWindowToScreen();
  panelOnScreen.shown = false;
  EXPECT_TRUE(ControlPanelMovedSinceFit());
}

// The window manager's answer to a fit for the moment is no size of the
// user's: the linked view cut on a small screen keeps the size it was
// given, also when the manager names the size the window still has while
// the view is fitted again (clear of the Control Panel that opened), and
// the larger screen shows that size whole again; a size the program did
// not ask for (a resize of the user's) becomes the view's.
TEST_F(GraphicWindowPlace, AFittedConfigureKeepsTheSizeTheUserGave) {
  HeadlessReset();
  Use(Desktop{"metacity 1366x768", 1366, 768, {37, 0, 0, 0}, 0});
  linkToolAndGraphicWindow = 1;
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);  // open, without an X window
  ASSERT_TRUE(GLWindowOpen());
  graphicWindowSlot.rect = {0, 0, 700, 1695};
  PlaceGLWindowBelowToolbar();
  const short fittedWidth = ShownWidth(), fittedHeight = ShownHeight();
  ASSERT_LT(fittedHeight, 700) << "the small screen did not cut the view";
  GLConfigureCallback(fittedWidth, fittedHeight);
  EXPECT_EQ(viewWidth, fittedWidth);
  EXPECT_EQ(viewHeight, fittedHeight);
  controlPanelContentShown = PanelContentForFit;
  panelOnScreen = {true, Rect{57, 1166, 768, 1366}};
  PlaceGLWindowBelowToolbar();
  ASSERT_EQ(graphicWindowShown.right, 1166) << "the view was not fitted clear of the panel";
  GLConfigureCallback(fittedWidth, fittedHeight);  // the size the window still has
  EXPECT_EQ(graphicWindowSlot.rect.right, 1695) << "the fitted width became the user's";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, 700) << "the fitted height became the user's";
  GLConfigureCallback(ShownWidth(), ShownHeight());
  EXPECT_EQ(graphicWindowSlot.rect.right, 1695) << "the fitted width became the user's";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, 700) << "the fitted height became the user's";
  // The larger screen: the whole size again.
  Use(Desktop{"metacity 1920x1080", 1920, 1080, {37, 0, 0, 0}, 0});
  panelOnScreen = {true, Rect{57, 1715, 1080, 1915}};
  PlaceGLWindowBelowToolbar();
  EXPECT_EQ(ShownWidth(), 1695);
  EXPECT_EQ(ShownHeight(), 700);
  // A resize of the user's.
  GLConfigureCallback(900, 500);
  EXPECT_EQ(graphicWindowSlot.rect.right, 900) << "the user's resize was not kept";
  EXPECT_EQ(graphicWindowSlot.rect.bottom, 500) << "the user's resize was not kept";
}

}  // namespace
