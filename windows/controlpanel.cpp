// The Control Panel: one 12-pixel row per group of the current layer, its
// header with the layer name, the two layer check boxes and the pop-ups; the
// clicks and drags that select groups and paint display bits or colours over
// rows; and the change of the current layer.
#include "windows/controlpanel.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <utility>

#include "Controls.h"
#include "Events.h"
#include "Icons.h"
#include "Menus.h"
#include "Windows.h"
#include "display/colouring.h"
#include "display/colourpicker.h"
#include "display/colours.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "windows/infowindows.h"
#include "windows/ramawindow.h"
#include "windows/windowslots.h"

// Draws the groups of a layer as rows and turns presses on them into changes of the groups' flags
// and colours. ControlPanelClick sends a press to a pop-up, to TitleClick or to RowClick; x
// decides the column, the column decides the flag bit, and ApplyColumnToRange writes it over a run
// of rows. The scroll bar's value is the index of the first row shown, and both drawing and hit
// mapping depend on it. Undo state is saved before flags or colours change. The rows are redrawn
// at once, other windows through redrawFlags.
int16_t controlPanelLayer = 0;
char typeAheadChain = ' ';
// Row of the last press in the name column without shift or option; a shift press there extends
// from this row.
int16_t controlPanelAnchorRow = 0;
ControlPanelShellCalls controlPanelShell = {nullptr, nullptr};
ControlHandle panelVisibleBox = nullptr, panelMovableBox = nullptr;

