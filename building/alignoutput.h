// Text output of the alignment and of sequences: the alignment text file,
// FASTA files of one layer and of the model, the per-chain export and the
// alignment part of a modelling request.
#pragma once
#include <cstdint>
#include <cstdio>
#include "model/replacefile.h"

// Writers: 0 written, 1 failed after "Cannot create file".
// The alignment of every layer, width residues per line (at most 1024),
// every column whether or not the Align window is open.  kind kProgramFile
// for the program's own preview in the user folder.
short WriteSequenceAlignment(const char *path, uint16_t width, ReplaceKind kind = kSavedFile);
// ">" + the layer name, then its aligned amino acids, alignLineLength a line.
short WriteFastaSequence(short layer, const char *path);
// The model (the first raw sequence) as FASTA, 50 letters a line.
void WriteModelFasta(FILE *file);
// Every chain of more than 15 residues as a FASTA file and a PDB file (the
// chain and the hetero groups within 3 A), and a count file, all in the user
// folder.
short ExportChains(short layer);
// The template list, their placements and the model's alignment as the
// modelling service reads them.
void WriteAlignmentRequest(FILE *file);
// What the modelling request writes for layer at column.
char ModelAlignmentCharAt(short layer, short column);
// Over the groups numbered above 0: *count (from -1) and the sum of letter - 'A'.
void ComputeSequenceChecksum(short layer, int32_t *count, int32_t *sum);
