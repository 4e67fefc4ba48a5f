// Raw amino-acid sequences (FastA and sequence-database entries) read into a
// layer of residues with a built backbone.
#pragma once
#include <cstdint>

short ReadSequenceFile();
short BuildSequenceBackbone(uint16_t index, char code, char chain);
void UpdateSequenceBounds(short layer);
