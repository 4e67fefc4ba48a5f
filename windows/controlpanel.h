// Control Panel: the calls the shell makes on it, and the layer that commands
// ask to become current.
#pragma once
#include <cstdint>

// The layer requested as current; the idle tasks hand it to SetCurrentLayer.
extern int16_t controlPanelLayer;
// Chain letter of the Control Panel type-ahead search.
extern char typeAheadChain;

// Makes layer current (group -1: no group to scroll to); nothing when it is
// current already or is no loaded layer.
void SetCurrentLayer(int16_t layer, int16_t group);
// Opens the Control Panel (not built yet: windows/pending.cpp).
void OpenControlPanel(short mode);
