// Keys of the 3D view: X key symbol names to Mac characters, the US shift
// table, and the dispatch to the menu bar or the key handler.
#include <cstring>
#include "display/glwindow.h"
#include "display/viewinput.h"

// Translates key names and shifted characters into Mac character codes, and passes a finished
// character with its modifiers to the installed handler. The three functions don't call one
// another, so DispatchKey applies no shift itself; it only records and forwards what it is given.
DispatchedKey lastDispatchedKey;
ViewInputHandlers viewInput;

int MacCharOfKeyName(const char *name) {
  if (!name || !name[0]) return -1;
  // The unsigned cast keeps codes above 127 positive, so none can be mistaken for the -1 that
  // means no character.
  if (!name[1]) return static_cast<unsigned char>(name[0]);
  static const struct {
    const char *name;
    char c;
  } table[] = {
      {"period", '.'},    {"equal", '='},      {"slash", '/'},      {"ampersand", '&'},   {"asterisk", '*'},
      {"comma", ','},     {"minus", '-'},      {"plus", '+'},       {"parenleft", '('},   {"parenright", ')'},
      {"apostrophe", '\''}, {"quotedbl", '"'}, {"dollar", '$'},     {"percent", '%'},     {"numbersign", '#'},
      {"space", ' '},     {"exclam", '!'},     {"Left", 28},        {"Right", 29},        {"Up", 30},
      {"Down", 31},       {"Return", 13},      {"Escape", 27},      {"Tab", 9},           {"KP_Enter", 3},
      {"Delete", 127},    {"KP_Add", '+'},     {"KP_Subtract", '-'}, {"KP_Multiply", '*'}, {"KP_Divide", '/'},
  };
  for (const auto &e : table)
    if (strcmp(name, e.name) == 0) return e.c;
  return -1;
}

char ShiftMacChar(char c) {
  static const char from[] = "',-./0123456789;=`", to[] = "\"<_>?)!@#$%^&*(:+~";
  // The table's characters run from the apostrophe (39) to the backquote (96); anything outside,
  // lowercase letters included, comes back unchanged.
  if (c < 39 || c > 96) return c;
  const char *at = strchr(from, c);
  // Both strings must stay aligned: '2' is at index 7 of from, and index 7 of to is '@'.
  return at && c ? to[at - from] : c;
}

void DispatchKey(char c, uint16_t modifiers) {
  lastDispatchedKey.c = c;
  lastDispatchedKey.modifiers = modifiers;
  lastDispatchedKey.count++;
  // The record is filled in first, so it's current while the handler runs, and the count rises
  // even with no handler set.
  if (viewInput.key) viewInput.key(c, modifiers);
}
