// Stand-in for the Toolbox call the analysis code makes (SysBeep of
// OSUtils.h) until that manager is merged; Color2Index is QuickDraw's.
#pragma once
#include "Quickdraw.h"

void SysBeep(short duration);
extern int standinBeepCount;  // beeps so far, for tests
