// What a save would take out of the file it replaces: the file's own records
// set against the text the save wrote, kind by kind.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct FileLosses {
  uint32_t waters;              // water molecules
  uint32_t hydrogens;           // hydrogen atoms of residues the save writes
  uint32_t models;              // models (or layers of a project) beyond those written
  uint32_t alternateAtoms;      // atoms of alternate locations besides the one written
  uint32_t skippedAtoms, skippedResidues;        // residues left out whole
  uint32_t unselectedAtoms, unselectedResidues;  // residues of the layer left out for not being selected
  uint32_t incompleteAtoms, incompleteResidues;  // amino acids lacking a backbone atom, left out whole
  uint32_t partAtoms;           // further atoms of residues the save writes under the same name
  std::vector<std::pair<std::string, uint32_t>> records;  // other record kinds, in the file's order
};

// One layer a save writes that was read from the file: the block of the
// file it was read from against the block of the written text that holds it
// (models, and layers of a project, are blocks, from 0).
struct SavedBlock {
  int file, written;
};

// A residue as the comparison names it, from a group's chain and number
// (the number with its insertion code, blanks removed: "-3", "12A").
std::string SavedResidueKey(char chain, const char *number);

// Sets the records of file (plain or gzip, its lines ended by CR, LF or
// CR LF as the PDB reader takes them) against those of written: the
// atoms of each block pair (summed over the pairs; a block of the file that
// several layers came from is set against the first of them), the record
// kinds and the blocks of the whole.  Residues are matched by chain, number
// and insertion code; a residue the save renamed (a mutation) is the user's
// edit and not compared, and one left out whose key is in unselected
// (SavedResidueKey) was left out by the user's selection.  Atom lines, chain
// ends, CONECT records (they follow the atoms), the records that describe
// the file itself (MASTER, END, NUMMDL) and the program's own records are not
// record kinds here.  0 done; 1 when either file cannot be read (*losses
// then empty).
short CompareSavedText(const char *file, const char *written, const std::vector<SavedBlock> &blocks,
                       const std::unordered_set<std::string> &unselected, FileLosses *losses);

bool AnythingLost(const FileLosses &losses);
