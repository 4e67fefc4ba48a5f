// The folder the file choosers remember: where the last file was chosen and
// where they open next.
#pragma once
#include <cstdint>

extern int32_t lastChosenDirectory;  // folder of the file last chosen with ChooseFileToOpen
extern int16_t lastChosenVolume;

// The directory and volume in which the choosers open next.
void SetChooserDirectory(long directory);
void SetChooserVolume(short volume);
