// Large structures for benchmarks made of tiled copies of a small one.
#pragma once
#include <string>

// Spacing of the copies (A) when none is given: wide enough that copies of
// 1tii (76 A across, waters included) neither overlap nor touch.
constexpr double kTileStep = 90.0;

// Writes copies of source's atom lines side by side, each copy its own chain
// (at most 62), until about target atoms, to out; returns out, or "" when
// source has no atoms.  The copies lie TileStep(source) apart.
std::string TileStructure(const std::string &source, const std::string &out, long target);

// The spacing that keeps copies of source apart: its widest extent along an
// axis plus 10 A (so even their molecular surfaces stay apart), at least
// kTileStep.
double TileStep(const std::string &source);

// The chain letter of copy c (c below 62).
char TileChain(long c);
// An atom line of copy c: moved to its tile (step A apart, 4 x 4 x n), given
// the serial number and the copy's chain letter.
std::string TiledAtomLine(const std::string &line, long c, long serial, double step = kTileStep);