namespace {

constexpr short kRowHeight = 12;
constexpr short kFirstBaseline = 78;
// Stands in for kGroupSelected when option is held in the chain or structure column, so that
// groups can be marked and centred on while the selection stays as it is.
constexpr uint32_t kScratchMark = 0x20000;
// Indexed by dotColumnMode, 0 .. 2; users of the table fall back to entry 0 for another value.
constexpr uint32_t kDotBits[3] = {kGroupVdwDots, kGroupAccessDots, kGroupMolSurface};
const RGBColor kBlack = {0, 0, 0};

struct ColumnSpan {
  short left, right;
  PanelColumn column;
};
// Both ends of a span belong to it. The gaps, such as x 85 and 86, belong to no column and give
// kPanelNoColumn.
const ColumnSpan kColumns[] = {
    {0, 15, kPanelChain},   {16, 25, kPanelStructure}, {26, 66, kPanelName},   {67, 84, kPanelShow},
    {87, 104, kPanelSide},  {107, 124, kPanelLabel},   {127, 144, kPanelDots}, {147, 158, kPanelRibbon},
    {159, 177, kPanelColour},
};

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

// These three columns share one bit, kGroupSelected, and so follow the rules of selecting instead
// of those of display bits.
bool SelectColumn(PanelColumn c) { return c == kPanelChain || c == kPanelStructure || c == kPanelName; }

short Width() { return controlPanelSlot.rect.right; }

short ScrollValue() { return controlPanelSlot.vScroll ? GetControlValue(controlPanelSlot.vScroll) : 0; }

void SetScrollValue(short v) {
  if (controlPanelSlot.vScroll) SetControlValue(controlPanelSlot.vScroll, v);
}

// The port of the panel for the drawing that follows; the caller's port
// comes back with Restore.
struct PanelPort {
  GrafPtr before;
  PanelPort() {
    GetPort(&before);
    SetPort(controlPanelSlot.window);
  }
  // The port comes back on every way out of the scope, so a bare block is enough to borrow it for
  // one call.
  ~PanelPort() { SetPort(before); }
};

void CString255(const char *text, Str255 out) {
  size_t n = strlen(text);
  // The length byte of a Pascal string holds 255 at most; longer text is cut.
  if (n > 255) n = 255;
  out[0] = uint8_t(n);
  memcpy(out + 1, text, n);
}

Point PickerPlace() {
  Point where = {-1, -1};
  if (stereoOn && stereoMode == 1) where = {40, 50};
  return where;
}

// The picker as the colour column uses it; Cancel keeps the start colour
// (the by-element background for every target but the label).
int32_t PickPanelColour() {
  RGBColor start = colourTarget == 4 ? labelColour : defaultColour, chosen = start;
  if (!PickColor(PickerPlace(), "Cancel = by atom type", &start, &chosen)) chosen = start;
  UpdateColorIndices();
  return ColourIndex(chosen);
}

// The name column: from just after the structure letter to the first dotted
// separator (kNameEnd), room for eight characters of Geneva 9 (5 pixels each).
constexpr short kNameLeft = 22, kNameEnd = 65;
constexpr int kNameLength = 8;

// The name of a row: the residue name's first three letters and its number,
// whole for every number a PDB file holds (four columns and an insertion
// code: "SER-999A", "SER9999Z"); a longer one is cut at the column's end.
void RowName(const Group *g, char out[kNameLength + 1]) {
  char text[32];
  snprintf(text, sizeof text, "%.3s%s", g->name, g->number);
  snprintf(out, kNameLength + 1, "%s", text);
}

// Saves the column's bit of every group for undo kind 6 (every layer: 999).
void SaveBitForUndo(uint32_t bit, short layer, bool everyLayer) {
  const short first = everyLayer ? 0 : layer, last = everyLayer ? lastLayerIndex : layer;
  // A group has a single saved flag, so each save replaces the one before it, whichever bit that
  // was for.
  for (short l = first; l <= last; l++) CopyGroupFlag(l, bit, kGroupSavedFlag);
  undoKind = 6;
  redoKind = 0;
  undoLayer = everyLayer ? 999 : layer;
  undoDisplayBits = bit;
}

// Marks the run of groups around row that shares its secondary-structure
// bits (helix, strand or neither), or every group of its chain.
void MarkAround(Layer &l, short row, uint32_t mark, bool wholeChain) {
  const Group *clicked = l.groups[row];
  if (wholeChain) {
    // Compares chain letters over the whole layer, so groups of the chain are found even when they
    // do not lie together.
    for (int g = 0; g < l.groupCount; g++)
      if (l.groups[g]->chain == clicked->chain) l.groups[g]->flags |= mark;
    return;
  }
  // With rows coil, helix, helix, helix, coil, a press on row 2 marks rows 1 .. 3. Two helices
  // that touch have equal bits and are marked as one run.
  const uint32_t ss = clicked->flags & (kGroupHelix | kGroupStrand);
  auto same = [&](int g) { return (l.groups[g]->flags & (kGroupHelix | kGroupStrand)) == ss; };
  int first = row, last = row;
  while (first > 0 && same(first - 1)) first--;
  while (last + 1 < l.groupCount && same(last + 1)) last++;
  for (int g = first; g <= last; g++) l.groups[g]->flags |= mark;
}

void ClearOnEveryGroup(Layer &l, uint32_t bits) {
  for (int g = 0; g < l.groupCount; g++) l.groups[g]->flags &= ~bits;
}

// A list of items in a framed box with a shadow, opened by a press at
// `press` (local); the item under the pointer is inverted.  The chosen
// item, or current when none is.
short TrackPopupList(const Rect &box, const char *const *items, short count, short current, Point press) {
  PanelPort port;
  RGBForeColor(&kBlack);
  TextFont(3);
  TextSize(10);
  Rect inner = box;
  EraseRect(&inner);
  FrameRect(&inner);
  // The shadow lies one pixel outside the box at the bottom and right, so the erase at the end
  // takes a rectangle one pixel larger.
  MoveTo(short(box.left + 1), box.bottom);
  LineTo(box.right, box.bottom);
  LineTo(box.right, short(box.top + 1));
  for (short i = 0; i < count; i++) {
    const short base = short(box.top + 12 * i + 12);
    if (i == current) DrawMarkAt(short(box.left + 4), base);
    DrawTextAt(short(box.left + 16), base, items[i]);
  }
  short lit = -1;
  auto itemAt = [&](Point p) -> short {
    // Refusing points up to box.top + 2 keeps the subtraction below from going negative and
    // truncating to item 0. With box.top 50, a pointer at v 75 gives (75 - 52) / 12 = item 1.
    if (p.h <= box.left || p.h >= box.right || p.v <= box.top + 2) return -1;
    const short i = short((p.v - box.top - 2) / 12);
    return i >= 0 && i < count ? i : -1;
  };
  auto invert = [&](short i) {
    if (i < 0) return;
    Rect r = {short(box.top + 2 + 12 * i), short(box.left + 1), short(box.top + 14 + 12 * i), short(box.right - 1)};
    InvertRect(&r);
  };
  // The press goes to PopUpRowSelect in screen coordinates, while the box and itemAt stay in those
  // of the panel.
  LocalToGlobal(&press);
  // Inverting a second time restores an item, so each move inverts the old one and then the new
  // one; -1 stands for no item and is skipped by invert.
  const short chosen = PopUpRowSelect(press, itemAt, [&](short now) {
    invert(lit);
    invert(now);
    lit = now;
  });
  Rect whole = {box.top, box.left, short(box.bottom + 1), short(box.right + 1)};
  EraseRect(&whole);
  // The list was drawn over the panel, so the area is marked for an update that brings back what
  // it covered.
  InvalRect(&whole);
  // Giving back current lets the callers see a cancelled list as no change by a plain comparison.
  return chosen >= 0 ? chosen : current;
}

const char *const kTargetItems[6] = {"backbone + side", "backbone", "sidechain", "ribbon", "label", "surface"};
const char *const kColourMenuTexts[6] = {"Backbone + Sidechains by:", "Backbone by:", "Sidechains by:",
                                         "Ribbon by:", "Label by:", "Surface by:"};
const char *const kDotItems[3] = {"VDW", "accessible", "molecular"};

short LayerPopup(Point press) {
  const char *names[kLayerSlots];
  for (short l = 0; l <= lastLayerIndex; l++) names[l] = layerTable[l].name;
  // Three pixels of frame and 12 per layer: with lastLayerIndex 2 the height is 39 for three
  // items.
  Rect box = {0, 5, short(12 * lastLayerIndex + 15), short(Width() + 10)};
  return TrackPopupList(box, names, short(lastLayerIndex + 1), controlLayer, press);
}

// The list is as wide as its longest item in the list's font, with the
// check-mark column before it and a margin after, and ends at the panel's
// right edge whatever the font makes of the words.
short ControlPanelPopup(short itemCount, short kind, Point press) {
  const char *const *items = kind == 0 ? kTargetItems : kDotItems;
  short longest = 0;
  {
    // The width must be measured in the font and size that TrackPopupList draws with, or the box
    // would not fit its words. The block returns the port before the list opens.
    PanelPort port;
    TextFont(3);
    TextSize(10);
    for (short i = 0; i < itemCount; i++) {
      const short w = TextWidth(items[i], 0, short(strlen(items[i])));
      if (w > longest) longest = w;
    }
  }
  // The 16 pixels are the text's offset inside the box and the 6 its right margin: a 40-pixel word
  // with right at 200 puts left at 138.
  const short right = short(Width() + 10), left = short(right - 16 - longest - 6);
  Rect box = {50, left < 0 ? short(0) : left, short(53 + 12 * itemCount), right};
  return TrackPopupList(box, items, itemCount, kind == 0 ? short(colourTarget) : dotColumnMode, press);
}

void SetColourMenuTargetText() {
  MenuHandle colour = GetMenuHandle(136);
  if (!colour) return;
  Str255 text;
  CString255(kColourMenuTexts[colourTarget > 5 ? 0 : colourTarget], text);
  SetMenuItemText(colour, 1, text);
}

void PaintOverLayers(short x, short layer, bool everyLayer, int32_t value) {
  const short first = everyLayer ? 0 : layer, last = everyLayer ? lastLayerIndex : layer;
  // An empty layer gives a last row of -1, which is harmless because ApplyColumnToRange returns
  // early for a layer without groups.
  for (short l = first; l <= last; l++) ApplyColumnToRange(x, 0, short(layerTable[l].groupCount - 1), value, l);
}

void TitleClick(short x, short layer, bool command, bool shift, bool control) {
  Layer &l = layerTable[layer];
  if (PanelColumnAt(x) == kPanelColour) {
    if (x > 176) return;
    // Saved before the picker opens, because even a cancel gives a colour that is then applied to
    // the selected groups.
    SaveColorsForUndo(layer);
    const int32_t index = PickPanelColour();
    for (int g = 0; g < l.groupCount; g++)
      if (l.groups[g]->flags & kGroupSelected) SetTargetColour(l.groups[g], colourTarget, index);
    DrawControlPanelRows(layer, 0, 0);
    redrawFlags |= 0x5;
    return;
  }
  const uint32_t bit = PanelColumnBit(x);
  if (!bit || SelectColumn(PanelColumnAt(x))) return;
  // Without modifiers the column becomes a copy of the selection: selected groups get the bit and
  // the others lose it. With any of the three modifiers the unselected groups stay as they are;
  // shift with control clears the bit on the selected ones, other combinations set it.
  for (int g = 0; g < l.groupCount; g++) {
    Group *group = l.groups[g];
    if (group->flags & kGroupSelected) {
      if (shift && control) group->flags &= ~bit;
      else group->flags |= bit;
    } else if (!command && !shift && !control) {
      group->flags &= ~bit;
    }
  }
  DrawControlPanelRows(layer, 0, 0);
  // Comes after the loop, when every group of the layer has its final ribbon bit.
  if (PanelColumnAt(x) == kPanelRibbon) UpdateLayerRibbonFlag(layer);
  redrawFlags |= 0x1;
}

// Paints the value from the clicked row over the rows the pointer passes
// while the button is held, scrolling when it stays at the top or bottom
// edge.  The smallest and largest rows touched come back.
void DragPaint(short x, short row, int32_t value, short layer, short *lowest, short *highest) {
  Layer &l = layerTable[layer];
  // The value was fixed at the press, so rows the pointer crosses are set to it and not toggled;
  // going back over them changes nothing more.
  ApplyColumnToRange(x, row, row, value, layer);
  DrawControlPanelRows(layer, 0, 0);
  short previous = row;
  *lowest = *highest = row;
  uint32_t nextScroll = 0;
  const short bottom = controlPanelSlot.window->portRect.bottom;
  while (StillDown()) {
    Point p;
    {
      // GetMouse answers in the coordinates of the current port, so the panel must be that port
      // for the call.
      PanelPort port;
      GetMouse(&p);
    }
    short scroll = ScrollValue();
    // One row per tick at most, so that a held pointer scrolls at a pace
    // the eye can follow.
    if (TickCount() >= nextScroll && controlPanelSlot.vScroll) {
      const short maximum = GetControlMaximum(controlPanelSlot.vScroll);
      if (p.v <= 62 && scroll > 0) {
        SetScrollValue(short(scroll - 1));
      } else if (p.v >= bottom - 10 && scroll < maximum) {
        SetScrollValue(short(scroll + 1));
      }
      // The value is read back from the control, so only a real move of the bar redraws the rows
      // and starts the one-tick wait.
      if (ScrollValue() != scroll) {
        scroll = ScrollValue();
        nextScroll = TickCount() + 1;
        DrawControlPanelRows(layer, 0, 0);
      }
    }
    // The row is held within those shown and then within the layer. With scroll 10 and 20 visible
    // rows, a pointer far below gives row 29, or the last group if that comes earlier.
    short now = PanelRowAt(p.v, scroll);
    const short lastShown = short(scroll + controlPanelSlot.visibleRows - 1);
    if (now > lastShown) now = lastShown;
    if (now < scroll) now = scroll;
    if (now > l.groupCount - 1) now = short(l.groupCount - 1);
    if (now == previous || now < 0) continue;
    // Painting starts at the previous row, so a fast pointer that jumps from row 4 to row 9 leaves
    // no gap. Upward moves work as well, because the range function swaps its ends.
    ApplyColumnToRange(x, previous, now, value, layer);
    if (now < *lowest) *lowest = now;
    if (now > *highest) *highest = now;
    previous = now;
    DrawControlPanelRows(layer, 0, 0);
  }
  // Takes the mouse-up event that ended the loop out of the queue.
  WaitMouseUp();
}

void RowClick(short x, short row, short layer, bool command, bool shift, bool option, bool control) {
  Layer &l = layerTable[layer];
  const PanelColumn column = PanelColumnAt(x);
  if (column == kPanelStructure || (column == kPanelChain && !shift)) {
    // Option marks the run for centring only. Without control the former marks of the same kind
    // are cleared first; with control the run is added to them.
    const uint32_t mark = option ? kScratchMark : uint32_t(kGroupSelected);
    if (!control) ClearOnEveryGroup(l, mark);
    MarkAround(l, row, mark, column == kPanelChain);
    redrawFlags |= 0x24;
    if (option) {
      ShowAndCenterOn(layer, mark);
      redrawFlags |= 0x1;
    }
    DrawControlPanelRows(layer, 0, 0);
    WaitForRelease();
    return;
  }
  if (column == kPanelChain) {
    // Read before the loop, which changes the clicked row too: the whole layer is deselected if
    // this row was selected, and selected otherwise.
    const bool wasSelected = l.groups[row]->flags & kGroupSelected;
    for (int g = 0; g < l.groupCount; g++) {
      if (wasSelected) l.groups[g]->flags &= ~uint32_t(kGroupSelected);
      else l.groups[g]->flags |= kGroupSelected;
    }
    redrawFlags |= 0x24;
    DrawControlPanelRows(layer, 0, 0);
    WaitForRelease();
    return;
  }
  if (column == kPanelName && option) {
    if (controlPanelShell.centreOnAtom) controlPanelShell.centreOnAtom(uint16_t(row), layer, 1, false, false);
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2F;
    WaitForRelease();
    return;
  }
  const bool colour = column == kPanelColour;
  // Shift means the whole layer only for display bits and colours; in the name column it extends
  // the selection instead. Control widens a whole-layer action to every layer.
  const bool whole = (shift && !SelectColumn(column)) || option;
  const bool everyLayer = whole && control;
  // 999 stands for every layer, as in undoLayer.
  if (colour) SaveColorsForUndo(everyLayer ? short(999) : layer);
  if (SelectColumn(column) && !shift) controlPanelAnchorRow = row;
  if (SelectColumn(column) && !shift && !command && !control) ClearOnEveryGroup(l, kGroupSelected);
  // Must come after the clearing above: a plain press on a name finds its bit just cleared and so
  // always selects, while with command or control the old bit is still there and the press toggles
  // it. The colour column paints -1, which is drawn as an empty swatch.
  const int32_t value = colour ? -1 : (ColumnValue(x, row, layer) ? 0 : 1);
  short lowest = row, highest = row;
  if (whole) {
    PaintOverLayers(x, layer, everyLayer, value);
    DrawControlPanelRows(layer, 0, 0);
    WaitForRelease();
  } else {
    // The rows touched come back in lowest and highest, so the colour column can paint the same
    // rows again once a colour is picked.
    DragPaint(x, row, value, layer, &lowest, &highest);
  }
  if (colour) {
    // The swatches show empty while the picker is up; every layer that was
    // emptied takes the picked colour.
    const int32_t index = PickPanelColour();
    if (whole) PaintOverLayers(x, layer, everyLayer, index);
    else ApplyColumnToRange(x, lowest, highest, index, layer);
    DrawControlPanelRows(layer, 0, 0);
  } else if (SelectColumn(column) && shift) {
    // With the anchor at 10, a shift press on row 15 covers rows 10 .. 15; a press above the
    // anchor works too, as the ends are swapped. An anchor beyond this layer's end is cut to its
    // last group.
    ApplyColumnToRange(x, controlPanelAnchorRow, highest, value, layer);
    DrawControlPanelRows(layer, 0, 0);
  }
  if (SelectColumn(column)) {
    if (controlPanelShell.scrollAlignWindowTo) controlPanelShell.scrollAlignWindowTo(layer, lowest);
    redrawFlags |= 0x2C;
  } else if (column == kPanelRibbon) {
    const short first = everyLayer ? 0 : layer, last = everyLayer ? lastLayerIndex : layer;
    // Every layer that was painted needs its ribbon flag brought up to date, hence the same span
    // as in PaintOverLayers.
    for (short k = first; k <= last; k++) UpdateLayerRibbonFlag(k);
    redrawFlags |= 0x1;
  } else {
    redrawFlags |= colour ? 0x5 : 0x1;
  }
}

}  // namespace

