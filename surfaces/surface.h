// A layer's molecular surface: discarding it.
#pragma once

// Frees the layer's surface vertices, triangles and cavity table, zeroes
// their counts and calls surfaceDiscardedHook.
void DiscardSurface(short layer);
// Called after a surface is discarded: the shell sets it at start-up to
// close the Cavities window, which shows the cavities just freed.
extern void (*surfaceDiscardedHook)();
