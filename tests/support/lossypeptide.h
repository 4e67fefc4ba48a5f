// A small PDB file of three residues of 1D3Z (with their hydrogens) and,
// as asked, what a save of the layer read from it leaves out: the saves over
// that file are tested on it.
#pragma once
#include <string>

// What the file holds besides the peptide (bits).
enum {
  kWaters = 1,       // two waters
  kAnisou = 2,       // anisotropic factors of the first four atoms
  kCap = 4,          // an acetyl cap (skipped by the reader) before Met 1
  kIncomplete = 8,   // the lone N of Ala 5 after Ile 3
  kModels = 16,      // a second model
  kAlternates = 32,  // a second location for Gln 2's side chain (five atoms)
};
// The file's text.
std::string LossyPeptide(int kinds);
