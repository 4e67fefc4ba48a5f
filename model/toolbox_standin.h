// Stand-ins for the Toolbox calls the analysis code makes (SysBeep of
// OSUtils.h, Color2Index of Quickdraw.h) until those managers are merged.
#pragma once
#include "Quickdraw.h"

void SysBeep(short duration);
long Color2Index(const RGBColor *c);
extern int standinBeepCount;  // beeps so far, for tests
