// Stand-in for the Toolbox beep (SysBeep of OSUtils.h) until the OS
// utilities are merged; a headless beep is counted for tests.
#pragma once

void SysBeep(short duration);
extern int standinBeepCount;  // beeps so far
