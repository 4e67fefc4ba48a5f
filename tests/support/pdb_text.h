// Building small PDB texts for tests, one fixed-column record at a time.
#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// An ATOM or HETATM record (name as the four columns 13-16, e.g. " CA ").
inline std::string PdbAtom(bool het, int serial, const char *name, const char *residue, char chain, int number,
                           double x, double y, double z, char insertion = ' ', double occupancy = 1.0,
                           double bFactor = 20.0) {
  char line[96];
  snprintf(line, sizeof line, "%s%5d %-4.4s %3.3s %c%4d%c   %8.3f%8.3f%8.3f%6.2f%6.2f\n", het ? "HETATM" : "ATOM  ",
           serial, name, residue, chain, number, insertion, x, y, z, occupancy, bFactor);
  return line;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> TextLines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The text with each LF replaced by end ("\r\n", "\r"): its lines as a
// system of other line ends (an old Mac, Windows) writes them.
inline std::string WithLineEnds(const std::string &text, const char *end) {
  std::string out;
  for (char c : text)
    if (c == '\n') out += end;
    else out += c;
  return out;
}
