// Large structures for benchmarks made of tiled copies of a small one.
#pragma once
#include <string>

// Writes copies of source's atom lines side by side, each copy its own chain
// (at most 62), until about target atoms, to out; returns out, or "" when
// source has no atoms.
std::string TileStructure(const std::string &source, const std::string &out, long target);
