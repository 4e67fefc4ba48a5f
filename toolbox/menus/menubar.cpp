// The menu bar: the menus inserted in it and the hierarchical ones, the
// strip window across the top of the desktop's work area (below a panel
// along the top of the screen), highlighting and command keys.
#include "Menus.h"
#include "Windows.h"
#include "Memory.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/host/host.h"
#include "toolbox/menus/menus_internal.h"
#include "toolbox/windows/windows_internal.h"

#include <cctype>
#include <vector>

namespace {

const short kTitleGap = 10;  // before the first title and around each

struct MenuBar {
  std::vector<MenuHandle> bar;   // left to right
  std::vector<MenuHandle> hier;  // hierarchical sub-menus
  short hilited = 0;             // menu id whose title is highlighted
  tbhost::NativeWindow *native = nullptr;
  GrafPort port;
  bool portMade = false;
};
MenuBar &mbar = *new MenuBar();

bool Valid(MenuHandle m) { return m && IsValidHandle(reinterpret_cast<Handle>(m)) && *m; }

void Forget(MenuHandle m) {
  for (std::vector<MenuHandle> *list : {&mbar.bar, &mbar.hier})
    for (size_t i = 0; i < list->size(); i++)
      if ((*list)[i] == m) {
        list->erase(list->begin() + long(i));
        return;
      }
}

// Lays the titles out left to right, each in the system font, in the bar's
// own coordinates.
std::vector<Rect> TitleRects() {
  std::vector<Rect> rects;
  GrafPtr before = qd.thePort;
  if (!mbar.portMade) return rects;
  tbui::DrawState s;
  tbui::BeginDraw(&s, &mbar.port);
  short h = kTitleGap;
  for (MenuHandle m : mbar.bar) {
    short w = short(StringWidth((*m)->menuData) + 2 * kTitleGap);
    rects.push_back(Rect{0, h, short(tbwin::menuBarHeight - 1), short(h + w)});
    h = short(h + w);
  }
  tbui::EndDraw(s);
  SetPort(before);
  return rects;
}

// The top of the work area the desktop states (clamped to the screen), where
// the bar goes: a panel along the top of the screen stays in sight.
short BarTop() {
  Rect area;
  GetWindowWorkArea(&area);
  return EmptyRect(&area) ? short(0) : area.top;
}

// The bar's strip window, shown at menuBarTop across the port's width.
void ShowBarWindow() {
  const Rect r = {tbwin::menuBarTop, 0, short(tbwin::menuBarTop + tbwin::menuBarHeight), mbar.port.portRect.right};
  mbar.native = tbhost::CurrentHost()->createWindow(nullptr, &r, tbhost::kLayerOverlay, "");
  if (mbar.native) tbhost::CurrentHost()->showWindow(mbar.native, true);
}

void MakeBarWindow() {
  if (mbar.portMade) return;
  short width = 0, height = 0, depth = 0;
  tbhost::CurrentHost()->screenInfo(&width, &height, &depth);
  GrafPtr before = qd.thePort;
  if (InitPortForBuffer(&mbar.port, width, tbwin::menuBarHeight) != noErr) return;
  SetPort(before);
  mbar.portMade = true;
  tbwin::menuBarTop = BarTop();
  ShowBarWindow();
}

// A desktop whose panel came or went since the bar was made: the bar
// follows the work area's top, in a window made anew there (also where it
// stands, when anew): the old one may never show again (xfwm4's
// compositor, started after the bar was made, showed it nowhere).  True
// when it was made anew; the caller draws it.
bool PlaceBar(bool anew) {
  if (!mbar.native) return false;
  const short top = BarTop();
  if (top == tbwin::menuBarTop && !anew) return false;
  tbwin::menuBarTop = top;
  tbhost::CurrentHost()->destroyWindow(mbar.native);
  ShowBarWindow();
  return true;
}

void PresentBar() {
  Rect dirty;
  if (TakePortDirty(&mbar.port, &dirty) && mbar.native)
    tbhost::CurrentHost()->present(mbar.native, mbar.port.pixels, mbar.port.rowPixels, &dirty);
}

}  // namespace

