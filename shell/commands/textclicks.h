// Clicks on the lines of text windows: centring on the atom or residue a line
// names, loading a crystal cell or a transformation matrix, moving the current
// layer by unit-cell vectors, and building copies by symmetry operators.
#pragma once
#include <cstddef>
#include <cstdint>

// A click at (x, y) of text window slot; x < 0 acts on the selected line.
void TextWindowClick(short slot, short x, short y);
// Up/down arrow in a text window showing a loop or fragment list.
void MoveTextWindowSelection(short slot, short delta);
// Builds the copy an operator line asks for; with following, every operator
// line of the space group the '/' line at index starts.  0 handled, 1 the line
// is no operator.
short ApplySymmetryLine(const char *line, short slot, int32_t index, bool following);

// The sort key a header click of a loop list chooses (1 FF, 2 PP, 3 clash,
// 4 the leading value); 0 for a point outside the labels.
uint16_t LoopSortKeyAt(short kind, short x, short y, short width);
// Rates every unrated line of a loop list (applying it) and orders the lines
// on loopSortKey, lowest first.
void SortLoopLines(short slot);
// A click on a loop list: the header sorts, a line is built into the layer.
void LoopListClick(short slot, short x, short y);

// ---- The pieces, for tests --------------------------------------------------

// The operator of a line such as "  -X,Y+1/2,-Z  (2-fold screw)" into op:
// 0, or 1 when the line holds none.
short ExtractSymmetryOperator(const char *line, char *op, size_t size);
// True for x,y,z whatever the case and blanks.
bool IsIdentityOperator(const char *op);
// The first amino-acid name followed by a number ("GLU-12", "LYS 3") that
// names a group of the layer: its index, or -1.
int32_t FindResidueToken(const char *line, short layer);
// True when the line starts with three of '+', '-', '0' (a cell move).
bool IsCellMoveLine(const char *line);
