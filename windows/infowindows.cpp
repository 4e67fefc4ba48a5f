#include "windows/infowindows.h"

#include <cstring>

#include "Events.h"
#include "Icons.h"
#include "Menus.h"
#include "Windows.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

void DrawTextAt(short h, short v, const char *text) {
  MoveTo(h, v);
  DrawText(text, 0, short(strlen(text)));
}

void DrawMarkAt(short h, short v) {
  MoveTo(h, v);
  DrawChar(char(0xC3));
}

void DrawDottedSeparator(short x, short top, short bottom) {
  const RGBColor grey = {40000, 40000, 40000};
  RGBColor saved;
  GetForeColor(&saved);
  RGBForeColor(&grey);
  PenPat(&qd.gray);
  MoveTo(x, top);
  LineTo(x, bottom);
  PenNormal();
  RGBForeColor(&saved);
}

void DrawInfoHeaderBand(short width) {
  const RGBColor grey = {0xC000, 0xC000, 0xC000}, black = {0, 0, 0};
  RGBColor saved;
  GetForeColor(&saved);
  RGBForeColor(&grey);
  Rect band = {0, 0, 14, width};
  PaintRect(&band);
  RGBForeColor(&black);
  Rect icon = {0, 0, 16, 16};
  PlotIconID(&icon, kAlignNone, kTransformNone, 255);
  MoveTo(0, 14);
  LineTo(width, 14);
  RGBForeColor(&saved);
}

bool BeginInfoWindowDraw(WindowPtr w, short width, GrafPtr *before, RGBColor *saved) {
  if (!w) return false;
  GetPort(before);
  SetPort(w);
  GetForeColor(saved);
  TextSize(9);
  TextFont(4);
  DrawInfoHeaderBand(width);
  const RGBColor black = {0, 0, 0};
  RGBForeColor(&black);
  return true;
}

void OpenHelpText(const char *name) {
  MakeDataPath("_stuff_", nullptr, name);
  textWindowCount++;
  if (OpenTextWindow(uint16_t(textWindowCount)) != 0) textWindowCount--;
}

// The Control Panel's rows start below this many pixels of its content.
static constexpr short kPanelHeaderHeight = 66;

static short ContentHeight(const WindowSlot *slot) { return slot->rect.bottom; }

// The content top of a window whose saved top is 32 below its frame, kept
// under the menu bar.
static short ContentTop(const WindowSlot *slot) {
  const short top = short(slot->savedTop - 32);
  return top < GetMBarHeight() ? GetMBarHeight() : top;
}

short PlacedInfoLeft(const WindowSlot *slot, short width) {
  short left = slot->savedLeft;
  if (screenWidth <= 0) return left;  // no screen read yet
  // The frame's right edge on the screen.
  if (left + width + 1 > screenWidth) left = short(screenWidth - width - 1);
  // Off the Control Panel's header (its layer menu, check boxes and column
  // titles), where the panel stands or will open: the table goes left of it.
  const WindowSlot &panel = controlPanelSlot;
  const short panelTop = short(panel.savedTop - 32 < GetMBarHeight() ? GetMBarHeight() : panel.savedTop - 32);
  const short panelLeft = short(panel.savedLeft - 1), panelRight = short(panel.savedLeft + panel.rect.right + 16);
  const short top = ContentTop(slot);
  const bool acrossHeader = top - kTitleBarHeight < panelTop + kPanelHeaderHeight &&
                            top + ContentHeight(slot) + 1 > panelTop - kTitleBarHeight;
  if (acrossHeader && left + width + 1 > panelLeft && left - 1 < panelRight) left = short(panelLeft - width - 2);
  return left < 0 ? short(0) : left;
}

short OpenInfoWindow(WindowSlot *slot, const char *title, short width, short height) {
  if (slot->window) {
    SelectWindow(slot->window);
    return 0;
  }
  const short top = ContentTop(slot);
  slot->rect = {0, 0, height, width};
  const short left = PlacedInfoLeft(slot, width);
  Rect r = {top, left, short(top + height), short(left + width)};
  Str255 t;
  t[0] = uint8_t(strlen(title));
  memcpy(t + 1, title, t[0]);
  WindowPtr w = NewCWindow(nullptr, &r, t, false, rDocProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!w) return 1;
  slot->window = w;
  slot->rect = {0, 0, height, width};
  ShowWindow(w);
  return 0;
}

bool RefitInfoWindow(WindowSlot *slot, short width, short height) {
  if (!slot->window) return false;
  SizeWindow(slot->window, width, height, true);
  slot->rect = {0, 0, height, width};
  if (screenHeight > 0 && ContentTop(slot) + height > screenHeight - 8) slot->savedTop = short(slot->savedTop - 10);
  MoveWindow(slot->window, PlacedInfoLeft(slot, width), ContentTop(slot), false);
  return true;
}

void WaitForRelease() {
  while (WaitMouseUp()) {
  }
}
