// Density-map readers: each reads one file into slot currentMapSlot, asking
// the map dialog between the header and the values.
#pragma once

// The map-parameters question asked between the header and the values, with
// the slot describing the new map: 0 go on (the slot's display settings as
// edited), else cancel.  The shell sets it to the map dialog at start-up;
// while null the read goes on without asking.
extern short (*mapParamsHook)();

// 0 read, 1 not loaded (refused with a message, or cancelled in the map
// dialog or the progress window); the slot then stays as it was.  length is
// the file's size.
short ReadDN6Map(const char *path, long length);
short ReadCCP4Map(const char *path);
short ReadXplorMap(const char *path);

// The same reads without the dialog and the progress window, into any slot:
// kind 'd' DN6, '4' CCP4, 'M' X-PLOR (the recent-files letters).
short LoadMapIntoSlot(char kind, const char *path, unsigned short slot);
