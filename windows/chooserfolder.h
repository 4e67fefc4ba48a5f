// The folder the file choosers remember: where the last file was chosen and
// where they open next.
#pragma once
#include <cstdint>
#include "prefs/recentfiles.h"  // lastChosenDirectory, lastChosenVolume

// The directory and volume in which the choosers open next.
void SetChooserDirectory(long directory);
void SetChooserVolume(short volume);
