// Resources read as tables: colour tables ('clut'), string lists ('STR#')
// and icon families for PlotIconID.
#include "Quickdraw.h"
#include "Icons.h"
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

namespace {

// The 1-bit icon and mask of family `listType` (and the 8-bit image when
// `colourType` has one) for id.
bool LoadIcon(ResType listType, ResType colourType, short size, short id, IconImage *icon) {
  Handle list = GetResource(listType, id);
  size_t plane = size_t(size) * size_t(size) / 8;
  if (!list || GetHandleSize(list) < Size(2 * plane)) return false;
  icon->size = size;
  icon->bits = reinterpret_cast<const UInt8 *>(*list);
  icon->mask = icon->bits + plane;
  Handle colour = GetResource(colourType, id);
  icon->colour8 = colour && GetHandleSize(colour) >= Size(size) * size ? reinterpret_cast<const UInt8 *>(*colour)
                                                                      : nullptr;
  return true;
}

}  // namespace

// Small rectangles take the 16-pixel family first, others the 32-pixel one;
// each falls back to the other size when its own is missing.
OSErr PlotIconID(const Rect *r, IconAlignmentType align, IconTransformType transform, short resID) {
  IconImage icon = {};
  bool small = r->right - r->left < 32 && r->bottom - r->top < 32;
  bool found = small ? LoadIcon(FOUR_CHAR("ics#"), FOUR_CHAR("ics8"), 16, resID, &icon) ||
                           LoadIcon(FOUR_CHAR("ICN#"), FOUR_CHAR("icl8"), 32, resID, &icon)
                     : LoadIcon(FOUR_CHAR("ICN#"), FOUR_CHAR("icl8"), 32, resID, &icon) ||
                           LoadIcon(FOUR_CHAR("ics#"), FOUR_CHAR("ics8"), 16, resID, &icon);
  if (!found) return resNotFound;
  return PlotIconData(r, align, transform, &icon);
}
