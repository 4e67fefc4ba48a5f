// Menu Manager on the headless host: menus from resources and text, the bar,
// command keys, MenuSelect through pull-downs and sub-menus, and what the
// drawn menus show.
#include "Menus.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "toolbox/menus/menus_internal.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

namespace {

const short kFile = 401, kSurface = 402, kDisplay = 403;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ASSERT_NE(OpenUiTestResources(), kResFileNotOpened);
    InitMenus();
    file = GetMenu(400);
    surface = GetMenu(410);
    display = GetMenu(420);
    ASSERT_TRUE(file && surface && display);
    InsertMenu(file, 0);
    InsertMenu(surface, hierMenu);
    InsertMenu(display, 0);
    DrawMenuBar();
  }
  void TearDown() override {
    HiliteMenu(0);
    for (MenuHandle m : {file, surface, display}) DisposeMenu(m);
  }

  // The middle of item `item` of a menu whose frame is r.
  static Point ItemPoint(const Rect &r, short item) {
    return Point{short(r.top + (item - 1) * tbmenu::kItemHeight + tbmenu::kItemHeight / 2), short(r.left + 20)};
  }
  Rect FileFrame() {
    Rect title;
    EXPECT_TRUE(tbmenu::MenuTitleRect(kFile, &title));
    return tbmenu::PullDownRect(file, title);
  }
  // Presses on the File title, moves through `path` a few ticks apart and
  // lets go at the last point; MenuSelect's answer.
  long Choose(std::initializer_list<Point> path) {
    Rect title;
    tbmenu::MenuTitleRect(kFile, &title);
    Point press = {short(title.top + 5), short(title.left + 5)};
    UInt32 t = TickCount();
    HeadlessMouseDown(press);
    Point last = press;
    for (Point p : path) {
      t += 3;
      HeadlessSchedule(t, {HeadlessInput::kMove, p, 0, 0, 0});
      last = p;
    }
    HeadlessSchedule(t + 3, {HeadlessInput::kMouseUp, last, 0, 0, 0});
    FlushEvents(mDownMask, 0);
    return MenuSelect(press);
  }

  // Presses on the File title and lets go on it, then does `after` a few
  // ticks apart; MenuSelect's answer.
  long ClickTitleThen(const std::vector<HeadlessInput> &after) {
    Rect title;
    tbmenu::MenuTitleRect(kFile, &title);
    Point press = {short(title.top + 5), short(title.left + 5)};
    UInt32 t = TickCount();
    HeadlessMouseDown(press);
    HeadlessSchedule(t += 3, {HeadlessInput::kMouseUp, press, 0, 0, 0});
    for (const HeadlessInput &input : after) HeadlessSchedule(t += 3, input);
    FlushEvents(mDownMask, 0);
    return MenuSelect(press);
  }

  // Scripted input at p; a click there (the pointer moved to it first);
  // a followed by b.
  static HeadlessInput at(HeadlessInput::Kind kind, Point p) { return HeadlessInput{kind, p, 0, 0, 0}; }
  static std::vector<HeadlessInput> click(Point p) {
    return {at(HeadlessInput::kMove, p), at(HeadlessInput::kMouseDown, p), at(HeadlessInput::kMouseUp, p)};
  }
  static std::vector<HeadlessInput> then(std::vector<HeadlessInput> a, const std::vector<HeadlessInput> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  MenuHandle file = nullptr, surface = nullptr, display = nullptr;
};

TEST_F(MenuTest, ResourcesGiveTheirOwnMenuIds) {
  EXPECT_EQ((*file)->menuID, kFile);  // resource 400
  EXPECT_EQ(GetMenuHandle(kFile), file);
  EXPECT_EQ(GetMenuHandle(kSurface), surface);
  EXPECT_EQ(GetMenuHandle(400), nullptr);
  EXPECT_EQ(GetMenu(400), file);  // the same menu again
  EXPECT_EQ(CountMItems(file), 5);
  EXPECT_EQ(GetItemSubmenu(file, 3), kSurface);
  EXPECT_FALSE(IsMenuItemEnabled(file, 2));  // the separator
  EXPECT_FALSE(IsMenuItemEnabled(file, 4));
  Str255 s;
  GetMenuItemText(file, 1, s);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(s + 1), s[0]), "Open\xC9");  // Mac Roman ellipsis
  EXPECT_EQ(GetMBarHeight(), 20);
}

