// A layer's molecular surface: discarding it.
#pragma once

// Frees the layer's surface vertices, triangles and cavity table, zeroes
// their counts and closes the Cavities window.
void DiscardSurface(short layer);
