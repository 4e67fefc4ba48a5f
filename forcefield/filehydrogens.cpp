/*
 * Carries a layer's hydrogen table across a step that rebuilds it: entries are copied out
 * beforehand with a text key for their group, then matched by key to the groups present
 * afterwards, whose indices may differ.
 */
#include "forcefield/filehydrogens.h"
#include <cstdlib>
#include <cstring>
#include <unordered_map>

// Chain A, number 12 and name LYSH give "A/12/LYS", the same key as LYS.
static std::string GroupKey(const Group *g) {
  // Three letters of the name: the set-up renames for the force field (LYSH).
  return std::string(1, g->chain) + '/' + std::string(g->number, strnlen(g->number, sizeof g->number)) + '/' +
         std::string(g->name, strnlen(g->name, 3));
}

void KeepFileHydrogens(short layer, KeptFileHydrogens *kept) {
  kept->entries.clear();
  kept->groupKeys.clear();
  const Layer &L = layerTable[layer];
  bool fromFile = false;
  for (uint16_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) fromFile |= L.hydrogens[h].fromFile;
  // One entry from the file keeps the whole table; with none, kept stays empty and
  // PutBackFileHydrogens changes nothing.
  if (!fromFile) return;
  for (uint16_t h = 0; h < L.hydrogenCount; h++) {
    const HydrogenEntry &e = L.hydrogens[h];
    if (e.group >= L.groupCount || !L.groups[e.group]) continue;
    kept->entries.push_back(e);
    kept->groupKeys.push_back(GroupKey(L.groups[e.group]));
  }
}

void PutBackFileHydrogens(short layer, const KeptFileHydrogens &kept) {
  if (kept.entries.empty()) return;
  Layer &L = layerTable[layer];
  std::unordered_map<std::string, uint16_t> index;
  // With duplicate keys emplace keeps the first group.
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]) index.emplace(GroupKey(L.groups[g]), g);
  // Rounds up to whole steps, with at least one slot spare.
  size_t room = (kept.entries.size() / kHydrogenStep + 1) * kHydrogenStep;
  HydrogenEntry *table = static_cast<HydrogenEntry *>(calloc(room, sizeof(HydrogenEntry)));
  if (!table) return;  // the force field's set stays: a smaller loss than none
  uint16_t count = 0;
  for (size_t i = 0; i < kept.entries.size(); i++) {
    auto found = index.find(kept.groupKeys[i]);
    // Entries whose group is gone are dropped.
    if (found == index.end()) continue;
    table[count] = kept.entries[i];
    table[count].group = found->second;
    count++;
  }
  free(L.hydrogens);
  L.hydrogens = table;
  L.hydrogenCount = count;
  L.flags |= kLayerHydrogensStale;
}
