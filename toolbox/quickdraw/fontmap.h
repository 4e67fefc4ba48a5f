// Which compiled-in face draws each classic font number and size.  The font
// generator reads this table too, to know which faces to compile in.
#pragma once

namespace qdi {

// Families that share a size ladder.
enum FontClass { kClassProportional, kClassMonospaced, kClassSystem };

struct FontFamilyName {
  short number;
  const char *name;
  FontClass cls;
};
// Font numbers the program may name; any other number draws as Geneva.
constexpr FontFamilyName kFontFamilies[] = {
    {0, "Chicago", kClassSystem},     {1, "Geneva", kClassProportional},  // applFont is Geneva
    {2, "New York", kClassProportional}, {3, "Geneva", kClassProportional},
    {4, "Monaco", kClassMonospaced},  {20, "Times", kClassProportional},
    {21, "Helvetica", kClassProportional}, {22, "Courier", kClassMonospaced},
    {23, "Symbol", kClassProportional},
};

struct FontSizeFace {
  FontClass cls;
  short maxSize;     // this row serves sizes up to maxSize (after the previous row's)
  const char *face;  // misc-fixed font name; a bold face is the same name + "B" when it exists
};
// Advance widths matter more than looks: Geneva 9 must be 5 pixels wide (the
// Control Panel's columns sit 20 pixels apart), Monaco 9 6 pixels on 10-pixel
// lines (text windows), size 10 at most 10 pixels high (the Align window rows).
constexpr FontSizeFace kFontSizeFaces[] = {
    {kClassProportional, 7, "5x7"}, {kClassProportional, 9, "5x8"},  {kClassProportional, 10, "6x10"},
    {kClassProportional, 11, "6x12"}, {kClassProportional, 12, "6x13"}, {kClassProportional, 13, "7x13"},
    {kClassProportional, 14, "7x14"}, {kClassProportional, 17, "9x15"}, {kClassProportional, 32767, "10x20"},

    {kClassMonospaced, 7, "5x7"},   {kClassMonospaced, 8, "5x8"},    {kClassMonospaced, 9, "6x10"},
    {kClassMonospaced, 11, "6x12"}, {kClassMonospaced, 12, "6x13"},  {kClassMonospaced, 13, "7x13"},
    {kClassMonospaced, 14, "7x14"}, {kClassMonospaced, 17, "9x15"},  {kClassMonospaced, 32767, "10x20"},

    {kClassSystem, 7, "5x7"},       {kClassSystem, 9, "5x8"},        {kClassSystem, 10, "6x10"},
    {kClassSystem, 11, "6x12"},     {kClassSystem, 13, "7x13"},      {kClassSystem, 14, "7x14"},
    {kClassSystem, 17, "9x15"},     {kClassSystem, 32767, "10x20"},
};
constexpr int kFontSizeFaceCount = int(sizeof kFontSizeFaces / sizeof kFontSizeFaces[0]);
constexpr short kDefaultTextSize = 12;  // what txSize 0 means

}  // namespace qdi
