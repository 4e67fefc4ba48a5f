// Ribbons: the section buffers allocated once at start-up.
#pragma once

// Allocates the nine section buffers and fills the templates: 1, or 0 when an
// allocation failed.
short AllocRibbonBuffers();
