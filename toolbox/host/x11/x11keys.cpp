// Key symbol tables of the X11 host: Mac key codes, Mac characters, Mac Roman.
#include "x11keys.h"

#include <X11/keysym.h>

#include "Events.h"
#include "toolbox/quickdraw/macroman.h"

namespace tbhost {

namespace {

struct KeyRow {
  unsigned long keysym;
  int macCode;  // Mac virtual key code (US layout)
  int macChar;  // character the key gives by itself, -1 none, -2 from the key symbol
};

// Right-hand modifiers answer with the left-hand codes, as the classic keyboard
// driver did, so one KeyMap test sees either key.  Alt/Meta act as the command
// key, Super and AltGr as option.
const KeyRow kKeys[] = {
    {XK_a, 0x00, -2}, {XK_s, 0x01, -2}, {XK_d, 0x02, -2}, {XK_f, 0x03, -2},
    {XK_h, 0x04, -2}, {XK_g, 0x05, -2}, {XK_z, 0x06, -2}, {XK_x, 0x07, -2},
    {XK_c, 0x08, -2}, {XK_v, 0x09, -2}, {XK_b, 0x0B, -2}, {XK_q, 0x0C, -2},
    {XK_w, 0x0D, -2}, {XK_e, 0x0E, -2}, {XK_r, 0x0F, -2}, {XK_y, 0x10, -2},
    {XK_t, 0x11, -2}, {XK_1, 0x12, -2}, {XK_2, 0x13, -2}, {XK_3, 0x14, -2},
    {XK_4, 0x15, -2}, {XK_6, 0x16, -2}, {XK_5, 0x17, -2}, {XK_equal, 0x18, -2},
    {XK_9, 0x19, -2}, {XK_7, 0x1A, -2}, {XK_minus, 0x1B, -2}, {XK_8, 0x1C, -2},
    {XK_0, 0x1D, -2}, {XK_bracketright, 0x1E, -2}, {XK_o, 0x1F, -2}, {XK_u, 0x20, -2},
    {XK_bracketleft, 0x21, -2}, {XK_i, 0x22, -2}, {XK_p, 0x23, -2}, {XK_l, 0x25, -2},
    {XK_j, 0x26, -2}, {XK_apostrophe, 0x27, -2}, {XK_k, 0x28, -2}, {XK_semicolon, 0x29, -2},
    {XK_backslash, 0x2A, -2}, {XK_comma, 0x2B, -2}, {XK_slash, 0x2C, -2}, {XK_n, 0x2D, -2},
    {XK_m, 0x2E, -2}, {XK_period, 0x2F, -2}, {XK_grave, 0x32, -2}, {XK_space, 0x31, ' '},
    {XK_Return, 0x24, 13}, {XK_Tab, 0x30, 9}, {XK_ISO_Left_Tab, 0x30, 9},
    {XK_BackSpace, 0x33, 8}, {XK_Escape, 0x35, 27},
    {XK_Alt_L, 0x37, -1}, {XK_Alt_R, 0x37, -1}, {XK_Meta_L, 0x37, -1}, {XK_Meta_R, 0x37, -1},
    {XK_Shift_L, 0x38, -1}, {XK_Shift_R, 0x38, -1}, {XK_Caps_Lock, 0x39, -1},
    {XK_Super_L, 0x3A, -1}, {XK_Super_R, 0x3A, -1}, {XK_Mode_switch, 0x3A, -1},
    {XK_ISO_Level3_Shift, 0x3A, -1},
    {XK_Control_L, 0x3B, -1}, {XK_Control_R, 0x3B, -1},
    {XK_KP_Decimal, 0x41, '.'}, {XK_KP_Multiply, 0x43, '*'}, {XK_KP_Add, 0x45, '+'},
    {XK_Clear, 0x47, 27}, {XK_KP_Divide, 0x4B, '/'}, {XK_KP_Enter, 0x4C, 3},
    {XK_KP_Subtract, 0x4E, '-'}, {XK_KP_Equal, 0x51, '='},
    {XK_KP_0, 0x52, '0'}, {XK_KP_1, 0x53, '1'}, {XK_KP_2, 0x54, '2'}, {XK_KP_3, 0x55, '3'},
    {XK_KP_4, 0x56, '4'}, {XK_KP_5, 0x57, '5'}, {XK_KP_6, 0x58, '6'}, {XK_KP_7, 0x59, '7'},
    {XK_KP_8, 0x5B, '8'}, {XK_KP_9, 0x5C, '9'},
    {XK_F5, 0x60, 16}, {XK_F6, 0x61, 16}, {XK_F7, 0x62, 16}, {XK_F3, 0x63, 16},
    {XK_F8, 0x64, 16}, {XK_F9, 0x65, 16}, {XK_F11, 0x67, 16}, {XK_F13, 0x69, 16},
    {XK_F14, 0x6B, 16}, {XK_F10, 0x6D, 16}, {XK_F12, 0x6F, 16}, {XK_F15, 0x71, 16},
    {XK_Help, 0x72, 5}, {XK_Insert, 0x72, 5}, {XK_Home, 0x73, 1}, {XK_Prior, 0x74, 11},
    {XK_Delete, 0x75, 127}, {XK_F4, 0x76, 16}, {XK_End, 0x77, 4}, {XK_F2, 0x78, 16},
    {XK_Next, 0x79, 12}, {XK_F1, 0x7A, 16},
    {XK_Left, 0x7B, 28}, {XK_Right, 0x7C, 29}, {XK_Down, 0x7D, 31}, {XK_Up, 0x7E, 30},
};

const KeyRow *FindKey(unsigned long keysym) {
  // Upper-case letters name the same keys as their lower-case symbols.
  if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
  for (const KeyRow &k : kKeys)
    if (k.keysym == keysym) return &k;
  return nullptr;
}


}  // namespace

int MacKeyCodeOfKeysym(unsigned long keysym) {
  const KeyRow *k = FindKey(keysym);
  return k ? k->macCode : -1;
}

int MacRomanOfUnicode(unsigned long cp) {
  if (cp < 0x80) return int(cp);
  for (int i = 0; i < 128; i++)
    if (kMacRomanHigh[i] == cp) return 0x80 + i;
  return -1;
}

int MacCharOfKeysym(unsigned long keysym, UInt16 mods) {
  const KeyRow *k = FindKey(keysym);
  int c;
  if (k && k->macChar != -2) {
    c = k->macChar;
  } else {
    // Printable keys (the symbol already carries shift, caps lock and the
    // third level): Latin-1 symbols are their own code points, and the
    // 0x1000000 range carries any other Unicode character.
    unsigned long cp;
    if (keysym >= 0x20 && keysym <= 0xFF) cp = keysym;
    else if (keysym >= 0x1000100 && keysym <= 0x110FFFF) cp = keysym - 0x1000000;
    else return -1;
    c = MacRomanOfUnicode(cp);
    if (c < 0) return -1;
    // Control with a letter or @[\]^_ gives the control character, as on the Mac.
    if ((mods & controlKey) && ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')))
      c &= 0x1F;
  }
  return c;
}

void SetKeyMapBit(UInt32 keys[4], int code) {
  if (code < 0 || code > 127) return;
  reinterpret_cast<UInt8 *>(keys)[code >> 3] |= UInt8(1u << (code & 7));
}

bool KeyMapBit(const UInt32 keys[4], int code) {
  if (code < 0 || code > 127) return false;
  return (reinterpret_cast<const UInt8 *>(keys)[code >> 3] >> (code & 7)) & 1;
}

}  // namespace tbhost
