// The Align window: one row per layer with its residues in their alignment
// columns, the model (raw sequence) pinned on top, the similarity line
// between model and reference, an optional energy plot of the current layer,
// and a status band naming the residue under the pointer.
#pragma once
#include <cstdint>
#include "Windows.h"

// Opens (or reopens at its new height) the window at scroll value scroll.
void OpenAlignWindow(short scroll);
// Fits the open window's height to the layers.
void ResizeAlignWindow();
// Scroll range 0 .. longest alignment - visible columns.
void SetAlignScrollRange();
// Draws columns scroll + first .. scroll + last of every row.
void DrawAlignWindow(short first, short last);
void DrawAlignWindowAll();
void DrawAlignStatus(const char *text);
void ClearAlignStatus();
// The residue under (x, y): its layer, the group through *group; -1 none.
// No side effects: the tracking of a drag calls it on every move.
short AlignWindowHit(short x, short y, uint16_t *group);
// A press at (x, y): the triangle, the plot lines, help and preview and the
// name drag act here; a residue is answered as by AlignWindowHit.
short AlignWindowClick(short x, short y, uint16_t *group);
void AlignWindowHover(short x, short y);
// A press in the window: scroll bar, or the residue range the pointer
// sweeps until the release (shift: the same columns in the other layers,
// control: toggle, option: centre the view on the residue).
void AlignWindowMouseDown(short x, short y, uint16_t modifiers);
// The idle step with the window under the event point: while it is ours (flashes the residue
// every 30 ticks while it rests); otherwise it takes back a hover highlight.
void AlignWindowIdle(WindowPtr under);
// Brings group of layer into the middle of the window.
void ScrollAlignWindowTo(short layer, short group);
// Brings group of layer into the middle of the Control Panel (when the layer
// has more groups than the panel shows rows) and of this window: a hit the
// user should see wherever it was found.
void ScrollWindowsTo(short layer, short group);

// ---- Geometry, in window coordinates --------------------------------------------

// 150 with the energy plot on, else 0.
short AlignPlotHeight();
// Rows below the model row: one per structure layer.
short AlignRowCount();
inline short AlignRowAreaBottom(short rows, short plot) { return short(plot + 10 * rows + 39); }
inline short AlignWindowHeight(short rows, short plot) { return short(plot + 10 * rows + 54); }
inline short AlignRowBaseline(short row, short plot) { return short(plot + 32 + 10 * row); }
inline short AlignModelBaseline(short plot) { return short(plot + 11); }
// Row that a click at y names: -1 the model row, else 0 .. rows - 1.
short AlignClickRow(short y, short plot, short rows);
// Row a dragged name is dropped after (-1 above row 0).
inline short AlignDropRow(short y, short plot) { return short((y - (plot + 32) + 10) / 10); }
// Moves the layer of row from to drop position to (as AlignDropRow gives).
void MoveAlignRow(short from, short to);
// The similarity symbol of a model letter over a reference letter.
char AlignSimilaritySymbol(char model, char reference);
