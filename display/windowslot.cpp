// The 3D and tool windows' slots and the 3D window's place on the screen.
#include "display/windowslot.h"
#include "model/settings.h"

WindowSlot graphicWindowSlot, toolbarSlot;
bool slotsAtStereoPlaces;

short GraphicWindowTopUnderTools() { return short(toolbarSlot.rect.bottom + toolbarSlot.savedTop + 100); }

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
    g.savedLeft = toolbarSlot.savedLeft;
  }
  auto within = [](short v, short lo, short hi) { return v < lo ? lo : v > hi ? hi : v; };
  const short W = screenWidth, H = screenHeight;
  g.savedLeft = within(g.savedLeft, 0, short(W > kSmallest ? W - kSmallest : 0));
  g.savedTop = within(g.savedTop, 0, short(H > kSmallest ? H - kSmallest : 0));
  const short width = within(g.rect.right, 1, short(W - g.savedLeft > 1 ? W - g.savedLeft : 1));
  const short height = within(g.rect.bottom, 1, short(H - g.savedTop > 1 ? H - g.savedTop : 1));
  g.rect = {0, 0, height, width};
  viewWidth = width;
  viewHeight = height;
}