// The bar stands at the top of the work area the desktop states, below a
// panel along the top of the screen, and follows it when the panel comes or
// goes; GetMBarHeight is the bar's bottom edge, where windows may start.  A
// work area no screen has leaves the bar at the top: one reaching above the
// screen is cut to it, and a strip under half the screen's height is none.
TEST_F(MenuTest, TheBarStandsAtTheTopOfTheWorkArea) {
  const struct {
    const char *what;
    Rect area;  // as the desktop states it; empty: none
    short top;  // the bar's
  } cases[] = {
      {"a panel 30 high along the top", {30, 0, 1024, 1280}, 30},
      {"a task bar along the bottom", {0, 0, 990, 1280}, 0},
      {"a panel along the top and the left", {24, 48, 1024, 1280}, 24},
      {"a work area a pixel wide", {0, 0, 1, 1}, 0},
      {"a work area off the screen", {5000, 5000, 5200, 5200}, 0},
      {"a work area reaching above the screen", {-40, 0, 1024, 1280}, 0},
      {"a thin strip low on the screen", {990, 0, 1024, 1280}, 0},
      {"no work area stated", {0, 0, 0, 0}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessSetWorkArea(&c.area);
    DrawMenuBar();
    EXPECT_EQ(GetMBarHeight(), c.top + 20) << "GetMBarHeight is not the bar's bottom edge";
    Rect title;
    ASSERT_TRUE(tbmenu::MenuTitleRect(kFile, &title));
    EXPECT_EQ(title.top, c.top);
    WindowPtr w = nullptr;
    EXPECT_EQ(FindWindow(Point{short(c.top + 5), short(title.left + 5)}, &w), inMenuBar);
    EXPECT_NE(FindWindow(Point{short(c.top + 25), short(title.left + 5)}, &w), inMenuBar);
    if (c.top > 0) EXPECT_NE(FindWindow(Point{short(c.top - 5), short(title.left + 5)}, &w), inMenuBar) << "the panel";
    EXPECT_EQ(Choose({ItemPoint(FileFrame(), 5)}), (long(kFile) << 16) | 5) << "a press on the title chose nothing";
    HiliteMenu(0);
  }
}

TEST_F(MenuTest, MenuKeyMapsCommandKeys) {
  struct Case { char key; long expected; };
  const Case cases[] = {
      {'o', (long(kFile) << 16) | 1}, {'O', (long(kFile) << 16) | 1}, {'m', (long(kSurface) << 16) | 2},
      {'s', (long(kDisplay) << 16) | 1}, {'w', 0},  // Close is disabled
      {'z', 0},
  };
  for (const Case &k : cases) EXPECT_EQ(MenuKey(k.key), k.expected) << k.key;
  DisableItem(display, 0);  // the whole menu
  EXPECT_EQ(MenuKey('s'), 0);
  EnableItem(display, 0);
  EnableItem(file, 4);
  EXPECT_EQ(MenuKey('w'), (long(kFile) << 16) | 4);
}

TEST_F(MenuTest, MenuSelectChoosesPullDownItems) {
  Rect frame = FileFrame();
  EXPECT_EQ(Choose({ItemPoint(frame, 5)}), (long(kFile) << 16) | 5);
  HiliteMenu(0);
  EXPECT_EQ(Choose({ItemPoint(frame, 4)}), 0);  // disabled
  EXPECT_EQ(Choose({ItemPoint(frame, 2)}), 0);  // separator
  EXPECT_EQ(Choose({Point{500, 500}}), 0);       // let go outside
}

TEST_F(MenuTest, MenuSelectOnAHierarchicalItemGivesTheSubMenusId) {
  Rect frame = FileFrame();
  Rect sub = tbmenu::SubMenuRect(surface, frame, 3);
  EXPECT_EQ(sub.left, frame.right - 1);
  EXPECT_EQ(Choose({ItemPoint(frame, 3), ItemPoint(sub, 1), ItemPoint(sub, 2)}), (long(kSurface) << 16) | 2);
  HiliteMenu(0);
  EXPECT_EQ(Choose({ItemPoint(frame, 3), ItemPoint(sub, 3)}), 0);  // disabled in the sub-menu
  EXPECT_EQ(Choose({ItemPoint(frame, 3)}), 0);  // the item that opens it chooses nothing
}

// The same path as a flick, the press, the moves and the release all queued
// before the program takes the press: the menus follow each place in order,
// so the sub-menu is open where the button goes up.
TEST_F(MenuTest, AFlickIntoASubMenuChoosesItsItem) {
  Rect frame = FileFrame(), title;
  Rect sub = tbmenu::SubMenuRect(surface, frame, 3);
  ASSERT_TRUE(tbmenu::MenuTitleRect(kFile, &title));
  const Point press = {short(title.top + 5), short(title.left + 5)};
  HeadlessMoveMouse(press);
  HeadlessMouseDown(press);
  for (Point p : {ItemPoint(frame, 3), ItemPoint(sub, 1), ItemPoint(sub, 2)}) HeadlessMoveMouse(p);
  HeadlessMouseUp(ItemPoint(sub, 2));
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  EXPECT_EQ(MenuSelect(e.where), (long(kSurface) << 16) | 2);
}

// A click on a title leaves its menu open: the next click chooses the item
// it ends on; one on the open menu's title, or off the menus, closes it as
// Esc does; the pointer on another title opens that menu in its place; a
// click on an item that cannot be chosen leaves the menu open.
TEST_F(MenuTest, AClickOnATitleLeavesTheMenuOpenUntilTheNextClick) {
  const Rect frame = FileFrame();
  Rect fileTitle, displayTitle;
  ASSERT_TRUE(tbmenu::MenuTitleRect(kFile, &fileTitle) && tbmenu::MenuTitleRect(kDisplay, &displayTitle));
  const Rect displayFrame = tbmenu::PullDownRect(display, displayTitle);
  const Point onFile = {short(fileTitle.top + 5), short(fileTitle.left + 5)};
  const Point onDisplay = {short(displayTitle.top + 5), short(displayTitle.left + 5)};
  const HeadlessInput escape = {HeadlessInput::kKeyDown, {}, 0, 27, 0x35};
  const HeadlessInput commandPeriod = {HeadlessInput::kKeyDown, {}, cmdKey, '.', 0x2F};
  const struct {
    const char *name;
    std::vector<HeadlessInput> after;
    long expected;
  } cases[] = {
      {"a click on an item", click(ItemPoint(frame, 5)), (long(kFile) << 16) | 5},
      {"Esc", {at(HeadlessInput::kMove, ItemPoint(frame, 5)), escape}, 0},
      // Closed by the key, not by the script running out: the click after
      // it finds no menu open.
      {"Esc, then a click on an item", then({escape}, click(ItemPoint(frame, 5))), 0},
      {"Cmd-period, then a click on an item", then({commandPeriod}, click(ItemPoint(frame, 5))), 0},
      {"a click on the title again", click(onFile), 0},
      {"a click off the menus", click(Point{500, 500}), 0},
      {"a click on a disabled item, then on an item", then(click(ItemPoint(frame, 4)), click(ItemPoint(frame, 5))),
       (long(kFile) << 16) | 5},
      {"the pointer on another title, a click on its item",
       then({at(HeadlessInput::kMove, onDisplay)}, click(ItemPoint(displayFrame, 1))), (long(kDisplay) << 16) | 1},
      {"the pointer on another title, a click on that title", click(onDisplay), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const long got = ClickTitleThen(c.after);
    EXPECT_EQ(got, c.expected);
    HiliteMenu(0);
    // What the menu left unread goes before the next case.
    for (EventRecord e; HeadlessInputPending();) GetNextEvent(everyEvent, &e);
    FlushEvents(everyEvent, 0);
  }
}

// A pop-up list drawn in a window, three rows of 12 pixels, pressed on its
// first row: let go there, it stays open for the next click, which chooses
// the row it ends on, or closes it off the rows, as Esc and Cmd-period do;
// dragged to another row, that row is chosen at the release.
TEST_F(MenuTest, APopUpListLetGoWhereItWasPressedStaysOpenUntilTheNextClick) {
  Rect bounds = {100, 100, 200, 300};
  WindowPtr w = NewCWindow(nullptr, &bounds, PSTR("List"), true, documentProc, WindowPtr(-1), true, 0);
  ASSERT_NE(w, nullptr);
  SetPort(w);
  const Rect list = {10, 10, 46, 110};
  auto global = [&](short row) {
    Point p = {short(list.top + 12 * row + 6), 50};
    LocalToGlobal(&p);
    return p;
  };
  const Point off = {150, 150};  // in the window, off the list
  const std::vector<HeadlessInput> letGo = {at(HeadlessInput::kMouseUp, global(0))};
  const HeadlessInput escape = {HeadlessInput::kKeyDown, {}, 0, 27, 0x35};
  const HeadlessInput commandPeriod = {HeadlessInput::kKeyDown, {}, cmdKey, '.', 0x2F};
  const struct {
    const char *name;
    std::vector<HeadlessInput> afterPress;
    short expected;
  } cases[] = {
      {"let go, a click on the third row", then(letGo, click(global(2))), 2},
      {"let go, the pointer on the second row, a click there",
       then(then(letGo, {at(HeadlessInput::kMove, global(1))}), click(global(1))), 1},
      {"let go, a click on the row pressed", then(letGo, click(global(0))), 0},
      {"let go, Esc, then a click on the third row", then(then(letGo, {escape}), click(global(2))), -1},
      {"let go, Cmd-period", then(letGo, {commandPeriod}), -1},
      {"let go, a click off the list", then(letGo, click(off)), -1},
      {"dragged to the second row", {at(HeadlessInput::kMove, global(1)), at(HeadlessInput::kMouseUp, global(1))}, 1},
      {"dragged off the list", {at(HeadlessInput::kMove, off), at(HeadlessInput::kMouseUp, off)}, -1},
      {"dragged away and back to the row pressed",
       {at(HeadlessInput::kMove, global(1)), at(HeadlessInput::kMove, global(0)), at(HeadlessInput::kMouseUp, global(0))},
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<short> lit;
    UInt32 t = TickCount();
    HeadlessMouseDown(global(0));
    for (const HeadlessInput &input : c.afterPress) HeadlessSchedule(t += 3, input);
    FlushEvents(mDownMask, 0);
    const short got = PopUpRowSelect(
        global(0),
        [&](Point p) -> short { return PtInRect(p, &list) ? short((p.v - list.top) / 12) : short(-1); },
        [&](short row) { lit.push_back(row); });
    EXPECT_EQ(got, c.expected);
    ASSERT_FALSE(lit.empty());
    EXPECT_EQ(lit.front(), 0) << "the row pressed was not lit first";
    for (EventRecord e; HeadlessInputPending();) GetNextEvent(everyEvent, &e);
    FlushEvents(everyEvent, 0);
  }
  DisposeWindow(w);
}

TEST_F(MenuTest, AnItemWhoseSubMenuWasNeverInsertedIsChosenLikeAnyOther) {
  DeleteMenu(kSurface);
  Rect frame = FileFrame();
  EXPECT_EQ(Choose({ItemPoint(frame, 3)}), (long(kFile) << 16) | 3);
}

TEST_F(MenuTest, ScriptedChoicesAndTheirTitles) {
  HeadlessAnswerMenu(kSurface, 1);
  HeadlessAnswerMenu(kFile, 4);
  EXPECT_EQ(MenuSelect(Point{5, 15}), (long(kSurface) << 16) | 1);
  EXPECT_EQ(MenuSelect(Point{5, 15}), 0);  // disabled: no choice
}

TEST_F(MenuTest, AppendMenuReadsMetacharacters) {
  MenuHandle m = NewMenu(500, PStr("Test"));
  AppendMenu(m, PStr("Alpha/A;(Beta;-;Gamma!\x12<B"));
  ASSERT_EQ(CountMItems(m), 4);
  CharParameter c;
  GetItemCmd(m, 1, &c);
  EXPECT_EQ(c, 'A');
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));
  EXPECT_FALSE(IsMenuItemEnabled(m, 3));
  GetItemMark(m, 4, &c);
  EXPECT_EQ(c, checkMark);
  EXPECT_EQ((*m)->items[3].style, bold);
  InsertMenuItem(m, PStr("First"), 0);
  Str255 s;
  GetMenuItemText(m, 1, s);
  EXPECT_EQ(s[0], 5);
  EXPECT_FALSE(IsMenuItemEnabled(m, 3));  // Beta moved down with its state
  DeleteMenuItem(m, 1);
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));
  // Texts keep all 255 characters.
  std::string longText(255, 'x');
  SetMenuItemText(m, 1, PStr(longText.c_str()));
  GetMenuItemText(m, 1, s);
  EXPECT_EQ(s[0], 255);
  DisposeMenu(m);
}

