// Opening, fitting and scrolling the Align window.  Kept apart from the
// drawing so a test can stand in for the opening.
#include "Controls.h"
#include "Menus.h"
#include "PortingKit.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "windows/alignwindow.h"
#include "windows/infowindows.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

namespace {
constexpr short kNameWidth = 90, kColumnWidth = 10, kStatusWidth = 165;
// The window's height counts the rows below the first structure row.
short AlignExtraRows() { return short(AlignRowCount() > 0 ? AlignRowCount() - 1 : 0); }
}  // namespace

void OpenAlignWindow(short scroll) {
  WindowSlot &s = alignWindowSlot;
  DisposeWindowRef(&s);
  const short rows = AlignExtraRows(), plot = AlignPlotHeight();
  short top = s.savedTop;
  if (plot && top > 110) top = short(top - plot);
  if (top - 32 < GetMBarHeight()) top = short(GetMBarHeight() + 32);
  s.rect.bottom = AlignRowAreaBottom(rows, plot);
  const short width = s.rect.right < 250 ? 250 : s.rect.right, height = AlignWindowHeight(rows, plot);
  s.rect.right = width;
  // Its frame on the screen: a place kept from another screen comes back.
  const Rect wanted = {short(top - 32), s.savedLeft, short(top - 32 + height), short(s.savedLeft + width)};
  const Rect r = FitOnScreen(nullptr, wanted, width, height);
  WindowPtr w = NewCWindow(nullptr, &r, PSTR("Align"), false, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!w) return;
  NoteWindowFrame(w);
  s.window = w;
  Rect bar = {short(height - 16), kStatusWidth, height, short(width - 15)};
  s.hScroll = NewControl(w, &bar, PSTR(""), true, 0, 0, 100, scrollBarProc, 0);
  s.vScroll = nullptr;
  s.visibleRows = uint16_t((width - kNameWidth) / kColumnWidth);
  SetAlignScrollRange();
  SetControlValue(s.hScroll, scroll);
  ShowWindow(w);
  redrawFlags |= 0x4;
}

void ResizeAlignWindow() {
  WindowSlot &s = alignWindowSlot;
  if (!s.window) return;
  const short rows = AlignExtraRows(), plot = AlignPlotHeight();
  // It grows where the user sees it, as Layers Infos does: its saved place
  // is where it opens, and a frame fitted on opening may stand off it.
  RefitInfoWindow(&s, s.rect.right, AlignWindowHeight(rows, plot));
  s.rect.bottom = AlignRowAreaBottom(rows, plot);
  if (s.hScroll) MoveControl(s.hScroll, kStatusWidth, short(s.rect.bottom - 1));
  redrawFlags |= 0x4;
}

void SetAlignScrollRange() {
  WindowSlot &s = alignWindowSlot;
  if (!s.window || !s.hScroll) return;
  int longest = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    if (layerTable[l].alignLength > longest) longest = layerTable[l].alignLength;
  const int range = longest - int(s.visibleRows);
  SetControlMaximum(s.hScroll, short(range > 0 ? range : 0));
}