// ---- Hit mapping ------------------------------------------------------------------

PanelColumn PanelColumnAt(short x) {
  for (const ColumnSpan &c : kColumns)
    if (x >= c.left && x <= c.right) return c.column;
  return kPanelNoColumn;
}

uint32_t PanelColumnBit(short x) {
  switch (PanelColumnAt(x)) {
    case kPanelChain:
    case kPanelStructure:
    case kPanelName: return kGroupSelected;
    case kPanelShow: return kGroupShown;
    case kPanelSide: return kGroupSideChainShown;
    case kPanelLabel: return kGroupLabelShown;
    case kPanelDots: return kDotBits[dotColumnMode >= 0 && dotColumnMode <= 2 ? dotColumnMode : 0];
    case kPanelRibbon: return kGroupRibbon;
    // The colour column ends here as well: it has no flag bit, and callers have to test for it
    // separately.
    default: return 0;
  }
}

// With scroll 5, y 100 gives 5 + 30 / 12 = row 7. Truncation toward zero maps y 66 .. 69, which
// the click handler lets through, to the first row shown.
short PanelRowAt(short y, short scroll) { return short(scroll + (y - 70) / kRowHeight); }

int32_t ColumnValue(short x, short row, short layer) {
  if (!Loaded(layer) || row < 0 || row >= layerTable[layer].groupCount) return 0;
  if (PanelColumnAt(x) == kPanelColour) return -1;
  // The result is the masked flag itself, so test it for nonzero and not for 1.
  return int32_t(layerTable[layer].groups[row]->flags & PanelColumnBit(x));
}

