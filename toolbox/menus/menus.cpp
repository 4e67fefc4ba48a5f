// Menus and their items: making them from resources or text, item texts,
// marks, keys, styles, enabling and sizes.
#include "Menus.h"
#include "Memory.h"
#include "Resources.h"
#include "toolbox/controls/uidraw.h"
#include "toolbox/menus/menus_internal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Menus made from resources, so GetMenu gives the same menu again, as the
// Mac (whose menus were the resources themselves) did.
std::vector<std::pair<short, MenuHandle>> &fromResources = *new std::vector<std::pair<short, MenuHandle>>();

// The tests run in this order so that the master pointer is read only after IsValidHandle has
// accepted the handle.
bool Valid(MenuHandle m) { return m && IsValidHandle(reinterpret_cast<Handle>(m)) && *m; }

// Item numbers start at 1, so 0 (the menu itself) gives null. The record returned points into the
// items array, which AddItem may move, so don't keep it across an insertion.
MenuItemRec *ItemOf(MenuHandle m, short item) {
  if (!Valid(m) || item < 1 || item > (*m)->itemCount) return nullptr;
  return &(*m)->items[item - 1];
}

// Bit 0 stands for the whole menu and bits 1 to 31 for its items. Later items have no bit; only
// their enabled field counts.
void SetEnableBit(MenuHandle m, short item, bool on) {
  if (item > 31) return;
  if (on) (*m)->enableFlags |= 1L << item;
  else (*m)->enableFlags &= ~(1L << item);
}

// Inserts an empty item after `after` (0: first); its record, or null.
MenuItemRec *AddItem(MenuHandle m, short after) {
  MenuPtr p = *m;
  // itemCount must stay within a short.
  if (p->itemCount >= 32767) return nullptr;
  MenuItemRec *items = static_cast<MenuItemRec *>(realloc(p->items, sizeof(MenuItemRec) * size_t(p->itemCount + 1)));
  if (!items) return nullptr;
  // Stored at once, because realloc may already have freed the old block. Had it failed, the old
  // array would still be in place and the menu unchanged.
  p->items = items;
  if (after < 0) after = 0;
  if (after > p->itemCount) after = p->itemCount;
  memmove(items + after + 1, items + after, sizeof(MenuItemRec) * size_t(p->itemCount - after));
  memset(&items[after], 0, sizeof(MenuItemRec));
  items[after].enabled = true;
  p->itemCount++;
  // The enable bits follow their items.
  long low = p->enableFlags & ((2L << after) - 1);
  // With after = 1, bits 0 and 1 stay, old bit 2 moves to bit 3, and bit 2 is set for the new
  // item. The final mask drops what was pushed past bit 31.
  long high = (p->enableFlags & ~((2L << after) - 1)) << 1;
  p->enableFlags = (low | high | (1L << (after + 1))) & 0xFFFFFFFFL;
  return &items[after];
}

// One item of AppendMenu text, metacharacters applied.
void ParseItem(MenuHandle m, const UInt8 *s, int n, short after) {
  // "Save/S" gives the text "Save" with command key S. A metacharacter that needs an argument but
  // ends the text is kept as an ordinary character.
  MenuItemRec *it = AddItem(m, after);
  if (!it) return;
  short index = short(after + 1);
  int len = 0;
  for (int i = 0; i < n; i++) {
    UInt8 c = s[i];
    if (c == '(') {
      it->enabled = false;
    } else if ((c == '!' || c == '/' || c == '^' || c == '<') && i + 1 < n) {
      UInt8 arg = s[++i];
      if (c == '!') it->mark = arg;
      else if (c == '/') it->cmdKey = arg;
      else if (c == '<') it->style = Style(it->style | (arg == 'B' ? bold : arg == 'I' ? italic : arg == 'U' ? underline : 0));
    } else if (len < 255) {
      it->text[++len] = c;
    }
  }
  it->text[0] = UInt8(len);
  // A lone hyphen is a separator and starts out disabled.
  if (len == 1 && it->text[1] == '-') it->enabled = false;
  SetEnableBit(m, index, it->enabled);
}

}  // namespace

// The cleared handle gives a menu with no items and, for a null title, an empty one. All enable
// bits start set.
MenuHandle NewMenu(short menuID, ConstStr255Param title) {
  MenuHandle m = reinterpret_cast<MenuHandle>(NewHandleClear(sizeof(MenuInfo)));
  if (!m) return nullptr;
  (*m)->menuID = menuID;
  (*m)->enableFlags = 0xFFFFFFFFL;
  if (title) memcpy((*m)->menuData, title, size_t(title[0]) + 1);
  return m;
}

