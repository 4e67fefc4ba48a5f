// Entry points of later work that the Apple, File and Save menus call: the
// Y2K check, Import, hardware stereo, text windows, sequence and alignment
// files, potential maps and the Cavities window (shell/pending.cpp until they land).
#pragma once
#include <cstdint>

void CheckY2KCompliance();
void ImportDialog();
void LeaveHardwareStereo();
// Closes text window slot (0 to 7) and its file.
void CloseTextWindow(short slot);

#include "building/alignoutput.h"

// Potential-map reader: 0 read, 1 failed (the reader has said why).
// Reads a DelPhi/GRASP potential map into slot currentMapSlot.
short ReadPhimap(const char *path);

// Surface follow-up work.
void OpenCavitiesWindow(short layer);
void ComputeElectrostaticPotential(short layer, short slot);
