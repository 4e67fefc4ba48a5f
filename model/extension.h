// The program's own extension block after the atoms of a layer it wrote.
#pragma once
#include <cstdio>

// Reads the block from the line in buf (a "QORTAf" line) to its end; the block
// ends the layer.  When a "QORTAE" record says another layer follows, the
// reader is told its start.
void ReadExtensionBlock(short layer, FILE *f, char *buf, bool firstLoad);