void ApplyColumnToRange(short x, short first, short last, int32_t value, short layer) {
  if (!Loaded(layer) || layerTable[layer].groupCount == 0) return;
  Layer &l = layerTable[layer];
  // Both ends are cut to the layer, so a range wholly beyond the end touches the last group: 50 ..
  // 60 in a layer of 40 groups changes row 39 only.
  const short top = short(l.groupCount - 1);
  if (first > last) std::swap(first, last);
  if (last > top) last = top;
  if (first > top) first = top;
  if (first < 0) first = 0;
  const bool colour = PanelColumnAt(x) == kPanelColour;
  const uint32_t bit = PanelColumnBit(x);
  if (!colour && !bit) return;
  for (short g = first; g <= last; g++) {
    Group *group = l.groups[g];
    // For the colour column value is a colour index, -1 included; for the others any nonzero value
    // sets the bit and 0 clears it.
    if (colour) SetTargetColour(group, colourTarget, value);
    else if (value) group->flags |= bit;
    else group->flags &= ~bit;
  }
}

// ---- The current layer --------------------------------------------------------------

void SetCurrentLayer(int16_t layer, int16_t group) {
  // For the layer that is already current nothing happens, so group is not scrolled to either.
  if (layer == controlLayer || !Loaded(layer)) return;
  // The scroll position belongs to the layer being left, so it is stored before controlLayer
  // changes.
  if (controlPanelSlot.window && Loaded(controlLayer)) layerTable[controlLayer].panelScroll = ScrollValue();
  controlLayer = layer;
  typeAheadChain = ' ';
  snprintf(currentFileName, sizeof currentFileName, "%s", layerTable[layer].name);
  // The window's height was computed for the former layer's cavity table, so it is closed and not
  // redrawn.
  DisposeWindowRef(&cavitiesSlot);
  if (ramaWindowSlot.window) OpenRamaWindow();
  redrawFlags |= 0x2C;
  if (!controlPanelSlot.window) return;
  // The range must be set before the value: a control limits its value to its maximum, and the
  // former layer's maximum could cut off the saved position.
  SetControlPanelScrollRange(layer);
  SetScrollValue(layerTable[layer].panelScroll);
  // With 20 visible rows, group 50 gives a scroll value of 40, which puts it halfway down; near
  // the ends the control limits the value. A layer that fits the panel is not scrolled.
  if (group != -1 && layerTable[layer].groupCount > controlPanelSlot.visibleRows)
    SetScrollValue(short(group - controlPanelSlot.visibleRows / 2));
  redrawFlags |= 0x82;
}

