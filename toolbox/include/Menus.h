// Menu Manager: menus from MENU resources or built by hand, the menu bar (a
// strip across the top of the screen), pull-down and hierarchical menus
// tracked by MenuSelect, command keys, marks, enabling and item texts.
#pragma once
#include "MacTypes.h"
#include "Quickdraw.h"

#include <functional>

// One item.  Texts are up to 255 characters.
struct MenuItemRec {
  Str255 text;
  UInt8 cmdKey;     // command-key character, 0 none
  UInt8 mark;       // mark character (checkMark ...), 0 none
  Style style;
  short submenu;    // id of a hierarchical sub-menu, 0 none
  Boolean enabled;
};

struct MenuInfo {
  short menuID;
  short menuWidth;   // pixels, as CalcMenuSize found them
  short menuHeight;
  Handle menuProc;   // unused
  long enableFlags;  // bit 0 the whole menu, bit n item n (items over 31: see items)
  Str255 menuData;   // the title
  // Celvane: the items, kept outside the handle so texts can be long.
  short itemCount;
  MenuItemRec *items;
};
typedef MenuInfo *MenuPtr;
typedef MenuPtr *MenuHandle;
typedef MenuHandle MenuRef;

enum { noMark = 0, commandMark = 0x11, checkMark = 0x12, diamondMark = 0x13, appleMark = 0x14 };
enum { hMenuCmd = 0x1B, hierMenu = -1, kInsertHierarchicalMenu = -1 };

void InitMenus();
MenuHandle NewMenu(short menuID, ConstStr255Param menuTitle);
// From resource 'MENU' resourceID; its menu id may be another number.
MenuHandle GetMenu(short resourceID);
void DisposeMenu(MenuHandle theMenu);
// Items from text: ';' or Return separates them; in each, '(' disables,
// '!c' marks with c, '/c' gives command key c, '<B' '<I' '<U' set a style,
// '^n' an icon (ignored); "-" alone is a disabled separator line.
void AppendMenu(MenuHandle menu, ConstStr255Param data);
void InsertMenuItem(MenuHandle theMenu, ConstStr255Param itemString, short afterItem);
void DeleteMenuItem(MenuHandle theMenu, short item);
// Desk accessories: there are none here.
void AppendResMenu(MenuHandle theMenu, ResType theType);
inline void AddResMenu(MenuHandle m, ResType t) { AppendResMenu(m, t); }
// beforeID 0: at the end of the bar; hierMenu (-1): a hierarchical sub-menu;
// else before the bar menu with that id.
void InsertMenu(MenuHandle theMenu, short beforeID);
void DeleteMenu(short menuID);
void ClearMenuBar();
void DrawMenuBar();
void InvalMenuBar();
// The menu inserted with this id (bar or hierarchical), or null.
MenuHandle GetMenuHandle(short menuID);
inline MenuHandle GetMHandle(short menuID) { return GetMenuHandle(menuID); }
// 0 unhighlights.
void HiliteMenu(short menuID);
void FlashMenuBar(short menuID);
// Tracks pull-down and sub-menus from a press at startPt (global) until the
// button is released: (menu id << 16) | item of an enabled item, else 0.
// The chosen menu's title stays highlighted until HiliteMenu(0).
long MenuSelect(Point startPt);
// Celvane: a pop-up list its caller draws in the current port (a window's
// or a dialog's), tracked from a press at startPt (global) as MenuSelect
// tracks a menu: rowAt names the row at a point local to the port (-1
// none), light lights a row (-1 none) as the pointer goes over them.  Let
// go on another row than the one pressed, that row is chosen; let go where
// it went down, the list stays open until the next click, which chooses
// the row it ends on; one that ends off the rows, or Esc, closes the list.
// The chosen row, or -1.
short PopUpRowSelect(Point startPt, const std::function<short(Point)> &rowAt,
                     const std::function<void(short)> &light);
// The enabled item whose command key is ch (either case), as MenuSelect
// reports it, its title highlighted; 0 when none.
long MenuKey(CharParameter ch);
// The rows the menu bar keeps from the top of the screen: its height, and
// where a desktop's panel runs along the top, the panel's rows above it.
// Windows go below it.
short GetMBarHeight();
// Item 0 is the whole menu.
void EnableItem(MenuHandle theMenu, short item);
void DisableItem(MenuHandle theMenu, short item);
inline void EnableMenuItem(MenuHandle m, short i) { EnableItem(m, i); }
inline void DisableMenuItem(MenuHandle m, short i) { DisableItem(m, i); }
Boolean IsMenuItemEnabled(MenuHandle theMenu, short item);
void CheckItem(MenuHandle theMenu, short item, Boolean checked);
inline void CheckMenuItem(MenuHandle m, short i, Boolean c) { CheckItem(m, i, c); }
void SetItemMark(MenuHandle theMenu, short item, CharParameter markChar);
void GetItemMark(MenuHandle theMenu, short item, CharParameter *markChar);
void SetMenuItemText(MenuHandle theMenu, short item, ConstStr255Param itemString);
void GetMenuItemText(MenuHandle theMenu, short item, Str255 itemString);
inline void SetItem(MenuHandle m, short i, ConstStr255Param s) { SetMenuItemText(m, i, s); }
inline void GetItem(MenuHandle m, short i, Str255 s) { GetMenuItemText(m, i, s); }
void SetItemCmd(MenuHandle theMenu, short item, CharParameter cmdChar);
void GetItemCmd(MenuHandle theMenu, short item, CharParameter *cmdChar);
void SetItemStyle(MenuHandle theMenu, short item, short chStyle);
// The sub-menu id of a hierarchical item, 0 none.
short GetItemSubmenu(MenuHandle theMenu, short item);
void SetItemSubmenu(MenuHandle theMenu, short item, short submenuID);
short CountMItems(MenuHandle theMenu);
inline short CountMenuItems(MenuHandle m) { return CountMItems(m); }
void CalcMenuSize(MenuHandle theMenu);
inline short GetMenuID(MenuHandle m) { return m ? (*m)->menuID : 0; }
