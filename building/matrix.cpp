// Substitution matrix: built-in table, file loader and pair scoring.
#include "building/matrix.h"
#include <cstdlib>
#include <cstring>
#include "model/settings.h"
#include "model/textutil.h"

// Keeps one live score table that starts as a copy of the built-in values and can be partly
// overwritten from a user file. A letter's position in this string is its row and column in the
// table, so the string and both tables must keep the same order. Scoring turns two letters into
// indices and reads the live table, so a load or reset affects every later lookup.
const char matrixAlphabet[kMatrixLetters + 1] = "ARNDCQEGHILKMFPSTWYVBZX";
int16_t matrixSize = kMatrixLetters;

namespace {

constexpr int kFileLetters = 20;  // a file holds the 20 amino acids A..V

// PAM200-family scores, symmetric; X scores 0 against everything.
const int16_t kBuiltInMatrix[kMatrixLetters][kMatrixLetters] = {
    {2, -2, 0, 0, -2, -1, 0, 1, -1, -1, -2, -1, -1, -3, 1, 1, 1, -5, -3, 0, 1, 1, 0},
    {-2, 5, 0, -1, -3, 1, -1, -3, 1, -2, -2, 2, 0, -3, 0, 0, -1, 1, -4, -2, 0, 1, 0},
    {0, 0, 2, 2, -3, 0, 1, 0, 1, -1, -2, 1, -2, -2, 0, 1, 0, -4, -1, -2, 3, 2, 0},
    {0, -1, 2, 3, -4, 1, 3, 0, 0, -2, -3, 0, -2, -4, -1, 0, 0, -6, -3, -2, 4, 3, 0},
    {-2, -3, -3, -4, 8, -4, -4, -3, -3, -2, -5, -4, -4, -4, -2, 0, -2, -6, 0, -2, -3, -3, 0},
    {-1, 1, 0, 1, -4, 4, 2, -1, 2, -2, -1, 0, -1, -4, 0, -1, -1, -4, -3, -2, 2, 4, 0},
    {0, -1, 1, 3, -4, 2, 3, 0, 0, -2, -3, 0, -2, -4, 0, 0, 0, -6, -3, -2, 3, 4, 0},
    {1, -3, 0, 0, -3, -1, 0, 4, -2, -2, -3, -2, -3, -3, -1, 1, 0, -5, -4, -1, 1, 0, 0},
    {-1, 1, 1, 0, -3, 2, 0, -2, 5, -2, -2, 0, -2, -1, 0, -1, -1, -3, 0, -2, 2, 2, 0},
    {-1, -2, -1, -2, -2, -2, -2, -2, -2, 4, 2, -1, 2, 1, -2, -1, 0, -5, -1, 3, -1, -1, 0},
    {-2, -2, -2, -3, -5, -1, -3, -3, -2, 2, 4, -2, 3, 1, -2, -2, -1, -4, -1, 1, -2, -1, 0},
    {-1, 2, 1, 0, -4, 0, 0, -2, 0, -1, -2, 4, 1, -4, -1, 0, 0, -3, -4, -2, 1, 1, 0},
    {-1, 0, -2, -2, -4, -1, -2, -3, -2, 2, 3, 1, 5, 0, -2, -1, 0, -4, -2, 1, -1, 0, 0},
    {-3, -3, -2, -4, -4, -4, -4, -3, -1, 1, 1, -4, 0, 7, -4, -2, -2, 0, 5, -1, -2, -3, 0},
    {1, 0, 0, -1, -2, 0, 0, -1, 0, -2, -2, -1, -2, -4, 5, 1, 0, -5, -4, -1, 0, 1, 0},
    {1, 0, 1, 0, 0, -1, 0, 1, -1, -1, -2, 0, -1, -2, 1, 2, 1, -2, -2, -1, 1, 1, 0},
    {1, -1, 0, 0, -2, -1, 0, 0, -1, 0, -1, 0, 0, -2, 0, 1, 3, -4, -2, 0, 1, 0, 0},
    {-5, 1, -4, -6, -6, -4, -6, -5, -3, -5, -4, -3, -4, 0, -5, -2, -4, 12, 0, -6, -3, -4, 0},
    {-3, -4, -1, -3, 0, -3, -3, -4, 0, -1, -1, -4, -2, 5, -4, -2, -2, 0, 7, -2, -1, -2, 0},
    {0, -2, -2, -2, -2, -2, -2, -1, -2, 3, 1, -2, 1, -1, -1, -1, 0, -6, -2, 4, -1, -1, 0},
    {1, 0, 3, 4, -3, 2, 3, 1, 2, -1, -2, 1, -1, -2, 0, 1, 1, -3, -1, -1, 4, 4, 0},
    {1, 1, 2, 3, -3, 4, 4, 0, 2, -1, -1, 1, 0, -3, 1, 1, 0, -4, -2, -1, 4, 5, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The two accepted headers differ only in column width; the rows below them are parsed the same
// way, since strtol skips the blanks between numbers.
const char kHeader3[] = "   A  R  N  D  C  Q  E  G  H  I  L  K  M  F  P  S  T  W  Y  V";
const char kHeader4[] = "    A   R   N   D   C   Q   E   G   H   I   L   K   M   F   P   S   T   W   Y   V";

// The 20 scores after the row's first character; false when fewer are there.
bool ReadRow(const char *line, int16_t row[kFileLetters]) {
  // Skips the row's letter without checking it, so rows count by position. An empty line stays on
  // its terminator and fails at the first number.
  const char *p = line[0] ? line + 1 : line;
  for (int k = 0; k < kFileLetters; k++) {
    char *end;
    long v = strtol(p, &end, 10);
    if (end == p) return false;
    row[k] = int16_t(v);
    p = end;
  }
  return true;
}

}  // namespace

int16_t substitutionMatrix[kMatrixLetters][kMatrixLetters] = {};
// Fills the table during static initialization; the comma expression only gives the call a value
// to initialize with.
static const bool builtInLoaded = (ResetSubstitutionMatrix(), true);

void ResetSubstitutionMatrix() { memcpy(substitutionMatrix, kBuiltInMatrix, sizeof substitutionMatrix); }

int16_t LoadSubstitutionMatrix(const char *name) {
  (void)builtInLoaded;
  FILE *f = OpenRegularFile(MakeDataPath("usrstuff", "matrix", name));
  if (!f) return 1;
  char line[kLineSize];
  bool eof;
  // A failed read ends the loop before line is examined. Lines starting with # are skipped only
  // here, ahead of the header.
  while (!(eof = ReadPDBLine(f, line) != 0) && line[0] == '#') {
  }
  // Leaving out the terminating zero makes this a prefix match, so text after the V column is
  // accepted.
  if (eof || (strncmp(line, kHeader3, sizeof kHeader3 - 1) != 0 && strncmp(line, kHeader4, sizeof kHeader4 - 1) != 0)) {
    fclose(f);
    return 2;
  }
  // Read into a copy so a file cut short or with a short row replaces nothing.
  int16_t rows[kFileLetters][kFileLetters];
  for (int r = 0; r < kFileLetters; r++) {
    if (ReadPDBLine(f, line) != 0 || !ReadRow(line, rows[r])) {
      fclose(f);
      return 2;
    }
  }
  fclose(f);
  // Each copy covers 20 of the 23 columns, so columns 20 to 22 keep their scores, as do the last
  // three rows.
  for (int r = 0; r < kFileLetters; r++) memcpy(substitutionMatrix[r], rows[r], sizeof rows[r]);
  return 0;
}

int MatrixIndex(char letter) {
  // strchr would find the terminator for a zero letter and give index 23, one past the table. R
  // gives 1; a lowercase r gives -1.
  const char *p = letter ? strchr(matrixAlphabet, letter) : nullptr;
  return p ? int(p - matrixAlphabet) : -1;
}

bool PairScore(char a, char b, int16_t *score) {
  int i = MatrixIndex(a), j = MatrixIndex(b);
  if (i < 0 || j < 0) return false;
  *score = substitutionMatrix[i][j];
  return true;
}

bool LettersSimilar(char a, char b) {
  // Identical characters match even outside the alphabet, and X matches X although it scores 0.
  if (a == b) return true;
  int16_t s;
  // s is read only after PairScore has set it.
  return PairScore(a, b, &s) && s >= similarityMinScore;
}