void SetControlPanelScrollRange(short layer) {
  if (!controlPanelSlot.window || !controlPanelSlot.vScroll) return;
  // 100 groups and 20 visible rows give a maximum of 80, which shows rows 80 .. 99 at the end. A
  // layer that fits, or none, gives 0.
  const int extra = Loaded(layer) ? layerTable[layer].groupCount - controlPanelSlot.visibleRows : 0;
  SetControlMinimum(controlPanelSlot.vScroll, 0);
  SetControlMaximum(controlPanelSlot.vScroll, short(extra > 0 ? extra : 0));
}

// ---- Drawing ---------------------------------------------------------------------

void DrawSizeBox(short h, short v) {
  Rect r = {v, h, short(v + 15), short(h + 15)};
  EraseRect(&r);
  FrameRect(&r);
  Rect inner = {short(v + 3), short(h + 3), short(v + 10), short(h + 10)};
  FrameRect(&inner);
  Rect corner = {short(v + 5), short(h + 5), short(v + 13), short(h + 13)};
  FrameRect(&corner);
}

void DrawControlPanelHeader(short layer) {
  if (!controlPanelSlot.window) return;
  PanelPort port;
  const short W = Width();
  const short full = short(controlPanelSlot.window->portRect.right);
  const RGBColor grey = {0xC000, 0xC000, 0xC000}, light = {0xE000, 0xE000, 0xE000};
  RGBForeColor(&grey);
  Rect band = {0, 0, 18, full};
  PaintRect(&band);
  RGBForeColor(&light);
  Rect boxes = {20, 0, 58, full};
  PaintRect(&boxes);
  RGBForeColor(&kBlack);
  for (short y : {18, 19, 38, 58}) {
    MoveTo(0, y);
    LineTo(full, y);
  }
  TextFont(3);
  TextSize(9);
  DrawTextAt(24, 33, "visible");
  DrawTextAt(140, 33, "can move");
  static const struct { short x; const char *title; } kTitles[] = {
      {19, "group"}, {63, "show"}, {87, "side"}, {107, "labl"}, {130, "::"}, {148, "ribn"}, {169, "col"}};
  for (const auto &t : kTitles) DrawTextAt(t.x, 52, t.title);
  const bool loaded = Loaded(layer);
  // The boxes take their state from the layer's flags at each drawing of the header; either handle
  // may still be null.
  if (panelVisibleBox) SetControlValue(panelVisibleBox, loaded && (layerTable[layer].flags & kLayerVisible) ? 1 : 0);
  if (panelMovableBox) SetControlValue(panelMovableBox, loaded && (layerTable[layer].flags & kLayerMovable) ? 1 : 0);
  // After the bands, which are painted over the place of the check boxes.
  DrawControls(controlPanelSlot.window);
  if (loaded) {
    TextSize(10);
    const char *name = layerTable[layer].name;
    // Measured while the size is 10, the size the name is drawn in, so that it comes out centred.
    const short width = TextWidth(name, 0, short(strlen(name)));
    DrawTextAt(short((W - width) / 2), 14, name);
    TextSize(9);
  }
  // The pop-up triangles: layers (two or more loaded), dots mode, colour target.
  auto triangle = [](short left, short top) {
    // Five lines of 9, 7, 5, 3 and 1 pixels make a triangle pointing down.
    for (short i = 0; i < 5; i++) {
      MoveTo(short(left + i), short(top + i));
      LineTo(short(left + 8 - i), short(top + i));
    }
  };
  // Shown only when a press on the header opens the list: ControlPanelClick ignores it with fewer
  // than two layers.
  if (lastLayerIndex >= 1) triangle(short(W - 1), 12);
  triangle(129, 58);
  triangle(short(W - 13), 58);
  const char dots[2] = {"vam"[dotColumnMode >= 0 && dotColumnMode <= 2 ? dotColumnMode : 0], 0};
  DrawTextAt(135, 57, dots);
  static const char *const kTargetLetters[6] = {"B", "B", "S", "R", "L", "U"};
  DrawTextAt(W, 57, kTargetLetters[colourTarget > 5 ? 0 : colourTarget]);
  // Target 0 covers backbone and side chains and is shown as the two letters B and S.
  if (colourTarget == 0) DrawTextAt(short(W + 9), 57, "S");
  const char chain[2] = {typeAheadChain, 0};
  DrawTextAt(3, 56, chain);
  Rect help = {25, 89, 41, 105};
  PlotIconID(&help, kAlignNone, kTransformNone, 255);
  DrawSizeBox(W, short(controlPanelSlot.window->portRect.bottom - 15));
}

