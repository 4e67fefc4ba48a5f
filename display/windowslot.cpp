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
Rect graphicWindowShown;
bool (*controlPanelContentShown)(Rect *content);

Rect GraphicFrameWidths() {
  if (graphicFrameRead) return graphicFrameWidths;
  Rect widths;
  GetWindowStructureWidths(nullptr, &widths);
  return widths;
}

namespace {

constexpr short kSmallest = 100;  // a view still worth drawing into

// The Control Panel's content as the last fit saw it (empty: none shown).
Rect panelAtFit;

Rect PanelShown() {
  Rect panel = {0, 0, 0, 0};
  if (!controlPanelContentShown || !controlPanelContentShown(&panel)) return Rect{0, 0, 0, 0};
  return panel;
}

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

bool ControlPanelMovedSinceFit() {
  const Rect now = PanelShown();
  return !EqualRect(&now, &panelAtFit);
}

short GraphicWindowTopUnderTools() {
  Rect tool;
  GetWindowStructureWidths(toolbarSlot.window, &tool);
  const short below = ToolContent().bottom;
  const short frames = short(tool.bottom + GraphicFrameWidths().top);
  return short(below + (frames > 100 ? frames : 100));
}

short GraphicWindowLeftUnderTools() { return ToolContent().left; }

Rect GraphicWindowRoom() {
  // A work area off the screen is none.
  Rect area = {0, 0, screenHeight, screenWidth}, desktop;
  if (!EmptyRect(&graphicWorkArea) && SectRect(&area, &graphicWorkArea, &desktop)) area = desktop;
  return area;
}

void FitGraphicWindowToScreen() {
  WindowSlot &g = graphicWindowSlot;
  auto show = [](short top, short left, short width, short height) {
    graphicWindowShown = Rect{top, left, short(top + height), short(left + width)};
    viewWidth = width;
    viewHeight = height;
  };
  if (screenWidth <= 0 || screenHeight <= 0) {  // no screen read yet
    graphicWindowShown = Rect{g.savedTop, g.savedLeft, short(g.savedTop + g.rect.bottom), short(g.savedLeft + g.rect.right)};
    return;
  }
  if (slotsAtStereoPlaces) return show(g.savedTop, g.savedLeft, g.rect.right, g.rect.bottom);
  if (linkToolAndGraphicWindow) {
    g.savedTop = GraphicWindowTopUnderTools();
    g.savedLeft = GraphicWindowLeftUnderTools();
  }
  auto within = [](short v, short lo, short hi) { return v < lo ? lo : v > hi ? hi : v; };
  // The frame stays on the screen too, its title bar below the menu bar,
  // and clear of a desktop's panels.
  const Rect area = GraphicWindowRoom();
  const Rect f = GraphicFrameWidths();
  const short menuBar = GetMBarHeight();
  const short left = short(area.left + f.left), top = short((area.top > menuBar ? area.top : menuBar) + f.top);
  const short right = short(area.right - f.right), bottom = short(area.bottom - f.bottom);
  // A linked view moves only as far as the least view needs, staying under
  // the tool window; one standing on its own comes back far enough for its
  // whole size, as a window of a larger screen's place does, but not up over
  // the tool window for a size the screen cannot hold anyway.
  const int belowTools = bottom - GraphicWindowTopUnderTools();
  const short roomWidth = linkToolAndGraphicWindow ? kSmallest : g.rect.right;
  const short roomHeight = linkToolAndGraphicWindow ? kSmallest
                           : g.rect.bottom < belowTools ? g.rect.bottom
                                                         : short(belowTools > kSmallest ? belowTools : kSmallest);
  const short shownLeft = within(g.savedLeft, left, short(right - roomWidth > left ? right - roomWidth : left));
  const short shownTop = within(g.savedTop, top, short(bottom - roomHeight > top ? bottom - roomHeight : top));
  // A view the screen must cut stops short of the Control Panel right of it,
  // where that leaves the least view: the panel stays readable, as in the
  // default layout.  A size that fits is the user's, over the panel too.
  const Rect panel = panelAtFit = PanelShown();
  short roomRight = right;
  if ((g.rect.right > right - shownLeft || g.rect.bottom > bottom - shownTop) && !EmptyRect(&panel) &&
      panel.top < bottom && panel.bottom > shownTop && panel.left - shownLeft >= kSmallest && panel.left < right)
    roomRight = panel.left;
  // Cut to the room there is, never below the least view.
  auto cut = [](short wanted, int room) {
    const int least = wanted < kSmallest ? wanted : kSmallest;
    const int size = wanted < room ? wanted : room > least ? room : least;
    return short(size > 1 ? size : 1);
  };
  show(shownTop, shownLeft, cut(g.rect.right, roomRight - shownLeft), cut(g.rect.bottom, bottom - shownTop));
}
