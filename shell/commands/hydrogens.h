// Build > Add Hydrogens.
#pragma once

// Build > Add Hydrogens once the menu has confirmed it: every loaded layer
// (shift held) or the current one; asks for a redraw of the view.
void AddHydrogensCommand(bool allLayers);
