// Every menu item that answers "In development", found by choosing each item
// of the menu bar (plain, with Shift and with Option) with nothing loaded, is
// the list README gives under "What Celvane does not do", and that list
// names nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Events.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "display/glkeys.h"
#include "model/session.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/layer_state.h"
#include "toolbox/quickdraw/macroman.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// A menu text (Mac Roman) as README writes it (UTF-8).
std::string Utf8OfMenuText(const unsigned char *text) {
  std::string out;
  for (int i = 1; i <= text[0]; i++) {
    const uint32_t c = MacRomanToUnicode(text[i]);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ItemText(MenuHandle menu, short item) {
  Str255 text;
  GetMenuItemText(menu, item, text);
  return Utf8OfMenuText(text);
}

// The way to a menu as a user names it: "File", "File > Save", "Apple menu".
std::string MenuPath(short menuId) {
  if (menuId == kAppleMenu) return "Apple menu";
  for (const MenuBarEntry &parent : menuBarTable) {
    MenuHandle m = GetMenuHandle(parent.menuID);
    for (short i = 1; m && i <= CountMenuItems(m); i++)
      if (GetItemSubmenu(m, i) == menuId) return MenuPath(parent.menuID) + " > " + ItemText(m, i);
  }
  MenuHandle m = GetMenuHandle(menuId);
  Str255 title;
  memcpy(title, (**m).menuData, size_t((**m).menuData[0]) + 1);
  return Utf8OfMenuText(title);
}

bool SaysInDevelopment() {
  for (const std::string &m : shownMessages) {
    std::string lower;
    for (char c : m) lower += char(tolower(static_cast<unsigned char>(c)));
    if (lower == "in development" || lower == "in development.") return true;
  }
  return false;
}

// The items under the README bullet that introduces them.
std::set<std::string> ReadmeList() {
  std::ifstream in(std::string(CELVANE_SOURCE_DIR) + "/README.md");
  std::set<std::string> items;
  bool section = false, list = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) section = line == "## What Celvane does not do";
    if (!section) continue;
    if (line.rfind("- ", 0) == 0) list = line.find("\"In development\"") != std::string::npos;
    else if (list && line.rfind("  - ", 0) == 0) items.insert(line.substr(4));
  }
  return items;
}

// Nothing loaded, no window open, the menu bar as start-up builds it.
void FreshSession() {
  ResetLayerState("indevelopment");
  DisposeWindowRef(&toolbarSlot);
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
  // Every chooser and colour picker a command opens is cancelled: nothing is
  // written where a chooser happens to point.
  for (int i = 0; i < 8; i++) {
    HeadlessAnswerFile(nullptr);
    HeadlessAnswerColor(nullptr);
  }
  currentEvent = EventRecord{};
  glKeyModifiers = 0;
  quitRequested = 0;
}

TEST(InDevelopment, TheItemsThatSaySoAreTheReadmesList) {
  struct Choice {
    short menuId, item;
    std::string name;
  };
  std::vector<Choice> choices;
  FreshSession();
  for (const MenuBarEntry &entry : menuBarTable) {
    MenuHandle menu = GetMenuHandle(entry.menuID);
    ASSERT_NE(menu, nullptr) << entry.menuID;
    for (short item = 1; item <= CountMenuItems(menu); item++) {
      const std::string text = ItemText(menu, item);
      if (text.empty() || text[0] == '-' || text == " " || GetItemSubmenu(menu, item)) continue;
      choices.push_back({entry.menuID, item, MenuPath(entry.menuID) + " > " + text});
    }
  }
  ASSERT_GT(choices.size(), 200u);
  const struct {
    uint16_t bits;
    const char *words;
  } modifiers[] = {{0, ""}, {shiftKey, " with Shift held"}, {optionKey, " with Option held"}};
  std::set<std::string> answering;
  for (const Choice &c : choices) {
    bool plain = false;
    for (const auto &m : modifiers) {
      FreshSession();
      currentEvent.modifiers = m.bits;
      DoMenuCommand(int32_t((uint32_t(uint16_t(c.menuId)) << 16) | uint16_t(c.item)));
      if (!SaysInDevelopment()) continue;
      if (m.bits == 0) plain = true;
      if (m.bits == 0 || !plain) answering.insert(c.name + m.words);
    }
  }
  FreshSession();
  const std::set<std::string> listed = ReadmeList();
  EXPECT_FALSE(listed.empty()) << "README lists no item under a bullet that names \"In development\"";
  for (const std::string &item : answering) EXPECT_TRUE(listed.count(item)) << "not in README: " << item;
  for (const std::string &item : listed) EXPECT_TRUE(answering.count(item)) << "does not answer so: " << item;
}

}  // namespace
