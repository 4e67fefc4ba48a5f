// Header lines of many distinct record names, as a file that a save over it
// sets kind by kind against the written text.
#pragma once
#include <string>

// kinds lines "Xaaaaa  n", each record name of its own (X then five letters).
inline std::string ManyRecordKinds(int kinds) {
  std::string text;
  for (int k = 0; k < kinds; k++) {
    char name[7] = "X";
    for (int i = 5, n = k; i >= 1; i--, n /= 26) name[i] = char('A' + n % 26);
    text += std::string(name) + "    " + std::to_string(k) + "\n";
  }
  return text;
}
