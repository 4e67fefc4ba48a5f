// Basic Toolbox types: integers, strings, points, rectangles, handles and
// result codes, with their classic names and layouts.
#pragma once
#include <cstdint>
#include <cstddef>

// Builds the classic types on fixed-width integers, so their sizes hold on each platform, except
// Size, which follows the platform's long. A Handle points to a master pointer rather than to the
// data, which lets a block move while its handle stays valid.
typedef uint8_t  UInt8;
typedef int8_t   SInt8;
typedef uint16_t UInt16;
typedef int16_t  SInt16;
typedef uint32_t UInt32;
typedef int32_t  SInt32;
typedef uint64_t UInt64;
typedef int64_t  SInt64;
typedef unsigned char Boolean;
typedef char *Ptr;
typedef Ptr *Handle;
typedef long Size;
typedef SInt16 OSErr;
typedef SInt32 OSStatus;
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
// Byte 0 holds the length, so 256 bytes carry at most 255 characters and no terminator is needed.
typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str31[32];
typedef unsigned char Str32[33];
typedef unsigned char Str27[28];
typedef unsigned char Str15[16];
typedef unsigned char *StringPtr;
typedef const unsigned char *ConstStringPtr;
typedef const unsigned char *ConstStr255Param;
typedef StringPtr *StringHandle;
typedef SInt32 Fixed;
typedef short ScriptCode;
typedef void (*ProcPtr)();
typedef UInt8 Style;
typedef SInt16 CharParameter;

enum { noErr = 0 };
#ifndef nil
#define nil nullptr
#endif
#ifndef TRUE
// Skipped when TRUE is already a macro, which would expand inside the enum and break it.
enum { TRUE = 1, FALSE = 0 };
#endif
#ifndef pascal
#define pascal
#endif

// v comes first: {10, 20} means v 10, h 20, the reverse of SetPt's argument order.
struct Point {
  short v;
  short h;
};
typedef Point *PointPtr;

struct Rect {
  short top;
  short left;
  short bottom;
  short right;
};
typedef Rect *RectPtr;

// 'ABCD' four-character codes as used in resource and file types.
constexpr FourCharCode FOUR_CHAR(const char (&s)[5]) {
  // Going through UInt8 keeps characters above 0x7F from sign-extending over the higher bytes;
  // "ABCD" gives 0x41424344 on any byte order.
  return (FourCharCode(UInt8(s[0])) << 24) | (FourCharCode(UInt8(s[1])) << 16) |
         (FourCharCode(UInt8(s[2])) << 8) | FourCharCode(UInt8(s[3]));
}