void DrawControlPanelRows(short layer, short first, short last) {
  if (!controlPanelSlot.window || !Loaded(layer)) return;
  PanelPort port;
  Layer &l = layerTable[layer];
  const short scroll = ScrollValue();
  const short visible = short(controlPanelSlot.visibleRows);
  // Rows 0 and 0 ask for everything on view; otherwise last is the row after the final one.
  if (first == 0 && last == 0) {
    first = scroll;
    last = short(scroll + visible);
  }
  // One row scrolled into view at the bottom is drawn at the last place.
  short place = first == scroll ? 0 : short(visible - (last - first));
  // A partial range must start at the first row shown or end at the last, as no other place is
  // worked out. With 20 visible rows and scroll 6, range 25 .. 26 lands at place 19.
  if (place < 0) place = 0;
  TextFont(3);
  TextSize(9);
  const int32_t byElement = ByElementMarker();
  const uint32_t dotBit = kDotBits[dotColumnMode >= 0 && dotColumnMode <= 2 ? dotColumnMode : 0];
  short drawn = 0;
  for (short row = first; row < last && row < l.groupCount; row++, place++, drawn++) {
    const Group *g = l.groups[row];
    const short top = short(68 + kRowHeight * place), base = short(kFirstBaseline + kRowHeight * place);
    Rect band = {top, 3, short(top + kRowHeight), 178};
    // The old row is wiped first, since marks and letters that no longer apply are simply not
    // drawn.
    EraseRect(&band);
    RGBForeColor(g->flags & kGroupSelected ? &controlLayerColour : &kBlack);
    TextFace(layer == centreLayer && row == centreGroup ? bold : normal);
    const char chain[2] = {g->chain, 0};
    DrawTextAt(3, base, chain);
    if (g->flags & (kGroupHelix | kGroupStrand)) DrawTextAt(16, base, g->flags & kGroupHelix ? "h" : "s");
    char name[kNameLength + 1];
    RowName(g, name);
    // Bold takes a pixel more a character: a long name of the centre group
    // is condensed back to the column.
    if (TextWidth(name, 0, short(strlen(name))) > kNameEnd - kNameLeft) TextFace(bold | condense);
    DrawTextAt(kNameLeft, base, name);
    TextFace(normal);
    for (short x : {65, 85, 105, 125, 145}) DrawDottedSeparator(x, top, short(top + kRowHeight));
    // Bit 0 stands for the dots column, whose bit depends on dotColumnMode and so cannot be in a
    // static table.
    static const struct { short x; uint32_t bit; } kMarks[] = {
        {70, kGroupShown}, {90, kGroupSideChainShown}, {110, kGroupLabelShown}, {130, 0}, {150, kGroupRibbon}};
    for (const auto &m : kMarks)
      if (g->flags & (m.bit ? m.bit : dotBit)) DrawMarkAt(m.x, base);
    RGBForeColor(&kBlack);
    Rect swatch = {top, 165, short(top + 10), 177};
    FrameRect(&swatch);
    Rect inside = swatch;
    InsetRect(&inside, 1, 1);
    const int32_t index = TargetColour(g, colourTarget);
    // The by-element marker is tested before the index is turned into a colour; it shows as a
    // dash, -1 as an empty swatch, and any other index as its colour.
    if (index == byElement) {
      EraseRect(&inside);
      DrawTextAt(169, base, "-");
    } else if (index != -1) {
      RGBColor c;
      Index2Color(index, &c);
      RGBForeColor(&c);
      PaintRect(&inside);
      RGBForeColor(&kBlack);
    } else {
      EraseRect(&inside);
    }
  }
  // Clears what a longer layer left below the last group. A single row drawn after a one-line
  // scroll must not do this, or the rows beneath it would be wiped.
  if (drawn > 1) {
    Rect below = {short(68 + kRowHeight * place), 3, controlPanelSlot.window->portRect.bottom, 184};
    if (below.top < below.bottom) EraseRect(&below);
  }
  RGBForeColor(&kBlack);
}

