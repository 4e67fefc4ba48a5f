// Residue one-letter sequences.
#include "building/sequence.h"
#include <cstring>
#include "model/layers.h"

namespace {

// The letter of a group coded 'X': its parent for the common modified
// residues, 0 for the terminal pseudo-groups (skipped), else 'X'.
char SpecialLetter(const char *name) {
  static const struct { const char *name; char letter; } kParents[] = {
      {"OXT", 0}, {"HHT", 0}, {"MSE", 'M'}, {"TPO", 'T'}, {"SEP", 'S'}, {"HYP", 'P'},
      {"PCA", 'E'}, {"PLS", 'S'}, {"PTR", 'Y'}, {"TYS", 'Y'}};
  for (const auto &p : kParents)
    if (strncmp(name, p.name, 3) == 0) return p.letter;
  return 'X';
}

}  // namespace

uint16_t ExtractSequence(short layer, char *buffer, uint16_t *first, uint16_t *last) {
  const Layer &L = layerTable[layer];
  if (L.groupCount == 0) return 0;
  // Bounds past the layer's end would read groups that are not there.
  if (*last >= L.groupCount) *last = uint16_t(L.groupCount - 1);
  if (*first > *last) return 0;
  if (L.groups[*first]->flags & kGroupNTermPseudo) (*first)++;
  if (*last > 0 && (L.groups[*last]->flags & kGroupCTermPseudo)) (*last)--;
  uint16_t length = 0;
  for (unsigned g = *first; g <= *last && *first <= *last; g++) {
    const Group *G = L.groups[g];
    char letter = G->code == 'X' ? SpecialLetter(G->name) : (G->code <= 'Y' ? char(G->code) : 0);
    if (letter) buffer[++length] = letter;
  }
  return length;
}
