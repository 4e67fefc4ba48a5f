// What the job writers share: their text made in memory, the residues they
// write and the disulfide bridges they name.
#pragma once
#include <string>
#include "model/layers.h"

// printf-style text appended to *text.
void AppendFormat(std::string *text, const char *format, ...) __attribute__((format(printf, 2, 3)));
// An amino acid of a job's sequence (codes 'A' to 'Y' but the special 'X',
// terminal pseudo-groups left out).
bool IsJobAminoAcid(const Group *g);
// The three-letter name of an amino acid's code (its own name for a code
// without a template).
const char *ThreeLetterName(const Group *g);
// The residue number text read as a decimal.
int ResidueNumber(const Group *g);
// Two cysteines whose SG atoms (atom 5) lie at a bridge's distance.
bool FormsBridge(const Group *a, const Group *b);
// Appends text to path: an existing file (mustExist) or one made when absent.
// 0 written; 1 after the message.
short AppendJobText(const char *path, const std::string &text, bool mustExist);
