// Threading the model (the raw sequence) onto the reference layer along
// their alignment, and the refinements that move the model's short runs and
// gaps to where the reference backbone joins best.
#pragma once
#include <cstdint>

// Colours a layer by its threading energy without asking for a redraw; the
// shell sets it (colouring lives above this folder).  Null: no colouring.
extern void (*colourByThreadingHook)(short layer);

// Every unlocked model residue takes the coordinates of the reference
// residue in its column: all of them for the same residue type, otherwise
// the backbone and the first library rotamer of its own type.  Residues
// without a partner end hidden and missing (9e99, B-factor 9999).  The
// energy and colour follow the modelling-service settings.
void ThreadModelOnReference(short ref, short model);
// Model residues whose column holds no reference amino acid become missing.
void ClearUnmatchedModelResidues(short ref, short model);
// N, CA and C of each model residue from its reference partner.
void CopyBackboneFromReference(short ref, short model);
// From *start on, the group of layer at column (groups without a column are
// passed over; a greater column ends the search).  Found: *start := it,
// *code := its letter ('c' for a chain-end pseudo-group), the index returned.
// 0xFFFF when none.
uint16_t FindGroupAtColumn(short layer, uint16_t column, uint16_t *start, char *code);
// Magic Fit of a raw sequence, after the alignment: a one-column reference
// gap that only the model fills moves to a nearby model gap; isolated model
// runs of one to three residues move against a neighbour; gaps move to
// where the reference's C-N junction is shortest.
void RelocateSingleInsertions(short ref, short model);
void MoveIsolatedModelResidues(short ref, short model);
uint16_t RefineModelGaps(short ref, short model);
