#include "windows/toolwindow.h"

#include <cmath>
#include <cstring>

#include "Controls.h"
#include "Icons.h"
#include "Menus.h"
#include "Windows.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/session.h"
#include "PortingKit.h"
#include "model/settings.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

int16_t currentStandardView = 0;
void (*drawPromptArea)();

namespace {

const RGBColor kGrey = {0xC000, 0xC000, 0xC000};
const RGBColor kBlack = {0, 0, 0};

// Rows: from Front, Top, Bottom, Left, Right, Back; columns the same.
const ViewTurn kViewTurns[6][6] = {
    {{0, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, -90, 0}, {0, 90, 0}, {0, 180, 0}},
    {{-90, 0, 0}, {0, 0, 0}, {180, 0, 0}, {-90, -90, 0}, {-90, 90, 0}, {-90, 180, 0}},
    {{90, 0, 0}, {180, 0, 0}, {0, 0, 0}, {90, -90, 0}, {90, 90, 0}, {90, 180, 0}},
    {{0, 90, 0}, {90, 0, -90}, {-90, 0, 90}, {0, 0, 0}, {0, 180, 0}, {0, -90, 0}},
    {{0, -90, 0}, {90, 0, 90}, {-90, 0, -90}, {0, 180, 0}, {0, 0, 0}, {0, 90, 0}},
    {{0, 180, 0}, {90, 0, 180}, {-90, 0, 180}, {0, 90, 0}, {0, -90, 0}, {0, 0, 0}},
};

void FillGrey(short top, short left, short bottom, short right) {
  Rect r = {top, left, bottom, right};
  PaintRect(&r);
}

void PlotIcon(short top, short left, short size, short id, IconTransformType transform = kTransformNone) {
  Rect r = {top, left, short(top + size), short(left + size)};
  PlotIconID(&r, kAlignNone, transform, id);
}

bool ToolButtonActive(int i) {
  if (pickMode == i) return true;
  return (i == 7 && mutationActive) || (i == 8 && torsionToolActive);
}

}  // namespace

short OpenToolWindow() {
  if (toolbarSlot.window) return 0;
  // The menu bar is a strip across the top of the screen: the window opens
  // below it even when its saved place is higher.
  const short top = toolbarSlot.savedTop < GetMBarHeight() ? GetMBarHeight() : toolbarSlot.savedTop;
  Rect r = {top, toolbarSlot.savedLeft, short(top + kToolWindowHeight), short(toolbarSlot.savedLeft + kToolWindowWidth)};
  // A place kept from a larger screen opens on this one, and a screen
  // narrower than the window cuts it (the view's name goes first); the slot
  // keeps the place and size the user gave.
  r = FitOnScreen(nullptr, r, kToolWindowLeast, kToolWindowHeight);
  WindowPtr w = NewCWindow(nullptr, &r, PSTR("Celvane"), false, noGrowDocProc, (WindowPtr)-1, true, 0);
  if (!w) return 1;
  // Dialogs and alerts belong to it: the desktop keeps them in front of it.
  SetLatitudeMainWindow(w);
  toolbarSlot.window = w;
  toolbarSlot.rect = {0, 0, kToolWindowHeight, kToolWindowWidth};
  ShowWindow(w);
  // The first window opens before the window manager's frame is known: where
  // that frame turns out to reach off the screen or into the menu bar, the
  // window moves onto the screen below the bar.
  Rect content, widths;
  GetWindowContentBounds(w, &content);
  GetWindowStructureWidths(w, &widths);
  Rect fitted = FitOnScreen(w, content, kToolWindowLeast, kToolWindowHeight);
  if (fitted.top - widths.top < GetMBarHeight()) fitted.top = short(GetMBarHeight() + widths.top);
  if (fitted.right - fitted.left != content.right - content.left)
    SizeWindow(w, short(fitted.right - fitted.left), kToolWindowHeight, true);
  if (fitted.left != content.left || fitted.top != content.top) MoveWindow(w, fitted.left, fitted.top, false);
  // Fitted to the frame it has now: one drawn later (a window manager that
  // starts after the program) fits the windows again.
  NoteWindowFrame(w);
  return 0;
}

