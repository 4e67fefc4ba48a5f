// The 3D and tool windows' slots and the 3D window's place on the screen.
#include "display/windowslot.h"
#include "Menus.h"
#include "Windows.h"
#include "model/settings.h"

WindowSlot graphicWindowSlot, toolbarSlot;
bool slotsAtStereoPlaces;

Rect graphicFrameWidths;
bool graphicFrameRead;
Rect graphicWorkArea;

Rect GraphicFrameWidths() {
  if (graphicFrameRead) return graphicFrameWidths;
  Rect widths;
  GetWindowStructureWidths(nullptr, &widths);
  return widths;
}

namespace {

// The tool window's content as the screen shows it (the host may have put it
// lower than its saved place, its frame clear of the menu bar, without
// telling the program); its saved place while it is closed.
Rect ToolContent() {
  Rect c = {toolbarSlot.savedTop, toolbarSlot.savedLeft, short(toolbarSlot.savedTop + toolbarSlot.rect.bottom),
            short(toolbarSlot.savedLeft + toolbarSlot.rect.right)};
  if (toolbarSlot.window) GetWindowContentBounds(toolbarSlot.window, &c);
  return c;
}

}  // namespace

short GraphicWindowTopUnderTools() {
  Rect tool;
  GetWindowStructureWidths(toolbarSlot.window, &tool);
  const short below = ToolContent().bottom;
  const short frames = short(tool.bottom + GraphicFrameWidths().top);
  return short(below + (frames > 100 ? frames : 100));
}

short GraphicWindowLeftUnderTools() { return ToolContent().left; }

void FitGraphicWindowToScreen() {
  constexpr short kSmallest = 100;  // a view still worth drawing into
  WindowSlot &g = graphicWindowSlot;
  if (screenWidth <= 0 || screenHeight <= 0) return;  // no screen read yet
  if (slotsAtStereoPlaces) {
    viewWidth = g.rect.right;
    viewHeight = g.rect.bottom;
    return;
  }
  if (linkToolAndGraphicWindow) {
    g.savedTop = GraphicWindowTopUnderTools();
    g.savedLeft = GraphicWindowLeftUnderTools();
  }
  auto within = [](short v, short lo, short hi) { return v < lo ? lo : v > hi ? hi : v; };
  // The frame stays on the screen too, its title bar below the menu bar,
  // and clear of a desktop's panels.
  Rect area = {0, 0, screenHeight, screenWidth};
  if (!EmptyRect(&graphicWorkArea)) SectRect(&area, &graphicWorkArea, &area);
  const Rect f = GraphicFrameWidths();
  const short menuBar = GetMBarHeight();
  const short left = short(area.left + f.left), top = short((area.top > menuBar ? area.top : menuBar) + f.top);
  const short right = short(area.right - f.right), bottom = short(area.bottom - f.bottom);
  g.savedLeft = within(g.savedLeft, left, short(right - kSmallest > left ? right - kSmallest : left));
  g.savedTop = within(g.savedTop, top, short(bottom - kSmallest > top ? bottom - kSmallest : top));
  const short width = within(g.rect.right, 1, short(right - g.savedLeft > 1 ? right - g.savedLeft : 1));
  const short height = within(g.rect.bottom, 1, short(bottom - g.savedTop > 1 ? bottom - g.savedTop : 1));
  g.rect = {0, 0, height, width};
  viewWidth = width;
  viewHeight = height;
}