namespace tbmenu {

void ResetMenuBar() {
  // The host already dropped its windows; the port is ours.
  if (mbar.portMade) DisposePortBuffer(&mbar.port);
  mbar.portMade = false;
  mbar.native = nullptr;
  tbwin::menuBarTop = 0;
  mbar.bar.clear();
  mbar.hier.clear();
  mbar.hilited = 0;
}

bool MenuTitleRect(short menuID, Rect *r) {
  MakeBarWindow();
  std::vector<Rect> rects = TitleRects();
  for (size_t i = 0; i < mbar.bar.size() && i < rects.size(); i++)
    if ((*mbar.bar[i])->menuID == menuID) {
      *r = rects[i];
      OffsetRect(r, 0, tbwin::menuBarTop);
      return true;
    }
  return false;
}

tbhost::NativeWindow *BarWindow() { return mbar.native; }

int InsertedCount() { return int(mbar.bar.size() + mbar.hier.size()); }

MenuHandle InsertedMenu(int i) {
  return size_t(i) < mbar.bar.size() ? mbar.bar[size_t(i)] : mbar.hier[size_t(i) - mbar.bar.size()];
}

bool InBar(MenuHandle m) {
  for (MenuHandle b : mbar.bar)
    if (b == m) return true;
  return false;
}

void FollowWorkArea(bool anew) {
  // Before the bar is made, the windows opened first already keep below
  // where it will stand.
  if (!mbar.native) {
    tbwin::menuBarTop = BarTop();
    return;
  }
  // Drawn whole where it stands now: what showed of it before its move
  // went with it, or never showed.
  if (PlaceBar(anew)) RedrawBar();
}

void RedrawBar() {
  if (!mbar.portMade) return;
  GrafPtr before = qd.thePort;
  std::vector<Rect> rects = TitleRects();
  tbui::DrawState s;
  tbui::BeginDraw(&s, &mbar.port);
  Rect all = mbar.port.portRect;
  EraseRect(&all);
  MoveTo(0, short(all.bottom - 1));
  LineTo(all.right, short(all.bottom - 1));
  for (size_t i = 0; i < mbar.bar.size(); i++) {
    MenuHandle m = mbar.bar[i];
    MoveTo(short(rects[i].left + kTitleGap), tbui::CentredBaseline(rects[i]));
    if ((*m)->enableFlags & 1) DrawString((*m)->menuData);
    else tbui::DrawGreyString((*m)->menuData);
    if ((*m)->menuID == mbar.hilited) InvertRect(&rects[i]);
  }
  tbui::EndDraw(s);
  SetPort(before);
  PresentBar();
}

}  // namespace tbmenu

void InitMenus() {
  // Windows open below the bar before it is first drawn.
  if (!mbar.portMade) tbwin::menuBarTop = BarTop();
  mbar.bar.clear();
  mbar.hier.clear();
  mbar.hilited = 0;
}

void InsertMenu(MenuHandle m, short beforeID) {
  if (!Valid(m)) return;
  // A menu with the same id already in its list stays where it is.
  for (MenuHandle b : beforeID == hierMenu ? mbar.hier : mbar.bar)
    if ((*b)->menuID == (*m)->menuID) return;
  if (beforeID == hierMenu) {
    mbar.hier.push_back(m);
    return;
  }
  auto at = mbar.bar.end();
  for (auto it = mbar.bar.begin(); it != mbar.bar.end(); ++it)
    if (beforeID && (**it)->menuID == beforeID) at = it;
  mbar.bar.insert(at, m);
}

void DeleteMenu(short menuID) {
  if (MenuHandle m = GetMenuHandle(menuID)) Forget(m);
  if (mbar.hilited == menuID) mbar.hilited = 0;
}

void ClearMenuBar() {
  mbar.bar.clear();
  mbar.hier.clear();
  mbar.hilited = 0;
}

void DrawMenuBar() {
  MakeBarWindow();
  PlaceBar(false);
  tbmenu::RedrawBar();
}

void InvalMenuBar() { DrawMenuBar(); }

MenuHandle GetMenuHandle(short menuID) {
  for (int i = 0; i < tbmenu::InsertedCount(); i++)
    if ((*tbmenu::InsertedMenu(i))->menuID == menuID) return tbmenu::InsertedMenu(i);
  return nullptr;
}

void HiliteMenu(short menuID) {
  if (mbar.hilited == menuID) return;
  mbar.hilited = menuID;
  tbmenu::RedrawBar();
}

void FlashMenuBar(short) { tbmenu::RedrawBar(); }

short GetMBarHeight() { return short(tbwin::menuBarTop + tbwin::menuBarHeight); }

long MenuKey(CharParameter ch) {
  UInt8 key = UInt8(toupper(UInt8(ch)));
  if (!key) return 0;
  for (int i = 0; i < tbmenu::InsertedCount(); i++) {
    MenuHandle m = tbmenu::InsertedMenu(i);
    for (short item = 1; item <= (*m)->itemCount; item++) {
      const MenuItemRec &it = (*m)->items[item - 1];
      if (tbmenu::SubMenuOf(m, item) || UInt8(toupper(it.cmdKey)) != key || !tbmenu::CanChoose(m, item)) continue;
      // The title that lights up is the bar menu the item hangs under.
      MenuHandle top = m;
      for (int guard = 0; guard < 8 && !tbmenu::InBar(top); guard++) {
        MenuHandle parent = nullptr;
        for (int j = 0; j < tbmenu::InsertedCount() && !parent; j++) {
          MenuHandle c = tbmenu::InsertedMenu(j);
          for (short k = 0; k < (*c)->itemCount; k++)
            if ((*c)->items[k].submenu == (*top)->menuID) parent = c;
        }
        if (!parent) break;
        top = parent;
      }
      HiliteMenu((*top)->menuID);
      return (long((*m)->menuID) << 16) | item;
    }
  }
  return 0;
}
