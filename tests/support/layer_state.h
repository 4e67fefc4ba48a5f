// Test helpers for code that works on the layer table: a fresh program state
// with a scratch user folder, loading through the load front end, and a text
// dump of a layer that round-trip tests compare.
#pragma once
#include <cstdint>
#include <string>

// ResetForLoading (a fresh program's state), and besides: no recent files,
// the user folder a fresh scratch folder (returned), the rotamer library read
// again from the source tree.
std::string ResetLayerState(const std::string &tag);
// LoadStructureFiles on path without a chooser; the number of new layers.
int LoadForTest(const std::string &path);
// One line per atom (name, residue, number, chain, coordinates to 3 decimals,
// occupancy, B-factor), then per group its flags, colours and alignment
// column, its bonds and the layer's hydrogens.  The layer name and path are
// left out so that files of another name compare equal.
std::string DumpLayerText(short layer);
// The amino acid of layer 0 whose residue number is `number` (terminal
// pseudo-groups left out); 0xFFFF when there is none.
uint16_t AminoAcidNumbered(int number);
// The whole file as a string.
std::string ReadWholeFile(const std::string &path);
void WriteWholeFile(const std::string &path, const std::string &text);
