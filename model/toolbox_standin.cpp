// Headless stand-ins: a beep is counted; a colour packs into 24 bits.
#include "model/toolbox_standin.h"

int standinBeepCount = 0;

void SysBeep(short) { standinBeepCount++; }

long Color2Index(const RGBColor *c) {
  return (long)((c->red >> 8) << 16 | (c->green >> 8) << 8 | (c->blue >> 8));
}
