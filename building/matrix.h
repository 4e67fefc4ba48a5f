// The program-wide amino-acid substitution matrix: its built-in values, the
// loader for matrix files of the user folder, and pair scoring.
#pragma once
#include <cstdint>

constexpr int kMatrixLetters = 23;
extern const char matrixAlphabet[kMatrixLetters + 1];  // "ARNDCQEGHILKMFPSTWYVBZX"
extern int16_t matrixSize;                             // rows and columns the aligner uses
extern int16_t substitutionMatrix[kMatrixLetters][kMatrixLetters];

// Puts the built-in values back into substitutionMatrix.
void ResetSubstitutionMatrix();
// Reads usrstuff/matrix/<name> into rows and columns A..V of substitutionMatrix
// (B, Z, X keep theirs).  0 read; 1 cannot open; 2 wrong header, or rows
// missing or short.  On 1 and 2 the table is unchanged.  Shows no message.
int16_t LoadSubstitutionMatrix(const char *name);
// Index of letter in matrixAlphabet, -1 when it is not there.
int MatrixIndex(char letter);
// True and *score set when both letters are in matrixAlphabet.
bool PairScore(char a, char b, int16_t *score);
// Same letter, or two letters of the alphabet scoring at least similarityMinScore.
bool LettersSimilar(char a, char b);
