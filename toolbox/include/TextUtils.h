// Text utilities: numbers to and from length-prefixed strings, conversion
// between NUL-terminated (C) and length-prefixed (Pascal) strings, 'STR#' lookup.
#pragma once
#include "MacTypes.h"

void NumToString(long theNum, Str255 theString);
void StringToNum(ConstStr255Param theString, long *theNum);

// In place: the bytes move by one and the length byte is written or dropped.
// Strings longer than 255 characters are cut at 255.
StringPtr c2pstr(char *aStr);
char *p2cstr(StringPtr aStr);
void CopyCStringToPascal(const char *src, Str255 dst);
void CopyPascalStringToC(ConstStr255Param src, char *dst);
// Copy a length-prefixed string (length byte included).
void PLstrcpy(StringPtr dst, ConstStr255Param src);

// String `index` (from 1) of resource 'STR#' strListID, or an empty string
// when the resource or the string does not exist.
void GetIndString(Str255 theString, short strListID, short index);
