// Alignment columns shared by all layers: the Align-window row table, the
// column of every group and the operations on columns (reset, save and
// restore, order check, look-ups, column shifts, selection by residue number).
#pragma once
#include <cstdint>
#include "model/layers.h"

extern int16_t alignRows[kLayerSlots];         // Align row -> layer, structure layers only
extern int16_t savedAlignLengths[kLayerSlots];  // alignLength of each layer at SaveAlignmentColumns
extern uint8_t alignSecondaryMode;             // AlignmentCharAt answers the secondary structure

// An amino acid for the alignment: code 'A'..'Y', 'X' and the chain-end
// pseudo-groups included.
inline bool IsAlignAmino(const Group *g) { return g->code <= 'Y'; }
inline bool IsTerminalPseudo(const Group *g) { return (g->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) != 0; }

// The model: the first raw-sequence layer; -1 when none is loaded.
short ModelLayer();
// Fills alignRows from the layers' Align rows (raw sequences left out) and
// makes the layer of row 0 the reference layer.
void RebuildAlignRows();
// Every amino acid gets the next column in group order, every other group
// -1; the alignment length becomes the group count, which is returned.
uint16_t ResetLayerAlignment(short layer);
// For a layer just given sequence order while other layers are loaded: the
// columns that groups built by editing (added residues, terminal groups,
// every "HHT") and "OXT"s between chains hold in the reference layer, and
// those of the terminal groups of other layers where the reference shows a
// gap, are opened in this layer too where it has a residue, so its
// residues meet the reference's again.
void OpenEditedColumns(short layer);
// Removes every column at which no layer shows a residue.
void CompressAlignmentGaps();
// Columns into each group's scratch word, lengths into savedAlignLengths; and back.
void SaveAlignmentColumns();
void RestoreAlignmentColumns();
// True (after its message, the layer reset to sequence order) when an amino
// acid's column does not exceed the one before it.
bool CheckAlignmentOrder(short layer);
// First group from start on whose column is column; 0xFFFF none.
uint16_t FindGroupByColumn(short layer, short column, uint16_t start);
// Backbone (N, CA, C, O) RMS of two groups; 9999.9 for a chain-end pseudo-group.
double GroupBackboneRMS(short layerA, short layerB, uint16_t groupA, uint16_t groupB);
// What the Align window shows for layer at column; callers start a row with
// *cursor = 0 and pass it on along the row.
char AlignmentCharAt(short layer, short column, int16_t *cursor);
// Adds delta to every column at or after fromColumn, and to alignLength, in
// every layer (kind 0), the structure layers (1) or the raw sequences (2).
void ShiftAlignmentColumns(short delta, short fromColumn, short kind);
// Selects amino acids first..last (numbered from 1 over the layer's amino
// acids, bounds in either order).  With toggle, an already selected first
// hit deselects the whole range instead (false).  With exclusive, everything
// outside the range is deselected.
bool SelectResidueRange(short layer, uint16_t first, uint16_t last, bool toggle, bool exclusive);
void DeselectResidueRange(short layer, uint16_t first, uint16_t last);
