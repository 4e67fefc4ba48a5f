// What a save would take out of the file it replaces: the file's own records
// set against the text the save wrote, kind by kind.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FileLosses {
  uint32_t waters;              // water molecules
  uint32_t hydrogens;           // hydrogen atoms of residues the save writes
  uint32_t models;              // models (or layers of a project) beyond those written
  uint32_t alternateAtoms;      // atoms of alternate locations besides the one written
  uint32_t skippedAtoms, skippedResidues;        // residues left out whole
  uint32_t incompleteAtoms, incompleteResidues;  // amino acids lacking a backbone atom, left out whole
  uint32_t partAtoms;           // further atoms of residues the save writes under the same name
  std::vector<std::pair<std::string, uint32_t>> records;  // other record kinds, in the file's order
};

// Sets the records of file (plain or gzip) against those of written: the
// atoms of block fileBlock of the file (models, and layers of a project, are
// blocks, from 0) against those of block writtenBlock of the text, the
// record kinds and the blocks of the whole.  Residues are matched by chain,
// number and insertion code; a residue the save renamed (a mutation) is the
// user's edit and not compared.  Atom lines, chain ends, CONECT records (they
// follow the atoms), the records that describe the file itself (MASTER, END,
// NUMMDL) and the program's own records are not record kinds here.  0 done;
// 1 when either file cannot be read (*losses then empty).
short CompareSavedText(const char *file, int fileBlock, const char *written, int writtenBlock, FileLosses *losses);

bool AnythingLost(const FileLosses &losses);
