// RMS deviation between the selected groups of two layers, and the selection
// of aligned residues that lie close to their reference residue.
#pragma once
#include <cstdint>

// Shows the RMS that ComputeSelectionRMS found over atoms atoms.  Set at
// start-up to the tool window's message line; null shows nothing.
extern void (*selectionRMSShown)(int atoms, double rms);
// RMS (angstroms) over the atoms fitAtomSet names in the selected groups of
// a and b, paired in order; -1 after a message.  Passed to selectionRMSShown.
double ComputeSelectionRMS(short a, short b);
// Selects each aligned group of layer whose backbone RMS to the reference
// group of its column is at most rmsCutoff, with that reference group; the
// number of pairs.  0 for the reference layer itself.
uint16_t SelectByReferenceRMS(short layer);