MenuHandle GetMenu(short resourceID) {
  // The cache is keyed by resource ID, not by the menu ID stored in the data, which may differ.
  for (const auto &r : fromResources)
    if (r.first == resourceID) return r.second;
  Handle h = GetResource('MENU', resourceID);
  if (!h) return nullptr;
  const UInt8 *d = reinterpret_cast<const UInt8 *>(*h);
  long size = GetHandleSize(h);
  // id, title, enabled, then the counted items: text, key, mark, sub-menu, enabled.
  if (size < 4 || 2 + 1 + d[2] + 1 + 2 > size) return nullptr;
  short id = short(UInt16(d[0] | d[1] << 8));
  MenuHandle m = NewMenu(id, d + 2);
  if (!m) return nullptr;
  long at = 2 + 1 + d[2];
  bool menuEnabled = d[at++] != 0;
  int count = d[at] | d[at + 1] << 8;
  at += 2;
  for (int i = 0; i < count; i++) {
    // An item takes its length byte, its text and five more bytes, so "Open" needs 10.
    if (at >= size || at + 1 + d[at] + 5 > size) break;  // damaged: keep what was whole
    MenuItemRec *it = AddItem(m, (*m)->itemCount);
    if (!it) break;
    memcpy(it->text, d + at, size_t(d[at]) + 1);
    at += 1 + d[at];
    it->cmdKey = d[at];
    it->mark = d[at + 1];
    it->submenu = short(UInt16(d[at + 2] | d[at + 3] << 8));
    it->enabled = d[at + 4] != 0;
    at += 5;
    // AddItem has just set this item's bit and raised itemCount, so the count is the new item's
    // number.
    SetEnableBit(m, (*m)->itemCount, it->enabled);
  }
  SetEnableBit(m, 0, menuEnabled);
  CalcMenuSize(m);
  fromResources.push_back({resourceID, m});
  return m;
}

void DisposeMenu(MenuHandle m) {
  if (!Valid(m)) return;
  // This comes before anything is freed, since the lookup behind DeleteMenu reads the records of
  // inserted menus.
  DeleteMenu((*m)->menuID);
  // Without this, GetMenu would hand out the disposed handle again.
  for (size_t i = 0; i < fromResources.size(); i++)
    if (fromResources[i].second == m) fromResources.erase(fromResources.begin() + long(i));
  // The items are a separate malloc block that DisposeHandle knows nothing of.
  free((*m)->items);
  DisposeHandle(reinterpret_cast<Handle>(m));
}

void AppendMenu(MenuHandle m, ConstStr255Param data) {
  if (!Valid(m) || !data) return;
  int start = 1;
  // Runs one place past the last character so that the final item is added too; the end test comes
  // first, so that place is never read. "Cut;Copy" splits at 4 and ends at 9. Empty pieces add
  // nothing.
  for (int i = 1; i <= data[0] + 1; i++) {
    if (i == data[0] + 1 || data[i] == ';' || data[i] == '\r') {
      if (i > start) ParseItem(m, data + start, i - start, (*m)->itemCount);
      start = i + 1;
    }
  }
  CalcMenuSize(m);
}

// The whole string becomes one item: metacharacters apply, but semicolons don't split it as in
// AppendMenu.
void InsertMenuItem(MenuHandle m, ConstStr255Param s, short afterItem) {
  if (!Valid(m) || !s) return;
  ParseItem(m, s + 1, s[0], afterItem);
  CalcMenuSize(m);
}

void DeleteMenuItem(MenuHandle m, short item) {
  if (!ItemOf(m, item)) return;
  MenuPtr p = *m;
  memmove(p->items + item - 1, p->items + item, sizeof(MenuItemRec) * size_t(p->itemCount - item));
  p->itemCount--;
  // Deleting item 2 keeps bits 0 and 1 and moves old bit 3 down to bit 2, so the bits still match
  // their items.
  long low = p->enableFlags & ((1L << item) - 1);
  long high = (p->enableFlags >> 1) & ~((1L << item) - 1);
  p->enableFlags = low | high | (p->itemCount >= 31 ? 1L << 31 : 0);
  CalcMenuSize(m);
}

void AppendResMenu(MenuHandle, ResType) {}

namespace {

void SetItemEnabled(MenuHandle m, short item, bool on) {
  if (!Valid(m)) return;
  if (item == 0) {
    SetEnableBit(m, 0, on);
    // A bar title is drawn grey when its menu is disabled, so the change must show at once.
    if (tbmenu::InBar(m)) tbmenu::RedrawBar();
    return;
  }
  MenuItemRec *it = ItemOf(m, item);
  if (!it) return;
  // The field and the bit are set together: CanChoose reads the field for items, and the bit only
  // for the menu.
  it->enabled = on;
  SetEnableBit(m, item, on);
}

}  // namespace

