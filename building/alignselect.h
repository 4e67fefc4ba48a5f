// Selections through the alignment: extending a layer's selection to the
// residues aligned with it, and selecting the residues identical or similar
// to the reference residue of their column.
#pragma once
#include <cstdint>

// In every other layer the selection becomes the groups whose column holds a
// selected group of layer.
void ExtendSelectionToLayers(short layer);
// Both layers' selections are replaced by the aligned pairs whose letters are
// the same (kind 14) or the same or similar by the substitution matrix
// (kind 15); nothing when layer is ref.
void SelectByReferenceIdentity(short ref, short layer, short kind);
// Groups first..last of layer (numbered from 1, either order) span the
// columns of the lower- to the higher-numbered one; in every other aligned
// layer the groups in that span are selected (with exclusive, only they) or
// deselected.  A group without column counts as the largest column.
void SelectColumnsInOtherLayers(short layer, uint16_t first, uint16_t last, bool exclusive);
void DeselectColumnsInOtherLayers(short layer, uint16_t first, uint16_t last);
// Over the selected groups of layer paired with a ref group of the same
// column: the pairs, and those of equal and of equal-or-similar letters.
void CountIdenticalAndSimilar(short ref, short layer, int32_t *identical, int32_t *similar, int32_t *pairs);
