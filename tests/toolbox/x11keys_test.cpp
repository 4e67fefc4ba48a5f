// The X11 host's tables: Mac key codes, characters, Mac Roman, the KeyMap
// layout that GetKeys callers test, and cursor bitmaps.
#include <gtest/gtest.h>

#include "toolbox/host/x11/x11state.h"  // X headers before Toolbox ones
#include <X11/keysym.h>

#include "Events.h"
#include "toolbox/host/x11/x11keys.h"
#include "toolbox/quickdraw/macroman.h"

TEST(X11Keys, KeyMapHoldsOneBitPerKeyCode) {
  // The byte and bit GetKeys callers test for the keys the program polls.
  struct Row { int code; int byte; UInt8 bit; } rows[] = {
      {0x37, 6, 0x80},   // command
      {0x38, 7, 0x01},   // shift
      {0x3A, 7, 0x04},   // option
      {0x3B, 7, 0x08},   // control
      {0x35, 6, 0x20},   // escape
      {0x2F, 5, 0x80},   // period
      {0x7B, 15, 0x08},  // left arrow
      {0x7E, 15, 0x40},  // up arrow
      {0x00, 0, 0x01},   // 'a'
      {0x1D, 3, 0x20},   // '0'
  };
  for (const Row &r : rows) {
    UInt32 keys[4] = {0, 0, 0, 0};
    tbhost::SetKeyMapBit(keys, r.code);
    const UInt8 *bytes = reinterpret_cast<const UInt8 *>(keys);
    for (int i = 0; i < 16; i++) EXPECT_EQ(bytes[i], i == r.byte ? r.bit : 0) << "code " << r.code;
    EXPECT_TRUE(tbhost::KeyMapBit(keys, r.code));
  }
  UInt32 keys[4] = {0, 0, 0, 0};
  tbhost::SetKeyMapBit(keys, 200);  // out of range: ignored
  tbhost::SetKeyMapBit(keys, -1);
  EXPECT_EQ(keys[0] | keys[1] | keys[2] | keys[3], 0u);
}

TEST(X11Keys, KeySymbolsGiveMacCodesAndCharacters) {
  struct Row { unsigned long sym; UInt16 mods; int code; int ch; } rows[] = {
      {XK_a, 0, 0x00, 'a'},          {XK_A, shiftKey, 0x00, 'A'},
      {XK_9, 0, 0x19, '9'},          {XK_0, 0, 0x1D, '0'},
      {XK_1, 0, 0x12, '1'},          {XK_5, 0, 0x17, '5'},
      {XK_period, cmdKey, 0x2F, '.'}, {XK_q, cmdKey, 0x0C, 'q'},
      {XK_b, controlKey, 0x0B, 2},   {XK_Return, 0, 0x24, 13},
      {XK_KP_Enter, 0, 0x4C, 3},     {XK_Escape, 0, 0x35, 27},
      {XK_BackSpace, 0, 0x33, 8},    {XK_Delete, 0, 0x75, 127},
      {XK_Tab, 0, 0x30, 9},          {XK_Left, 0, 0x7B, 28},
      {XK_Right, 0, 0x7C, 29},       {XK_Up, 0, 0x7E, 30},
      {XK_Down, 0, 0x7D, 31},        {XK_exclam, shiftKey, -1, '!'},
      {XK_adiaeresis, 0, -1, 0x8A},  {XK_degree, 0, -1, 0xA1},
      {XK_Shift_L, shiftKey, 0x38, -1}, {XK_Alt_L, cmdKey, 0x37, -1},
      {XK_Control_R, controlKey, 0x3B, -1}, {XK_Super_L, optionKey, 0x3A, -1},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(tbhost::MacKeyCodeOfKeysym(r.sym), r.code) << "keysym " << r.sym;
    EXPECT_EQ(tbhost::MacCharOfKeysym(r.sym, r.mods), r.ch) << "keysym " << r.sym;
  }
}

TEST(X11Keys, MacRomanRoundTrips) {
  for (int c = 0; c < 256; c++)
    EXPECT_EQ(tbhost::MacRomanOfUnicode(MacRomanToUnicode(UInt8(c))), c) << c;
  EXPECT_EQ(MacRomanToUnicode(0x81), 0x00C5u);  // Å
  EXPECT_EQ(MacRomanToUnicode(0xA1), 0x00B0u);  // °
  EXPECT_EQ(MacRomanToUnicode(0xC3), 0x221Au);  // √
  EXPECT_EQ(tbhost::MacRomanOfUnicode(0x00A6), -1);     // ¦ has no Mac Roman byte
}

// Mac cursor rows have the leftmost pixel in the top bit, X bitmaps in bit 0;
// image pixels outside the mask still show.
TEST(X11Cursor, BitmapsKeepLeftAndRight) {
  UInt16 data[16] = {}, mask[16] = {};
  data[0] = 0x8000;  // leftmost pixel of the top row
  data[1] = 0x0001;  // rightmost pixel of row 1
  mask[2] = 0x00F0;  // pixels 8..11 of row 2
  unsigned char src[32], msk[32];
  tbhost::XbmOfMacCursor(data, mask, src, msk);
  EXPECT_EQ(src[0], 0x01);
  EXPECT_EQ(src[1], 0x00);
  EXPECT_EQ(src[2], 0x00);
  EXPECT_EQ(src[3], 0x80);
  EXPECT_EQ(msk[0], 0x01);  // image outside the mask
  EXPECT_EQ(msk[3], 0x80);
  EXPECT_EQ(msk[4], 0x00);
  EXPECT_EQ(msk[5], 0x0F);
}
