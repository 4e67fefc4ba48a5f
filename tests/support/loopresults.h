// Applying a line of a loop result file ("#LOOP" or "#Loop") as the text
// window does when the user clicks it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Opens the result file at path, checks its header for kind
// (kLoopBuildFile or kLoopDatabaseFile) and hands line index (0-based), with
// where it starts, to apply.  Fails the running test when the file, its
// header or the line is missing.
void ApplyLoopResultLine(const std::string &path, short kind, size_t index,
                         void (*apply)(FILE *file, const char *line, long lineStart));
// Every atom of the layer, hydrogens included, as a PDB file writes its
// place (three decimals), one line each named by residue and atom index.
std::string LayerAsWritten(short layer);
