// Align-window editing as the picks, drags and keys use it.  Not built yet:
// shell/pending.cpp defines it.
#pragma once
#include <cstdint>

// Layer of the Align row the pointer last rested on; -1 none.
extern int16_t alignHoverRow;

void MarkIgnoredResidues(short layer, bool ignore);
void EditLayerGap(short layer, short delta);
void EditModelGap(short delta);
void EditTemplateGap(short delta);
void EditGapColumn(short delta);
bool HideUnalignedModelResidues();
void ShiftSelectedResidues(short delta, short layer);
