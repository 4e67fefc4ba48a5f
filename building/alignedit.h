// Editing the alignment by hand: gaps in one layer, in the model (the first
// raw sequence) or in the templates (the structure layers), moving a selected
// run of residues, whole columns, hiding model residues without a partner and
// marking residues to ignore for modelling.
#pragma once
#include <cstdint>
#include "building/aligncolumns.h"

// delta +1 inserts a gap before the layer's first selected residue, -1
// deletes the gap before it (a beep when there is none).
void EditLayerGap(short layer, short delta);
void EditModelGap(short delta);
void EditTemplateGap(short delta);
// Moves the layer's first run of selected residues one column (delta +1
// right, -1 left) when the neighbouring column is free.
void ShiftSelectedResidues(short delta, short layer);
// Opens (+1) or removes (-1) a whole column before the model's selected residue.
void EditGapColumn(short delta);
// Hides and deselects the model residues whose column holds no reference
// residue; true when any changed.
bool HideUnalignedModelResidues();
// Sets (ignore) or clears the ignored-for-modelling mark of the layer's
// selected groups, only while ignored residues are drawn as '*'.
void MarkIgnoredResidues(short layer, bool ignore);
// Smallest column of the first group of any template; 0x7FFF when none.
int16_t FirstTemplateColumn();
// Whether any template shows a residue at column.
bool IsColumnUsedByTemplates(short column);