void DrawToolWindow() {
  WindowPtr w = toolbarSlot.window;
  if (!w) return;
  GrafPtr before;
  GetPort(&before);
  SetPort(w);
  RGBColor saved;
  GetForeColor(&saved);
  const short width = short(w->portRect.right - w->portRect.left);
  const short bottom = short(w->portRect.bottom - w->portRect.top);

  RGBForeColor(&kGrey);
  FillGrey(0, 0, 3, width);
  FillGrey(short(bottom - 20), 0, short(bottom - 2), width);
  FillGrey(0, 0, bottom, 3);
  FillGrey(0, 35, bottom, 41);
  FillGrey(0, 137, bottom, 143);
  FillGrey(0, 431, bottom, width);
  RGBForeColor(&kBlack);
  MoveTo(0, short(bottom - 1));
  LineTo(width, short(bottom - 1));

  PlotIcon(3, 3, 32, 300);
  for (short i = 0; i < 3; i++)
    PlotIcon(3, short(41 + 32 * i), 32, short((toolMode == i + 1 ? 401 : 301) + i));
  for (short i = 0; i < 9; i++) {
    short id = short((ToolButtonActive(i) ? 404 : 304) + i);
    // Superposition by atom pairs needs a second layer.
    bool disabled = i == 6 && lastLayerIndex < 1;
    PlotIcon(3, short(143 + 32 * i), 32, disabled ? 310 : id, disabled ? kTransformDisabled : kTransformNone);
  }
  PlotIcon(5, 440, 16, 255);
  PlotIcon(short(bottom - 19), 5, 16, rotationCentreMode == 1 ? 250 : rotationCentreMode == 0 ? 251 : 252);
  PlotIcon(short(bottom - 19), 25, 16, 253);

  // The name of the last standard view, as the View menu gives it.
  Str255 name;
  name[0] = 0;
  if (MenuHandle view = GetMenuHandle(kViewMenuID)) GetMenuItemText(view, short(currentStandardView + 1), name);
  RGBForeColor(&kGrey);
  FillGrey(22, 432, 36, width);
  RGBForeColor(&kBlack);
  TextFont(0);
  TextSize(9);
  MoveTo(441, 33);
  DrawString(name);
  RGBForeColor(&saved);
  if (drawPromptArea) drawPromptArea();
  SetPort(before);
}

void TurnEveryLayer(double ax, double ay, double az) {
  uint32_t savedFlags[kLayerSlots];
  for (short i = 0; i <= lastLayerIndex; i++) {
    savedFlags[i] = layerTable[i].flags;
    layerTable[i].flags |= kLayerMovable;
  }
  const double x = rotationAngleX, y = rotationAngleY, z = rotationAngleZ;
  SetRotationAndRotate(ax, ay, az, false);
  for (short i = 0; i <= lastLayerIndex; i++) layerTable[i].flags = savedFlags[i];
  rotationAngleX = x;
  rotationAngleY = y;
  rotationAngleZ = z;
}

ViewTurn StandardViewTurn(short current, short target) {
  if (current < 0 || current > 5 || target < 0 || target > 5) return {0, 0, 0};
  return kViewTurns[current][target];
}

short SetStandardView(short target) {
  if (target < 0 || target > 5) return 1;
  if (target == currentStandardView) return 1;
  ViewTurn t = StandardViewTurn(currentStandardView, target);
  TurnEveryLayer(t.x, t.y, t.z);
  undoKind = 0;
  redoKind = 0;
  currentStandardView = target;
  return 0;
}

void GetVisibleImageRect(const WindowSlot *slot, short imageWidth, short imageHeight, Rect *r) {
  *r = {0, 0, imageHeight, imageWidth};
  const short contentWidth = slot->rect.right, contentHeight = slot->rect.bottom;
  if (slot->vScroll) {
    double v = GetControlValue(slot->vScroll);
    r->top = short(std::floor(v / 100.0 * (imageHeight - contentHeight)));
    r->bottom = short(r->top + contentHeight);
  }
  if (slot->hScroll) {
    double h = GetControlValue(slot->hScroll);
    r->left = short(std::floor(h / 100.0 * (imageWidth - contentWidth)));
    r->right = short(r->left + contentWidth);
  }
}
