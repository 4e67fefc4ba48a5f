// Disulfide pairing of cysteines and secondary-structure flags (helix,
// strand) from backbone torsions and backbone O..N contacts.
#pragma once

// Re-pairs the layer's cysteines by SG-SG distance.
void DetectSSBonds(short layer);
// Recomputes the helix and strand flags of every group of the layer.
// useCellList finds the O..N contacts of the strand search through a cell
// list; the flags are the same.
void DetectSecondaryStructure(short layer, bool useCellList = true);
// kind 0 helix, 1 strand, anything else coil, on the selected amino acids.
void AssignSSToSelected(short layer, short kind);

// Steps of DetectSecondaryStructure.
void TrimHelixEnds(short layer);
void MarkStrandLadder(short layer, int j, int k);
void ExtendHelixBefore(short layer, int i);
void ExtendHelixAfter(short layer, int i);