// ---- Clicks --------------------------------------------------------------------------

void ControlPanelClick(short x, short y, short layer, uint16_t modifiers) {
  if (x > 177 || !controlPanelSlot.window) return;
  if (y <= 17) {
    if (lastLayerIndex < 1) return;
    const short chosen = LayerPopup(Point{y, x});
    if (chosen != controlLayer && Loaded(chosen)) {
      // controlLayer itself stays as it is here; the choice is left in controlPanelLayer and
      // signalled through redrawFlags.
      controlPanelLayer = chosen;
      redrawFlags |= 0x26;
    }
    return;
  }
  if (x >= 91 && x <= 99 && y >= 26 && y <= 35) {
    OpenHelpText("CtrlPanl.hlp");
    WaitForRelease();
    return;
  }
  if (y >= 56 && y <= 64) {
    if (x > 162) {
      const short chosen = ControlPanelPopup(6, 0, Point{y, x});
      if (chosen != colourTarget) {
        colourTarget = uint16_t(chosen);
        SetColourMenuTargetText();
        controlPanelLayer = controlLayer;
        redrawFlags |= 0xE | 0x80;
      }
    } else if (x >= 127 && x <= 144) {
      const short chosen = ControlPanelPopup(3, 1, Point{y, x});
      if (chosen != dotColumnMode) {
        dotColumnMode = chosen;
        redrawFlags |= 0x2 | 0x80;
      }
    }
    return;
  }
  if (!Loaded(layer)) return;
  const uint16_t mods = modifiers;
  const bool command = mods & cmdKey, shift = mods & shiftKey, option = mods & optionKey, control = mods & controlKey;
  // Row titles answer at y 45 .. 55 and rows from 66; what lies between them and was not taken by
  // the pop-ups is ignored.
  const bool title = y >= 45 && y <= 55;
  if (!title && y < 66) return;
  const short row = title ? short(-1) : PanelRowAt(y, ScrollValue());
  if (!title && (row < 0 || row >= layerTable[layer].groupCount)) return;
  const PanelColumn column = PanelColumnAt(x);
  // Titles of the selecting columns do nothing, so they get no bit and the undo state is left
  // alone. The colour column has no bit either and saves its colours where it changes them.
  const uint32_t bit = title && SelectColumn(column) ? 0 : PanelColumnBit(x);
  // The last argument must agree with everyLayer in RowClick, or undo would cover other layers
  // than the press changes.
  if (bit) SaveBitForUndo(bit, layer, !title && control && ((shift && !SelectColumn(column)) || option));
  if (title) TitleClick(x, layer, command, shift, control);
  else RowClick(x, row, layer, command, shift, option, control);
}

