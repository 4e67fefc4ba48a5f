// The window slots of the auxiliary windows (plots, info windows, Control
// Panel, text windows): window, rectangles and places.  The 3D and tool
// windows' slots come with display/windowslot.h.
#pragma once
#include <cstdint>
#include "Quickdraw.h"
#include "display/windowslot.h"  // WindowSlot, the 3D and tool windows' slots
#include "model/session.h"  // textWindowCount

constexpr int kTextWindowCount = 8;

extern WindowSlot ramaWindowSlot, alignWindowSlot, layersInfoSlot, edmInfoSlot, controlPanelSlot, cavitiesSlot;
extern WindowSlot textWindows[kTextWindowCount];

// Closes the window of a slot and clears it; nothing when it holds none.
void DisposeWindowRef(WindowSlot *slot);

// Whether the slot stands at the place the screen's defaults gave it: not
// one the user moved it to, nor a different one the preference file kept.
bool AtDefaultPlace(const WindowSlot &slot);

