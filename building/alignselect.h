// Selections through the alignment: extending a layer's selection to the
// residues aligned with it, and selecting the residues identical or similar
// to the reference residue of their column.
#pragma once

// In every other layer the selection becomes the groups whose column holds a
// selected group of layer.
void ExtendSelectionToLayers(short layer);
// Both layers' selections are replaced by the aligned pairs whose letters are
// the same (kind 14) or the same or similar by the substitution matrix
// (kind 15); nothing when layer is ref.
void SelectByReferenceIdentity(short ref, short layer, short kind);
