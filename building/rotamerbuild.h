// The rotamer library builder: the distinct side-chain conformations of a
// loaded structure, counted per secondary-structure class and written as a
// rotamer library (version 260) the loader reads.  No command reaches it.
#pragma once
#include <cstdint>

// Collects the side chains of sourceLayer (complete, every B-factor at most
// 49.99; not Ala, Gly or unknown types) in the library frame.  A side chain
// more than rmsThreshold angstroms r.m.s. from every collected one of its
// type and class is a new rotamer, while the type has fewer than
// slotsPerLetter; otherwise it counts for the nearest one.  Writes the library
// to path, each type's rotamers coil, helix, strand, most frequent first.
// 0 written; 1 the file cannot be created; 2 no memory.
short BuildRotamerLibrary(short sourceLayer, float rmsThreshold, uint16_t slotsPerLetter, const char *path);
