// The tool window (icon buttons, orientation name, rotation-centre indicator,
// prompt line) and the six standard views of the View menu.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

struct WindowSlot;

extern int16_t currentStandardView;  // 0 Front, 1 Top, 2 Bottom, 3 Left, 4 Right, 5 Back

constexpr short kToolWindowWidth = 670, kToolWindowHeight = 55;
// The narrowest a small screen cuts it to: every tool button shown.
constexpr short kToolWindowLeast = 440;
constexpr short kViewMenuID = 52;

// Opens the window at its saved place: 0 (also when it is open already), 1
// when it cannot be made.
short OpenToolWindow();
// Draws the whole window; nothing when it is closed.
void DrawToolWindow();
// Draws the prompt band of the window (the pick prompts and messages, the
// tool arrows): the shell sets it at start-up, as the band shows the state
// of its tools.  Null: the band is left as it is.
extern void (*drawPromptArea)();
// Turns every layer into orientation target (View menu item - 1): 1 when the
// scene has that orientation already (nothing moves), else 0.
short SetStandardView(short target);
// The part of an image of imageWidth x imageHeight that the scrolled window
// of slot shows.
void GetVisibleImageRect(const WindowSlot *slot, short imageWidth, short imageHeight, Rect *r);

// Turns every layer, movable or not, by the angles (degrees, about x, then y,
// then z); flag words and the accumulated view angles stay as they were.
void TurnEveryLayer(double ax, double ay, double az);

// One turn of the standard-view table: angles about x, then y, then z.
struct ViewTurn {
  double x, y, z;
};
// The turn from orientation current to target (both 0..5).
ViewTurn StandardViewTurn(short current, short target);
