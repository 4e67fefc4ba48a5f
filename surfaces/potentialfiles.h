// The program's own potential-map and surface files: a byte-order word, a
// text header of keys and values, binary data from byte 300.  Readers accept
// either byte order.
#pragma once

// Writes map slot to path: 0, or 1 with "Cannot create file".
short WritePotentialMapFile(unsigned short slot, const char *path);
// Reads a potential-map file into slot: 0, or -1 after a message (the slot
// then holds no grid and has kind 0).
short ReadPotentialMapFile(unsigned short slot, const char *path);
// Writes layer's surface to path: 0, or 1 with "Cannot create file" or when
// the surface has more vertices than the file's 16-bit indices reach.  A
// surface coloured by cavity holds minus the patch numbers in its potential
// block; a header line "ChargesHold    Patches" then says so.
short WriteSurfaceFile(short layer, const char *path);
// Replaces layer's surface with the file's: 0, or -1 after a message, or 1
// with "Cannot read file" when it cannot be opened.  The file is read whole
// first: after a failure the layer keeps the surface it had.  *patches (when
// given) tells whether the file said its potential block holds patch numbers.
short ReadSurfaceFile(short layer, const char *path, bool *patches = nullptr);
