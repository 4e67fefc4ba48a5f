// Tools > Compute Molecular Surface and the colouring that follows a new
// surface (computed or opened).
#pragma once

// Tools > Compute Molecular Surface for the current layer, computed in the
// layer's file frame with the view held still; refused while every map slot
// is in use (the grid needs one).
void ComputeMolecularSurfaceCommand();
// Colours a new surface of layer as surfaceColourMode asks (the Open
// Surface menu's follow-up); imported marks a surface read from a file,
// whose vertices still need their atoms.
void ColourNewSurface(short layer, bool imported);