void EnableItem(MenuHandle m, short item) { SetItemEnabled(m, item, true); }
void DisableItem(MenuHandle m, short item) { SetItemEnabled(m, item, false); }

// An item reports its own state even in a disabled menu; CanChoose combines the two.
Boolean IsMenuItemEnabled(MenuHandle m, short item) {
  if (!Valid(m)) return false;
  if (item == 0) return ((*m)->enableFlags & 1) != 0;
  MenuItemRec *it = ItemOf(m, item);
  return it && it->enabled;
}

// Unchecking removes whatever mark the item had, not just a check mark.
void CheckItem(MenuHandle m, short item, Boolean checked) { SetItemMark(m, item, checked ? checkMark : noMark); }

void SetItemMark(MenuHandle m, short item, CharParameter markChar) {
  if (MenuItemRec *it = ItemOf(m, item)) it->mark = UInt8(markChar);
}

void GetItemMark(MenuHandle m, short item, CharParameter *markChar) {
  MenuItemRec *it = ItemOf(m, item);
  *markChar = it ? it->mark : 0;
}

// The text is taken literally, with no metacharacters, and the menu is measured again because its
// width may change.
void SetMenuItemText(MenuHandle m, short item, ConstStr255Param s) {
  MenuItemRec *it = ItemOf(m, item);
  if (!it || !s) return;
  memcpy(it->text, s, size_t(s[0]) + 1);
  CalcMenuSize(m);
}

void GetMenuItemText(MenuHandle m, short item, Str255 s) {
  // A bad item number thus yields an empty string.
  s[0] = 0;
  if (MenuItemRec *it = ItemOf(m, item)) memcpy(s, it->text, size_t(it->text[0]) + 1);
}

void SetItemCmd(MenuHandle m, short item, CharParameter c) {
  if (MenuItemRec *it = ItemOf(m, item)) it->cmdKey = UInt8(c);
}

void GetItemCmd(MenuHandle m, short item, CharParameter *c) {
  MenuItemRec *it = ItemOf(m, item);
  *c = it ? it->cmdKey : 0;
}

void SetItemStyle(MenuHandle m, short item, short chStyle) {
  if (MenuItemRec *it = ItemOf(m, item)) it->style = Style(chStyle);
}

short GetItemSubmenu(MenuHandle m, short item) {
  MenuItemRec *it = ItemOf(m, item);
  return it ? it->submenu : 0;
}

MenuHandle tbmenu::SubMenuOf(MenuHandle m, short item) {
  short id = GetItemSubmenu(m, item);
  return id ? GetMenuHandle(id) : nullptr;
}

void SetItemSubmenu(MenuHandle m, short item, short submenuID) {
  // Only the ID is stored. SubMenuOf looks it up on each call, so the sub-menu may be inserted
  // later.
  if (MenuItemRec *it = ItemOf(m, item)) it->submenu = submenuID;
}

short CountMItems(MenuHandle m) { return Valid(m) ? (*m)->itemCount : 0; }

// Room for a mark, the text, and a command key or sub-menu arrow.
void CalcMenuSize(MenuHandle m) {
  if (!Valid(m)) return;
  GrafPtr port = qd.thePort, before = qd.thePort;
  GrafPort scratch;
  // Measuring text needs a port, so a 1 by 1 one stands in when none is current.
  bool own = !port;
  if (own) {
    InitPortForBuffer(&scratch, 1, 1);
    port = &scratch;
  }
  tbui::DrawState s;
  tbui::BeginDraw(&s, port);
  short width = 0;
  for (short i = 0; i < (*m)->itemCount; i++) {
    const MenuItemRec &it = (*m)->items[i];
    // Each item is measured in its own style, since styles can change the width. A widest text of
    // 60 gives a menu 115 wide, and three items make it 48 high.
    TextFace(it.style);
    short w = StringWidth(it.text);
    if (w > width) width = w;
  }
  tbui::EndDraw(s);
  if (own) {
    DisposePortBuffer(&scratch);
    // The scratch port lives on this stack frame, so qd.thePort must not be left pointing to it.
    SetPort(before);
  }
  (*m)->menuWidth = short(width + 15 + 40);
  (*m)->menuHeight = short((*m)->itemCount * tbmenu::kItemHeight);
}

bool tbmenu::CanChoose(MenuHandle m, short item) {
  // ItemOf also checks the menu, so its flags are read only if it is valid. Item 0, ItemAt's
  // "none", is refused here.
  MenuItemRec *it = ItemOf(m, item);
  if (!it || !((*m)->enableFlags & 1) || !it->enabled) return false;
  // Tested by text, because a separator can have been enabled through EnableItem.
  return !(it->text[0] == 1 && it->text[1] == '-');
}
