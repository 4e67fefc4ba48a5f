// Entry points of Align-window editing and the text, Ramachandran and EDM
// Infos windows that the picks, drags and keys use.
// Each group is defined by a stand-in file of its own (named below) until its
// owner lands; the owner's definitions replace that file.
#pragma once
#include <cstdint>

// The idle tasks, the Control Panel's current-layer request, the renderer's
// flag and the mutation and torsion tools, as the picks, drags and keys use them.
#include "building/mutation.h"
#include "building/torsiontool.h"
#include "display/glrender.h"
#include "shell/idle.h"
#include "windows/controlpanel.h"

// Layer of the Align row the pointer last rested on; -1 none.
extern int16_t alignHoverRow;

// ---- Align-window editing (shell/alignedit_stubs.cpp) --------------------------------
void MarkIgnoredResidues(short layer, bool ignore);
void EditLayerGap(short layer, short delta);
void EditModelGap(short delta);
void EditTemplateGap(short delta);
void EditGapColumn(short delta);
bool HideUnalignedModelResidues();
void ShiftSelectedResidues(short delta, short layer);

// ---- Text, Ramachandran and EDM Infos windows (shell/auxwindows_stubs.cpp) ------------
// Up/down arrow in a text window showing a loop or fragment list.
void MoveTextWindowSelection(short slot, short delta);
// Home, End, Page Up, Page Down in a text window.
void ScrollTextWindowByKey(short slot, char key);
void OpenRamaWindow();
void DrawEdmInfo();
