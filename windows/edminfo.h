// EDM Infos window: the calls other subsystems make on it.
#pragma once

// Fits the window to the number of maps, or closes it when none is left.
void ResizeEdmInfo();
// Redraws the window (the torsion drag calls it while it turns atoms).
void DrawEdmInfo();
// Opens the window (not built yet: windows/pending.cpp).
void OpenEdmInfo();