void ToggleLayerVisibleBox() {
  if (!Loaded(controlLayer)) return;
  // Only the flag is flipped; the check box follows when DrawControlPanelHeader copies the flag
  // into it.
  layerTable[controlLayer].flags ^= kLayerVisible;
  redrawFlags |= 0xA1;
}

void ToggleLayerMovableBox() {
  if (!Loaded(controlLayer)) return;
  layerTable[controlLayer].flags ^= kLayerMovable;
  redrawFlags |= 0xA0;
}

void ControlPanelScrollAction(ControlHandle control, short part) {
  if (!control) return;
  const short visible = short(controlPanelSlot.visibleRows);
  short step = 0;
  switch (part) {
    case inUpButton: step = -1; break;
    case inDownButton: step = 1; break;
    case inPageUp: step = short(-visible); break;
    case inPageDown: step = visible; break;
    default: return;
  }
  const short value = GetControlValue(control);
  // At either end there is nothing to move, and the pixels must not be shifted.
  if ((step < 0 && value <= GetControlMinimum(control)) || (step > 0 && value >= GetControlMaximum(control))) return;
  SetControlValue(control, short(value + step));
  // Read back because the control limits the value: a page of 20 from 75 with a maximum of 80
  // moves by 5.
  const short now = GetControlValue(control);
  if (part == inUpButton || part == inDownButton) {
    PanelPort port;
    Rect rows = {66, 3, short(68 + kRowHeight * visible), 178};
    RgnHandle uncovered = NewRgn();
    // A step down moves the picture up by one row height, and a step up moves it down. Only the
    // row uncovered at the bottom or top is then drawn.
    ScrollRect(&rows, 0, short(-kRowHeight * (now - value)), uncovered);
    DisposeRgn(uncovered);
    if (now > value) DrawControlPanelRows(controlLayer, short(now + visible - 1), short(now + visible));
    else DrawControlPanelRows(controlLayer, now, short(now + 1));
  } else {
    // After a page step every visible row may differ, so all are drawn.
    DrawControlPanelRows(controlLayer, 0, 0);
  }
}
