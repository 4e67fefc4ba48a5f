// Ribbons: the section buffers allocated once at start-up.
#pragma once

// Allocates the nine section buffers and fills the templates: 1, or 0 when an
// allocation failed.
short AllocRibbonBuffers();
// Frees the section buffers (quit).
void FreeRibbonBuffers();
// Line ribbon and solid ribbon of a layer, to the current render target.
void BuildRibbon(short layer);
void DrawSolidRibbon(short layer);
