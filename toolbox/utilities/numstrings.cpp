// Numbers to and from length-prefixed strings, and conversions between
// NUL-terminated and length-prefixed strings.
#include "TextUtils.h"

#include <cstring>

// The Mac's long is 32 bits: numbers are written and read as 32-bit values.
void NumToString(long theNum, Str255 theString) {
  SInt64 n = SInt32(theNum);
  char buf[16];
  int len = 0;
  bool negative = n < 0;
  UInt64 u = negative ? UInt64(-n) : UInt64(n);
  do {
    buf[len++] = char('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative) buf[len++] = '-';
  theString[0] = UInt8(len);
  for (int i = 0; i < len; i++) theString[1 + i] = UInt8(buf[len - 1 - i]);
}

// An optional sign, then digits; reading stops at the first other character
// (the Mac folded any byte into the number, which turned typos into
// nonsense values).  The result wraps to 32 bits as it did on the Mac.
void StringToNum(ConstStr255Param theString, long *theNum) {
  int len = theString ? theString[0] : 0;
  int i = 1;
  bool negative = false;
  if (len >= 1 && (theString[1] == '-' || theString[1] == '+')) {
    negative = theString[1] == '-';
    i = 2;
  }
  UInt32 value = 0;
  for (; i <= len && theString[i] >= '0' && theString[i] <= '9'; i++)
    value = value * 10u + UInt32(theString[i] - '0');
  if (negative) value = 0u - value;
  *theNum = long(SInt32(value));
}

StringPtr c2pstr(char *aStr) {
  size_t len = strlen(aStr);
  if (len > 255) len = 255;
  memmove(aStr + 1, aStr, len);
  aStr[0] = char(len);
  return reinterpret_cast<StringPtr>(aStr);
}

char *p2cstr(StringPtr aStr) {
  size_t len = aStr[0];
  memmove(aStr, aStr + 1, len);
  aStr[len] = 0;
  return reinterpret_cast<char *>(aStr);
}

void CopyCStringToPascal(const char *src, Str255 dst) {
  size_t len = strlen(src);
  if (len > 255) len = 255;
  memmove(dst + 1, src, len);
  dst[0] = UInt8(len);
}

void CopyPascalStringToC(ConstStr255Param src, char *dst) {
  size_t len = src[0];
  memmove(dst, src + 1, len);
  dst[len] = 0;
}

void PLstrcpy(StringPtr dst, ConstStr255Param src) { memmove(dst, src, size_t(src[0]) + 1); }
