// Text utilities: number conversion tables and C/Pascal string conversion.
#include "TextUtils.h"
#include "PortingKit.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// The length comes from the byte at s[0], not from a terminator, so the text may run up to 255
// characters with no NUL after it.
std::string FromPascal(ConstStr255Param s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }
void MakeP(const char *c, Str255 out) { CopyCStringToPascal(c, out); }
}  // namespace

TEST(NumToString, Table) {
  struct Case {
    long n;
    const char *text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {120016, "120016"}, {2147483647L, "2147483647"},
      {-2147483647L - 1, "-2147483648"}, {-100, "-100"},
  };
  for (const Case &c : cases) {
    Str255 s;
    NumToString(c.n, s);
    EXPECT_EQ(FromPascal(s), c.text) << c.n;
  }
}

TEST(StringToNum, Table) {
  struct Case {
    const char *text;
    long n;
  } cases[] = {
      {"0", 0}, {"42", 42}, {"-42", -42}, {"+42", 42}, {"", 0}, {"-", 0},
      {"2147483647", 2147483647L}, {"-2147483648", -2147483647L - 1},
      {"2147483648", -2147483647L - 1},  // wraps to 32 bits, as on the Mac
      {"12a", 12},                      // stops at the first non-digit
      {"007", 7},
  };
  for (const Case &c : cases) {
    Str255 s;
    MakeP(c.text, s);
    // No row expects 99, so a StringToNum that left n untouched would fail even on the rows for ""
    // and "-", which expect 0.
    long n = 99;
    StringToNum(s, &n);
    EXPECT_EQ(n, c.n) << c.text;
  }
}

TEST(StringToNum, RoundTripsNumToString) {
  for (long n : {0L, 1L, -1L, 999L, -123456L, 2147483647L, -2147483647L - 1}) {
    Str255 s;
    NumToString(n, s);
    long back = 0;
    StringToNum(s, &back);
    EXPECT_EQ(back, n);
  }
}

TEST(PascalStrings, InPlaceConversionsRoundTrip) {
  char buf[300] = "Hello";
  StringPtr p = c2pstr(buf);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(memcmp(p + 1, "Hello", 5), 0);
  // p2cstr rewrites the buffer p points into, so the checks of the length byte and text have to
  // come before it.
  EXPECT_STREQ(p2cstr(p), "Hello");
  char empty[2] = "";
  EXPECT_EQ(c2pstr(empty)[0], 0);
}

// A C string longer than 255 bytes is cut at 255, never written past the buffer.
TEST(PascalStrings, LongStringsAreCut) {
  std::string longText(400, 'x');
  Str255 p;
  CopyCStringToPascal(longText.c_str(), p);
  EXPECT_EQ(p[0], 255);
  // Room for the longest Pascal string, 255 characters, plus the terminating NUL that strlen
  // relies on below.
  char back[256];
  CopyPascalStringToC(p, back);
  EXPECT_EQ(strlen(back), 255u);
}

TEST(Interning, SameTextSamePointer) {
  ConstStr255Param a = PSTR("Completion");
  ConstStr255Param b = PLstrIntern("Completion");
  // Compares the addresses, not the characters: PSTR and PLstrIntern must share one stored copy of
  // equal text, so callers must not write through either pointer.
  EXPECT_EQ(a, b);
  EXPECT_EQ(FromPascal(a), "Completion");
  EXPECT_NE(PSTR("Other"), a);
  EXPECT_EQ(PSTR("")[0], 0);
}
