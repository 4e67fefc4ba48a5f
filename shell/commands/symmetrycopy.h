// Symmetry copies: a crystallographic operator typed by the user or clicked in
// a text window becomes a new layer, a copy of the current layer's file moved
// by the operator next to the current layer.
#pragma once
#include <cstddef>

// The operator written in line ("-x,y+1/2,-z", possibly among other text)
// into op; true when the line holds one (two commas, each of the three terms
// naming x, y or z).
bool ExtractSymmetryOperator(const char *line, char *op, size_t size);
// Builds the copy for the operator in line.  0 handled (a copy made, or a
// refusal shown: no cell, no free layer, the identity), 1 the line is no
// operator.  slot and index name the line's text window and line; following
// (a '/' line of a "#SYMOP" window) is the text window's walk over the lines
// below, which calls this once per line.
short ApplySymmetryLine(const char *line, short slot, long index, bool following);
