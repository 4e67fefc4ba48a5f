// Readers the data-file tests share: text files of the source tree and the
// symmetry-operator syntax of crystsym.txt, read the way the program reads it.
#pragma once
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string DataFilePath(const std::string &relative) {
  return std::string(CELVANE_SOURCE_DIR) + "/" + relative;
}

inline std::vector<std::string> ReadDataLines(const std::string &relative) {
  std::ifstream in(DataFilePath(relative), std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

struct SymTerm {
  double coefficient;
  char axis;  // 'x', 'y', 'z' or ' ' for a constant
};

// One operator component: ' ' and '+' skipped, '-' negates, a digit multiplies
// the pending factor, '/' closes a constant with the next digit as denominator,
// an axis letter closes a term.
inline std::vector<SymTerm> ParseSymComponent(const std::string &text) {
  std::vector<SymTerm> terms;
  double f = 1.0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-') {
      f = -1.0;
    } else if (c >= '0' && c <= '9') {
      f *= c - '0';
    } else if (c == '/' && i + 1 < text.size()) {
      terms.push_back({f / (text[++i] - '0'), ' '});
      f = 1.0;
    } else if (std::strchr("xyzXYZ", c)) {
      terms.push_back({f, char(std::tolower(c))});
      f = 1.0;
    }
  }
  return terms;
}

// An operator as 3 rows of (x, y, z, constant); false when it has no two commas.
inline bool ParseSymOperator(const std::string &line, std::array<std::array<double, 4>, 3> &rows,
                             std::array<std::vector<SymTerm>, 3> *terms = nullptr) {
  size_t c1 = line.find(','), c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  std::string parts[3] = {line.substr(0, c1), line.substr(c1 + 1, c2 - c1 - 1), line.substr(c2 + 1)};
  for (int k = 0; k < 3; ++k) {
    rows[k] = {0, 0, 0, 0};
    std::vector<SymTerm> t = ParseSymComponent(parts[k]);
    for (const SymTerm &s : t) rows[k][s.axis == ' ' ? 3 : s.axis - 'x'] += s.coefficient;
    if (terms) (*terms)[k] = t;
  }
  return true;
}

using MatrixScores = std::array<std::array<int, 20>, 20>;

// A substitution-matrix file: the comment lines, the header line (returned),
// then 20 rows whose first character is skipped and which hold 20 integers.
// False when a row is missing or short; *extraValues tells whether any row
// holds more than 20 values.
inline bool ReadMatrixFile(const std::string &relative, std::string &header, MatrixScores &s,
                           bool *extraValues = nullptr) {
  std::vector<std::string> lines = ReadDataLines(relative);
  size_t i = 0;
  while (i < lines.size() && !lines[i].empty() && lines[i][0] == '#') ++i;
  if (i + 21 > lines.size()) return false;
  header = lines[i];
  if (extraValues) *extraValues = false;
  for (int r = 0; r < 20; ++r) {
    std::istringstream row(lines[i + 1 + r].substr(1));
    for (int c = 0; c < 20; ++c)
      if (!(row >> s[r][c])) return false;
    int extra;
    if (extraValues && (row >> extra)) *extraValues = true;
  }
  return true;
}
