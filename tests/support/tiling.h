// Large structures for benchmarks made of tiled copies of a small one.
#pragma once
#include <string>

// Writes copies of source's atom lines side by side, each copy its own chain
// (at most 62), until about target atoms, to out; returns out, or "" when
// source has no atoms.
std::string TileStructure(const std::string &source, const std::string &out, long target);

// The chain letter of copy c (c below 62).
char TileChain(long c);
// An atom line of copy c: moved to its tile (60 A steps, 4 x 4 x n), given
// the serial number and the copy's chain letter.
std::string TiledAtomLine(const std::string &line, long c, long serial);
