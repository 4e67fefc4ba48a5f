// Entry points of later work that the Apple, File and Save menus call: the
// Y2K check, Import, hardware stereo, text windows, sequence and alignment
// files, potential maps and the Cavities window (shell/pending.cpp until they land).
#pragma once
#include <cstdint>

void CheckY2KCompliance();
void ImportDialog();
void LeaveHardwareStereo();

// Writers: 0 written, 1 failed (the writer has said why).
short WriteFastaSequence(short layer, const char *path);
short WriteSequenceAlignment(const char *path, uint16_t lineLength);

// Surface follow-up work.
void OpenCavitiesWindow(short layer);
