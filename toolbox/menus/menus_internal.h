// Menu Manager internals shared by its files, the headless host and tests.
#pragma once
#include "Menus.h"

namespace tbhost {
struct NativeWindow;
}

namespace tbmenu {

const short kItemHeight = 16;  // every item, separators too

// Forgets the bar and the native windows (the headless host dropped them).
void ResetMenuBar();
// The title of a bar menu, global; false when it is not in the bar.
bool MenuTitleRect(short menuID, Rect *r);
// Where a pull-down opens under its title, and a sub-menu beside its item.
Rect PullDownRect(MenuHandle m, const Rect &title);
Rect SubMenuRect(MenuHandle sub, const Rect &parent, short item);
// Draws the open menu into the current port at (0, 0), item hiliteItem highlighted.
void DrawMenuContents(MenuHandle m, short hiliteItem);
// The item at a point local to the menu, 0 none.
short ItemAt(MenuHandle m, Point local);
// Enabled, in an enabled menu, and no separator.
bool CanChoose(MenuHandle m, short item);
// The inserted sub-menu an item opens; null for an ordinary item, and for an
// item whose sub-menu was never inserted (it is chosen like any other).
MenuHandle SubMenuOf(MenuHandle m, short item);
// Every inserted menu (bar first, then hierarchical), for lookups.
int InsertedCount();
MenuHandle InsertedMenu(int i);
bool InBar(MenuHandle m);
void RedrawBar();
// The desktop's work area changed (a panel's strip came or went, a window
// manager started or took over): the bar's window stands at its new top,
// drawn whole, and GetMBarHeight names its bottom.  anew: its window is
// made again also where it stands (a compositing manager started).
void FollowWorkArea(bool anew);
// The bar's strip window of the host (null before it is made).
tbhost::NativeWindow *BarWindow();

}  // namespace tbmenu
