// The splash window and the picture of the 3D view.
#pragma once

// Shows the splash picture in its own window until a click or a key.
void ShowSplash();
// Writes the 3D view as an uncompressed TGA file at path: 0 written, 1 failed
// (the reason has been shown).
short DumpScreenTGA(const char *path);
