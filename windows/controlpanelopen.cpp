// Opening the Control Panel: its window, scroll bar and the two layer check
// boxes.  Kept apart from the drawing so a test can stand in for the opening.
#include "Controls.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Windows.h"
#include "model/layers.h"
#include "windows/controlpanel.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

void OpenControlPanel(short layer) {
  WindowSlot &s = controlPanelSlot;
  if (s.window) {
    SelectWindow(s.window);
    return;
  }
  const short W = s.rect.right;
  short top = short(s.savedTop - 32);
  if (top < GetMBarHeight()) top = GetMBarHeight();
  // At its default place on a narrow screen its frame would cover the tool
  // window's right end (the help and Front buttons): it opens below it,
  // shorter.
  bool belowTools = false;
  if (AtDefaultPlace(s)) {
    Rect widths;
    GetWindowStructureWidths(nullptr, &widths);
    const short belowBar = short(GetMBarHeight() + widths.top);
    const short clear = TopClearOfWindows(nullptr, s.savedLeft, top < belowBar ? belowBar : top, short(W + 15),
                                          s.rect.bottom, kClearOfToolWindow);
    belowTools = clear > belowBar && clear > top;
    if (belowTools) top = clear;
  }
  // Its frame on the screen: the rows shown are those the screen holds, so
  // the last rows and the scroll bar's lower end can be reached.
  const Rect wanted = {top, s.savedLeft, short(top + s.rect.bottom), short(s.savedLeft + W + 15)};
  const Rect r = belowTools ? FitOnScreenBelow(nullptr, wanted, short(W + 15), 180)
                            : FitOnScreen(nullptr, wanted, short(W + 15), 180);
  const short height = short(r.bottom - r.top);
  WindowPtr w = NewCWindow(nullptr, &r, PSTR("Control Panel"), false, documentProc, reinterpret_cast<WindowPtr>(-1),
                           true, 0);
  if (!w) return;
  NoteWindowFrame(w);
  s.window = w;
  s.visibleRows = uint16_t((height - 78) / 12 + 1);
  Rect bar = {58, W, short(height - 14), short(W + 16)};
  s.vScroll = NewControl(w, &bar, PSTR(""), true, 0, 0, 100, scrollBarProc, 0);
  s.hScroll = nullptr;
  Rect visible = {23, 4, 38, 19}, movable = {23, 183, 38, 198};
  panelVisibleBox = NewControl(w, &visible, PSTR(""), true, 0, 0, 1, checkBoxProc, 0);
  panelMovableBox = NewControl(w, &movable, PSTR(""), true, 0, 0, 1, checkBoxProc, 0);
  SetControlPanelScrollRange(layer >= 0 && layer <= lastLayerIndex ? layer : controlLayer);
  ShowWindow(w);
}

void SizeControlPanel(short height) {
  WindowSlot &s = controlPanelSlot;
  if (!s.window) return;
  SizeWindow(s.window, short(s.rect.right + 15), height, true);
  s.visibleRows = uint16_t((height - s.rect.top - 78) / 12 + 1);
  if (s.vScroll) SizeControl(s.vScroll, 16, short(height - s.rect.top - 72));
  SetControlPanelScrollRange(controlLayer);
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2;
}
