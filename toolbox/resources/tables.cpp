// Resources read as tables: colour tables ('clut') and string lists ('STR#').
#include "Quickdraw.h"
#include "Memory.h"
#include "Resources.h"
#include "TextUtils.h"

#include <cstring>

CTabHandle GetCTable(short ctID) {
  Handle res = GetResource(FOUR_CHAR("clut"), ctID);
  if (!res) return nullptr;
  Size size = GetHandleSize(res);
  const Size header = Size(offsetof(ColorTable, ctTable));
  if (size < header) return nullptr;
  short ctSize;
  memcpy(&ctSize, *res + offsetof(ColorTable, ctSize), sizeof ctSize);
  if (ctSize < -1 || header + Size(ctSize + 1) * Size(sizeof(ColorSpec)) > size) return nullptr;  // damaged
  Handle copy = nullptr;
  if (PtrToHand(*res, &copy, size) != noErr) return nullptr;
  return reinterpret_cast<CTabHandle>(copy);
}

void DisposeCTable(CTabHandle cTable) {
  if (cTable) DisposeHandle(reinterpret_cast<Handle>(cTable));
}

// A count, then that many length-prefixed strings; a string running past
// the end of the resource counts as missing.
void GetIndString(Str255 theString, short strListID, short index) {
  theString[0] = 0;
  Handle h = GetResource(FOUR_CHAR("STR#"), strListID);
  if (!h || index < 1) return;
  const UInt8 *p = reinterpret_cast<const UInt8 *>(*h);
  Size size = GetHandleSize(h);
  if (size < 2) return;
  short count = short(p[0] | p[1] << 8);
  if (index > count) return;
  Size at = 2;
  for (short i = 1; i < index; i++) {
    if (at >= size) return;
    at += 1 + p[at];
  }
  if (at >= size || at + 1 + p[at] > size) return;
  memcpy(theString, p + at, size_t(p[at]) + 1);
}
