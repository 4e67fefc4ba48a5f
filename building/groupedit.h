// Building and removing groups of a layer by hand: the constructors of new
// residues, waters and terminal pseudo-groups, making room for a group and
// removing groups, with every stored group index renumbered in one place.
#pragma once
#include <cstdint>
#include "model/layers.h"

// NewGroup results.
constexpr short kNewGroupUnknownCode = 99;   // no residue of that one-letter code
constexpr short kNewGroupNoMemory = 9999;    // the slot stays empty

// Codes of the groups that are not amino acids.
constexpr char kWaterCode = 'w', kOXTCode = 'c', kHHTCode = 'n';

// Builds a new group in the empty slot index (the caller has made room):
// a water, an "OXT", an "HHT" or an amino acid of that one-letter code with
// its backbone placed after the group at index - 1.  The number is kept in
// full.  0, kNewGroupUnknownCode or kNewGroupNoMemory.
short NewGroup(short layer, uint16_t index, char code, char chain, int number, uint32_t flags,
               int32_t colour);
// The same for an amino acid whose backbone is placed backwards from the
// group at index + 1.
short NewGroupBefore(short layer, uint16_t index, char code, char chain, int number, uint32_t flags,
                     int32_t colour);

// Opens an empty slot at index k: the groups from k on move one place up and
// every stored group index follows.  0, or 1 when the arrays cannot grow
// (nothing changed).
short MakeGroupRoom(short layer, uint16_t k);
// Removes the n groups start .. start + n - 1 with their bonds, H-bonds,
// hydrogens, labels and the layer's surface; link bits at the cut are cleared.
void RemoveGroups(short layer, uint16_t start, uint16_t n);
// Build > Remove Selected Residues: the selected groups go, their terminal
// pseudo-groups with them; the last group of a layer always stays.  0.
short RemoveSelectedGroups(short layer);
// Build > Remove Hydrogens (Non Polar): keeps the hydrogens on N, O and S.
void RemoveNonPolarHydrogens(short layer);
// The hydrogen and H-bond tables of layers first..last go; with
// terminalGroups the "HHT" groups too, the user's selection kept.
void RemoveHydrogens(short first, short last, bool terminalGroups);

// Every group index stored anywhere for this layer follows an insertion
// (delta > 0: delta slots opened at start) or a removal (delta < 0: the
// -delta groups from start on are gone).  Entries naming a removed group are
// dropped; the tools open on one are closed.
void ShiftGroupIndices(short layer, uint16_t start, int delta);

// The OXT of the residue at index - 1 in the empty slot index.  0, or
// kNewGroupNoMemory.
short InsertOXTGroup(short layer, uint16_t index);

// Zeroes the computed fields (pair lists, forces, charges, force-field types)
// of the first count records of a group; names and the rest stay.
void ClearAtomExtras(AtomRecord *records, int count);
// Records 4 onward from a residue type's template (side chain, then
// hydrogens); records 0-3 stay.
void FillTemplateRecords(AtomRecord *records, const ResidueInfo &type);
// The residueTable entry of a one-letter code; null when none.
const ResidueInfo *ResidueByCode(char code);
