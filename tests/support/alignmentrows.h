// Reading back the sequence alignment that Save > Sequence Alignment writes.
#pragma once
#include <map>
#include <string>

// The rows of a written alignment by layer name, one character per column:
// each row line is the name (8), two blanks, the first residue number (5),
// then the columns with a blank before every tenth.
std::map<std::string, std::string> AlignmentRows(const std::string &text);
