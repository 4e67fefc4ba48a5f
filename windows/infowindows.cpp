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
#include "windows/windowplaces.h"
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
  // Frames as the screen shows them (the window manager's, when there is one).
  Rect own, panelWidths;
  GetWindowStructureWidths(slot->window, &own);
  const WindowSlot &panel = controlPanelSlot;
  GetWindowStructureWidths(panel.window, &panelWidths);
  // The frame's right edge on the screen.
  if (left + width + own.right > screenWidth) left = short(screenWidth - width - own.right);
  // Off the Control Panel's header (its layer menu, check boxes and column
  // titles), where the panel stands or will open: the table goes left of it.
  Rect content;
  if (panel.window) {
    GetWindowContentBounds(panel.window, &content);
  } else {
    const short top = short(panel.savedTop - 32 < GetMBarHeight() ? GetMBarHeight() : panel.savedTop - 32);
    content = Rect{top, panel.savedLeft, short(top + panel.rect.bottom), short(panel.savedLeft + panel.rect.right + 15)};
  }
  const short panelLeft = short(content.left - panelWidths.left), panelRight = short(content.right + panelWidths.right);
  const short top = ContentTop(slot);
  const bool acrossHeader = top - own.top < content.top + kPanelHeaderHeight &&
                            top + ContentHeight(slot) + own.bottom > content.top - panelWidths.top;
  if (acrossHeader && left + width + own.right > panelLeft && left - own.left < panelRight)
    left = short(panelLeft - width - own.right);
  return left < own.left ? own.left : left;
}

// The content top of an info window: at its default place, also clear of
// the tool window and the other auxiliary windows.
static short PlacedInfoTop(const WindowSlot *slot, short left, short width, short height) {
  const short top = ContentTop(slot);
  if (!AtDefaultPlace(*slot)) return top;
  return TopClearOfWindows(slot->window, left, top, width, height,
                           kClearOfToolWindow | kClearOfPanel | kClearOfInfoWindows);
}

short OpenInfoWindow(WindowSlot *slot, const char *title, short width, short height) {
  if (slot->window) {
    SelectWindow(slot->window);
    return 0;
  }
  slot->rect = {0, 0, height, width};
  const short left = PlacedInfoLeft(slot, width);
  const short top = PlacedInfoTop(slot, left, width, height);
  const Rect r = FitOnScreen(nullptr, Rect{top, left, short(top + height), short(left + width)}, width, 40);
  Str255 t;
  t[0] = uint8_t(strlen(title));
  memcpy(t + 1, title, t[0]);
  WindowPtr w = NewCWindow(nullptr, &r, t, false, rDocProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!w) return 1;
  NoteWindowFrame(w);
  slot->window = w;
  slot->rect = {0, 0, height, width};
  ShowWindow(w);
  return 0;
}

bool RefitInfoWindow(WindowSlot *slot, short width, short height) {
  if (!slot->window) return false;
  // The window stays where the user sees it while it grows, as long as its
  // frame fits on the screen; else it moves up (or shrinks) just enough.
  Rect shown;
  GetWindowContentBounds(slot->window, &shown);
  const Rect wanted = {shown.top, shown.left, short(shown.top + height), short(shown.left + width)};
  const Rect r = FitOnScreen(slot->window, wanted, width, 40);
  SizeWindow(slot->window, short(r.right - r.left), short(r.bottom - r.top), true);
  slot->rect = {0, 0, height, width};
  if (r.top != shown.top || r.left != shown.left) MoveWindow(slot->window, r.left, r.top, false);
  return true;
}

void WaitForRelease() {
  while (WaitMouseUp()) {
  }
}
