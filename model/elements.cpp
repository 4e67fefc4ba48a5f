// The element table (indexed by atomic number) and the amino-acid templates.
#include "model/layers.h"

// Colour indices are filled from the colour settings at run time.
ElementInfo elementTable[kElementCount] = {
    {{'x', 'x'}, 0.0f, 0},  // 0: no element
    {{'H', 0}, 1.1f, 0},  // 1
    {{'H', 'e'}, 1.1f, 0},  // 2
    {{'L', 'i'}, 1.1f, 0},  // 3
    {{'B', 'e'}, 1.1f, 0},  // 4
    {{'B', 0}, 1.1f, 0},  // 5
    {{'C', 0}, 1.7f, 0},  // 6
    {{'N', 0}, 1.5f, 0},  // 7
    {{'O', 0}, 1.4f, 0},  // 8
    {{'F', 0}, 1.1f, 0},  // 9
    {{'N', 'e'}, 1.1f, 0},  // 10
    {{'N', 'a'}, 1.1f, 0},  // 11
    {{'M', 'g'}, 1.1f, 0},  // 12
    {{'A', 'l'}, 1.1f, 0},  // 13
    {{'S', 'i'}, 1.1f, 0},  // 14
    {{'P', 0}, 1.9f, 0},  // 15
    {{'S', 0}, 1.85f, 0},  // 16
    {{'C', 'l'}, 1.1f, 0},  // 17
    {{'A', 'r'}, 1.1f, 0},  // 18
    {{'K', 0}, 1.1f, 0},  // 19
    {{'C', 'a'}, 1.1f, 0},  // 20
    {{'S', 'c'}, 1.1f, 0},  // 21
    {{'T', 'i'}, 1.1f, 0},  // 22
    {{'V', 0}, 1.1f, 0},  // 23
    {{'C', 'r'}, 1.1f, 0},  // 24
    {{'M', 'n'}, 1.1f, 0},  // 25
    {{'F', 'e'}, 1.1f, 0},  // 26
    {{'C', 'o'}, 1.1f, 0},  // 27
    {{'N', 'i'}, 1.1f, 0},  // 28
    {{'C', 'u'}, 1.1f, 0},  // 29
    {{'Z', 'n'}, 1.1f, 0},  // 30
    {{'G', 'a'}, 1.1f, 0},  // 31
    {{'G', 'e'}, 1.1f, 0},  // 32
    {{'A', 's'}, 1.1f, 0},  // 33
    {{'S', 'e'}, 1.1f, 0},  // 34
    {{'B', 'r'}, 1.1f, 0},  // 35
    {{'K', 'r'}, 1.1f, 0},  // 36
    {{'R', 'b'}, 1.1f, 0},  // 37
    {{'S', 'r'}, 1.1f, 0},  // 38
    {{'Y', 0}, 1.1f, 0},  // 39
    {{'Z', 'r'}, 1.1f, 0},  // 40
    {{'N', 'b'}, 1.1f, 0},  // 41
    {{'M', 'o'}, 1.1f, 0},  // 42
    {{'T', 'c'}, 1.1f, 0},  // 43
    {{'R', 'u'}, 1.1f, 0},  // 44
    {{'R', 'h'}, 1.1f, 0},  // 45
    {{'P', 'd'}, 1.1f, 0},  // 46
    {{'A', 'g'}, 1.1f, 0},  // 47
    {{'C', 'd'}, 1.1f, 0},  // 48
    {{'I', 'n'}, 1.1f, 0},  // 49
    {{'S', 'n'}, 1.1f, 0},  // 50
    {{'S', 'b'}, 1.1f, 0},  // 51
    {{'T', 'e'}, 1.1f, 0},  // 52
    {{'I', 0}, 1.1f, 0},  // 53
    {{'X', 'e'}, 1.1f, 0},  // 54
    {{'C', 's'}, 1.1f, 0},  // 55
    {{'B', 'a'}, 1.1f, 0},  // 56
    {{'L', 'a'}, 1.1f, 0},  // 57
    {{'C', 'e'}, 1.1f, 0},  // 58
    {{'P', 'r'}, 1.1f, 0},  // 59
    {{'N', 'd'}, 1.1f, 0},  // 60
    {{'P', 'm'}, 1.1f, 0},  // 61
    {{'S', 'm'}, 1.1f, 0},  // 62
    {{'E', 'u'}, 1.1f, 0},  // 63
    {{'G', 'd'}, 1.1f, 0},  // 64
    {{'T', 'b'}, 1.1f, 0},  // 65
    {{'D', 'y'}, 1.1f, 0},  // 66
    {{'H', 'o'}, 1.1f, 0},  // 67
    {{'E', 'r'}, 1.1f, 0},  // 68
    {{'T', 'm'}, 1.1f, 0},  // 69
    {{'Y', 'b'}, 1.1f, 0},  // 70
    {{'L', 'u'}, 1.1f, 0},  // 71
    {{'H', 'f'}, 1.1f, 0},  // 72
    {{'T', 'a'}, 1.1f, 0},  // 73
    {{'W', 0}, 1.1f, 0},  // 74
    {{'R', 'e'}, 1.1f, 0},  // 75
    {{'O', 's'}, 1.1f, 0},  // 76
    {{'I', 'r'}, 1.1f, 0},  // 77
    {{'P', 't'}, 1.1f, 0},  // 78
    {{'A', 'u'}, 1.1f, 0},  // 79
    {{'H', 'g'}, 1.1f, 0},  // 80
    {{'T', 'l'}, 1.1f, 0},  // 81
    {{'P', 'b'}, 1.1f, 0},  // 82
    {{'B', 'i'}, 1.1f, 0},  // 83
    {{'P', 'o'}, 1.1f, 0},  // 84
    {{'A', 't'}, 1.1f, 0},  // 85
    {{'R', 'n'}, 1.1f, 0},  // 86
    {{'F', 'r'}, 1.1f, 0},  // 87
    {{'R', 'a'}, 1.1f, 0},  // 88
    {{'A', 'c'}, 1.1f, 0},  // 89
    {{'T', 'h'}, 1.1f, 0},  // 90
    {{'P', 'a'}, 1.1f, 0},  // 91
    {{'U', 0}, 1.1f, 0},  // 92
    {{'N', 'p'}, 1.1f, 0},  // 93
    {{'P', 'u'}, 1.1f, 0},  // 94
    {{'A', 'm'}, 1.1f, 0},  // 95
    {{'C', 'm'}, 1.1f, 0},  // 96
    {{'B', 'k'}, 1.1f, 0},  // 97
    {{'C', 'f'}, 1.1f, 0},  // 98
    {{'E', 's'}, 1.1f, 0},  // 99
    {{'F', 'm'}, 1.1f, 0},  // 100
    {{'M', 'd'}, 1.1f, 0},  // 101
    {{'N', 'o'}, 1.1f, 0},  // 102
    {{'L', 'r'}, 1.1f, 0},  // 103
};
// A row's position is its meaning, since ElementIndex returns the position it matched and callers
// use that number to index this table. Inserting, removing or moving a row would therefore
// renumber each element after it. One-letter symbols hold a NUL as their second character, as in
// the row for carbon at 6, and the lookup depends on that.
static_assert(sizeof(elementTable) / sizeof(elementTable[0]) == kElementCount, "one row per element");

