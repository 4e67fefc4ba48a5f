// Giving up a map slot, and the map display preferences a new map starts
// from (the slot table itself is in model/records.h).
#pragma once
#include "model/records.h"

// The display settings of Prefs > Electron Density Maps that the preference
// file keeps: shown and dotted flags, levels, colours, half-box, display
// mode, coarse and unit-cell flags.  A map's own settings never change it.
extern MapSlot mapPreferences;
// The contour colours of a second map, so that two maps tell apart; kept in
// the preference file like the above, whatever map the second slot holds.
extern RGBColor secondMapColours[2];

// Gives slot the preferred display settings; its levels are those every new
// map takes (mapLevel1Default, mapLevel2Default).
void ApplyMapPreferences(MapSlot *slot);
// Makes the display settings of slot the preferred ones, its levels those of
// every new map.
void KeepMapPreferences(const MapSlot &slot);

// When the slot holds a grid: frees it, clears its owner, kind and cell
// angles, moves the later slots down one place, makes slot 0 current and
// requests a 3D redraw.  A slot without a grid is left alone.
void RemoveMapSlot(short slot);