TEST_F(MenuTest, MarksAndRetitlingShowInTheDrawnMenu) {
  // The menu drawn as MenuSelect draws it, into a window to read it back.
  Rect r = {100, 100, short(100 + (*file)->menuHeight), short(100 + (*file)->menuWidth)};
  WindowPtr w = NewWindow(nullptr, &r, PStr(""), true, plainDBox, nullptr, false, 0);
  auto ink = [&](short left, short right, short item) {
    int n = 0;
    // Inside the band, clear of the menu's frame.
    for (short v = short((item - 1) * tbmenu::kItemHeight + 1); v < item * tbmenu::kItemHeight - 1; v++)
      for (short h = left; h < right; h++) n += w->pixels[v * w->rowPixels + h] != 0xFFFFFF;
    return n;
  };
  tbmenu::DrawMenuContents(file, 0);
  int markBefore = ink(1, 14, 5), textBefore = ink(15, 60, 5);
  CheckItem(file, 5, true);
  SetMenuItemText(file, 5, PStr("Quit Now, Please"));
  ASSERT_GE((*file)->menuWidth, 100);
  tbmenu::DrawMenuContents(file, 0);
  EXPECT_EQ(markBefore, 0);
  EXPECT_GT(ink(1, 14, 5), 5);
  EXPECT_GT(ink(60, 100, 5), 10);  // the longer title reaches further
  EXPECT_NE(ink(15, 60, 5), textBefore);
  // A disabled item is grey, the highlighted one inverted.
  int greys = 0;
  for (short h = 15; h < 60; h++)
    for (short v = 48; v < 64; v++) greys += w->pixels[v * w->rowPixels + h] == 0x808080u;
  EXPECT_GT(greys, 5);
  tbmenu::DrawMenuContents(file, 1);
  EXPECT_EQ(w->pixels[2 * w->rowPixels + 5], 0u);
  DisposeWindow(w);
}

TEST_F(MenuTest, TheBarShowsTitlesAndHighlights) {
  Rect title;
  ASSERT_TRUE(tbmenu::MenuTitleRect(kDisplay, &title));
  Rect fileTitle;
  ASSERT_TRUE(tbmenu::MenuTitleRect(kFile, &fileTitle));
  EXPECT_EQ(title.left, fileTitle.right);  // left to right in insertion order
  EXPECT_FALSE(tbmenu::MenuTitleRect(kSurface, &title));  // not in the bar
  HiliteMenu(kDisplay);
  EXPECT_EQ(MenuKey('o'), (long(kFile) << 16) | 1);  // lights File instead
  DeleteMenu(kDisplay);
  EXPECT_EQ(GetMenuHandle(kDisplay), nullptr);
  EXPECT_EQ(MenuKey('s'), 0);
}

}  // namespace
