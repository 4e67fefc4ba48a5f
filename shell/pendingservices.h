// Entry points that the Apple, File and Save menus call from other folders: the
// Y2K check, Import, hardware stereo, text windows, sequence and alignment
// files, potential maps and the Cavities window.
#pragma once
#include <cstdint>

void CheckY2KCompliance();
void ImportDialog();
void LeaveHardwareStereo();

#include "building/alignoutput.h"

// Surface follow-up work.
void OpenCavitiesWindow(short layer);
