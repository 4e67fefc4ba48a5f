// Density-map readers: each reads one file into slot currentMapSlot.
#pragma once

// 0 read, 1 failed (the reader has said why).  length is the file's size.
short ReadDN6Map(const char *path, long length);
short ReadCCP4Map(const char *path);
short ReadXplorMap(const char *path);
