// Headless stand-in: a beep is counted.
#include "model/toolbox_standin.h"

int standinBeepCount = 0;

void SysBeep(short) { standinBeepCount++; }