// name, code, side-chain atoms, hydrogens, atoms (name + type), polar.  A name
// whose second letter is lower case matches on its first three characters.
const ResidueInfo residueTable[kResidueCount] = {
    {"ALA", 'A', 1, 1, {" CB C3", " H    "}, 0},
    {"ARG", 'R', 7, 6, {" CB C2", " CG C2", " CD C2", " NE N2", " CZ CA", " NH1N2", " NH2N2", " H    ", " HE   ", "1HH1  ", "2HH1  ", "1HH2  ", "2HH2  "}, 1},
    {"ASN", 'N', 4, 3, {" CB C2", " CG C ", " oD1O ", " nD2N ", " H    ", "1HD2  ", "2HD2  "}, 1},
    {"ASP", 'D', 4, 1, {" CB C2", " CG C ", " OD1O2", " OD2O2", " H    "}, 1},
    {"CYS", 'C', 2, 2, {" CB C2", " SG SH", " H    ", " HG   "}, 1},
    {"GLN", 'Q', 5, 3, {" CB C2", " CG C2", " CD C ", " oE1O ", " nE2N ", " H    ", "1HE2  ", "2HE2  "}, 1},
    {"GLU", 'E', 5, 1, {" CB C2", " CG C2", " CD C ", " OE1O2", " OE2O2", " H    "}, 1},
    {"GLY", 'G', 0, 1, {" H    "}, 0},
    {"HIS", 'H', 6, 2, {" CB C2", " CG CC", " nD1NA", " cD2CF", " cE1CP", " nE2NB", " H    ", " HD1  "}, 1},
    {"ILE", 'I', 4, 1, {" CB CH", " CG1C2", " CG2C3", " cD1C3", " H    "}, 0},
    {"LEU", 'L', 4, 1, {" CB C2", " CG CH", " CD1C3", " CD2C3", " H    "}, 0},
    {"LYS", 'K', 5, 4, {" CB C2", " CG C2", " CD C2", " CE C2", " NZ N3", " H    ", " HZ1  ", " HZ2  ", " HZ3  "}, 1},
    {"MET", 'M', 4, 1, {" CB C2", " CG C2", " SD S ", " CE C3", " H    "}, 1},
    {"PHE", 'F', 7, 6, {" CB C2", " CG CA", " CD1CD", " CD2CD", " CE1CD", " CE2CD", " CZ CD", " H    ", " HD1  ", " HD2  ", " HE1  ", " HE2  ", " HZ   "}, 0},
    {"PRO", 'P', 3, 0, {" CB C2", " CG C2", " CD C2"}, 0},
    {"SER", 'S', 2, 2, {" CB C2", " OG OH", " H    ", " HG   "}, 1},
    {"THR", 'T', 3, 2, {" CB CH", " oG1OH", " cG2C3", " H    ", " HG1  "}, 1},
    {"TRP", 'W', 10, 7, {" CB C2", " CG C*", " CD1CG", " CD2CB", " nE1NA", " CE2CN", " CE3CD", " CZ2CD", " CZ3CD", " CH2CD", " H    ", " HD1  ", " HE1  ", " HE3  ", " HZ2  ", " HZ3  ", " HH2  "}, 1},
    {"TYR", 'Y', 8, 6, {" CB C2", " CG CA", " CD1CD", " CD2CD", " CE1CD", " CE2CD", " CZ C ", " OH OH", " H    ", " HD1  ", " HD2  ", " HE1  ", " HE2  ", " HH   "}, 1},
    {"VAL", 'V', 3, 1, {" CB CH", " CG1C3", " CG2C3", " H    "}, 0},
};
// In each row the side-chain atoms come first and the hydrogens follow, so the two counts say
// where each part of the list starts and ends. ARG has 7 and 6: entries 0 to 6 run from CB to NH2,
// and entries 7 to 12 are its hydrogens. GLY has 0 side-chain atoms, so its list starts with a
// hydrogen, and PRO has 0 hydrogens. TRP has the longest list, 10 + 7 = 17 entries. A change to a
// list must keep its order and both counts in step.
static_assert(sizeof(residueTable) / sizeof(residueTable[0]) == kResidueCount, "20 amino acids");

