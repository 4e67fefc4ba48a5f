// Control Panel: the window listing every group of the current layer with
// its display bits and colour, the requested current layer, and the change
// of the current layer every command goes through.
#pragma once
#include <cstdint>

struct ControlRecord;
typedef ControlRecord **ControlHandle;

// The layer requested as current; the idle tasks hand it to SetCurrentLayer.
extern int16_t controlPanelLayer;
// Chain letter of the Control Panel type-ahead search.
extern char typeAheadChain;
// Row of the last click in the select column made without shift.
extern int16_t controlPanelAnchorRow;

// Makes layer current (group -1: no group to scroll to); nothing when it is
// current already or is no loaded layer.
void SetCurrentLayer(int16_t layer, int16_t group);
// Opens the Control Panel on the layer, or brings it to the front.
void OpenControlPanel(short layer);
// Gives the open panel that height: its window, visible rows and scroll
// bar; the slot's height (the user's) stays as it is.
void SizeControlPanel(short height);
// The header (redraw bit 0x80) and rows first..last-1 (0, 0: the visible
// rows; redraw bit 0x2) of the layer; nothing while the window is closed.
void DrawControlPanelHeader(short layer);
void DrawControlPanelRows(short layer, short first, short last);
// A click at window point (x, y) outside the controls, with the modifier
// keys of its event.
void ControlPanelClick(short x, short y, short layer, uint16_t modifiers);
// Sets (value non-zero) or clears the bit of column x over rows first..last
// (either order, cut to the last group); in the colour column value is the
// colour index written into the current colour target.
void ApplyColumnToRange(short x, short first, short last, int32_t value, short layer);
// The cell's value: the bit (non-zero when set), -1 in the colour column, 0
// beyond the last group or outside the columns.
int32_t ColumnValue(short x, short row, short layer);
// Scroll range 0 .. max(0, groups - visible rows).
void SetControlPanelScrollRange(short layer);
// The "visible" and "can move" check boxes of the open panel (null while closed).
extern ControlHandle panelVisibleBox, panelMovableBox;
// The two check boxes of the header: the current layer's "visible" and
// "can move" flags.
void ToggleLayerVisibleBox();
void ToggleLayerMovableBox();
// The scroll bar's arrows and pages (a TrackControl action procedure).
void ControlPanelScrollAction(ControlHandle control, short part);
// The 15 x 15 size-box icon with its top left at (h, v).
void DrawSizeBox(short h, short v);

// Where a click falls.  Columns from x (window coordinates): -1 outside.
enum PanelColumn : short {
  kPanelNoColumn = -1,
  kPanelChain,      // 0..15
  kPanelStructure,  // 16..25
  kPanelName,       // 26..66
  kPanelShow,       // 67..84
  kPanelSide,       // 87..104
  kPanelLabel,      // 107..124
  kPanelDots,       // 127..144
  kPanelRibbon,     // 147..158
  kPanelColour,     // 159..177
};
PanelColumn PanelColumnAt(short x);
// The group flag a column edits (the dots column: the bit of dotColumnMode);
// the select column (chain, structure, name) edits the selected bit; 0 for
// the colour column and outside.
uint32_t PanelColumnBit(short x);
// The row under y for the scroll value (may be negative).
short PanelRowAt(short y, short scroll);

// What the panel asks of the shell (set by InstallShellHooks; null: skipped).
struct ControlPanelShellCalls {
  // Centres the view on an atom of a group without changing the selection.
  void (*centreOnAtom)(uint16_t group, short layer, uint16_t atom, bool deselectOthers, bool select);
  // Brings a group into the middle of the Align window.
  void (*scrollAlignWindowTo)(short layer, short group);
};
extern ControlPanelShellCalls controlPanelShell;
