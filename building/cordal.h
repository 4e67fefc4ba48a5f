// The Cordal alignment file: one pairwise alignment of the raw sequence to be
// modelled and its template (the reference layer), as column lines of two
// one-letter codes between '*' lines, written and read back.
#pragma once
#include <cstdio>

// Writes the alignment of the raw-sequence layer and the reference layer to
// path, replacing the file.  0 written, 1 not (said).
short SaveCordalAlignment(const char *path);
// Asks for a file and gives the raw-sequence layer the template's columns as
// the file pairs them.  0 cancelled or loaded; 1 the file cannot be opened,
// no raw sequence is loaded or the file does not match the layers (said).
short LoadCordalAlignment();
// Reads lines into line (kLineSize bytes) up to and including the next line
// that starts with '*'.  0 found, 1 the file ended first.
short SkipToStarLine(FILE *f, char *line);
// The raw-sequence layer (the first with its flag), or -1.
short RawSequenceLayer();
