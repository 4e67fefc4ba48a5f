/*
 * Joins the lines that share a name into one string, in the order they come.
 */
#include "support/alignmentrows.h"

#include <sstream>

std::map<std::string, std::string> AlignmentRows(const std::string &text) {
  std::map<std::string, std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 16 || line[0] == ' ') continue;
    std::string name = line.substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    std::string &row = rows[name];
    size_t at = 15;
    for (size_t column = row.size(); at < line.size(); column++) {
      // Column 0 skips the blank at 15 and reads 16; column 10 skips 26 and reads 27.
      if (column % 10 == 0) at++;
      if (at < line.size()) row += line[at++];
    }
  }
  return rows;
}
