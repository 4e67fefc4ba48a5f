// PlotIconID: the icon family of an id from the resources, plotted by QuickDraw.
#include "Icons.h"
#include "Memory.h"
#include "Resources.h"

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