// Turns a one- or two-letter symbol into its row in elementTable. Only the second character is
// normalised, so c1 must already be the upper-case first letter: a lower-case letter or a leading
// blank in c1 finds no element. The pair is taken as a symbol and not as an atom name, so 'C' with
// 'A' gives calcium, 20, while 'C' with a blank gives carbon, 6.
uint16_t ElementIndex(char c1, char c2) {
  // A blank or underscore means there is no second letter and becomes the NUL that one-letter rows
  // store. Capitals are lowered to match the table, so 'F' with 'E' finds Fe at 26. Other
  // characters pass through unchanged, so 'C' with '1' matches no row and does not fall back to
  // carbon.
  if (c2 == ' ' || c2 == '_') c2 = 0;
  else if (c2 >= 'A' && c2 <= 'Z') c2 = char(c2 - 'A' + 'a');
  // Both characters must match, which keeps 'C' with NUL apart from Cl, Ca and the other symbols
  // that begin with C. No symbol occurs twice, so the first match is the only one.
  for (int i = 0; i < kElementCount; i++)
    if (elementTable[i].symbol[0] == c1 && elementTable[i].symbol[1] == c2) return uint16_t(i);
  // An unknown symbol gets row 0, the "no element" entry with radius 0, so the result is a valid
  // table index even on failure. A caller that needs to know whether the symbol was found has to
  // test for 0.
  return 0;
}
