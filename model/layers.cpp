// The layer table: resetting and freeing slots and growing their tables.
#include <cstdlib>
#include <cstring>
#include "model/layers.h"
#include "model/distance.h"
#include "model/hbondtable.h"
#include "model/mapslots.h"
#include "model/session.h"
#include "model/hooks.h"

// Holds the table of loaded layers and manages the heap memory that each slot owns. A slot is
// emptied by FreeLayerData and then InitLayerRecord, in that order, because the second overwrites
// the pointers without freeing them. The growth routines run before an entry is stored and may
// move the block, so pointers taken into it earlier must be fetched again. Measurement labels name
// atoms by layer and group index, possibly in another layer than their own, so the shift and drop
// passes walk the labels of all loaded layers.
Layer layerTable[kLayerSlots];
int16_t lastLayerIndex = -1;
int16_t controlLayer = 0;
int16_t referenceLayer = 0;
void (*surfaceDiscardedHook)();

static bool ValidLayer(short layer) { return layer >= 0 && layer < kLayerSlots; }

// Fields not set here, such as name, path, cryst1, alignLength and the orientation, keep what the
// slot held before, so whoever fills the slot must set them.
void InitLayerRecord(short layer) {
  if (!ValidLayer(layer)) return;
  Layer &L = layerTable[layer];
  L.groups = nullptr;
  L.atomRecords = nullptr;
  L.groupRoom = 0;
  L.hbonds = nullptr;
  L.hbondRoom = 0;
  L.hydrogens = nullptr;
  L.labels = nullptr;
  L.surfaceVertices = nullptr;
  L.surfaceTriangles = nullptr;
  L.cavities = nullptr;
  L.energy = nullptr;
  L.chains = nullptr;
  L.headerRecords = nullptr;
  L.modified = false;
  L.groupCount = 0;
  L.hbondCount = 0;
  L.hydrogenCount = 0;
  L.labelCount = 0;
  L.panelScroll = 0;
  L.cavityCount = 0;
  L.vertexCount = 0;
  L.triangleCount = 0;
  L.alignRow = 0;
  L.spaceGroup = 0;
  L.chainCount = 0;
  // 0x658AF turns on the visible, movable, hydrogen, H-bond, oxygen and solvent bits among others,
  // and both stale bits (0x20000 and 0x40000), so a fresh layer counts as having no hydrogen table
  // or topology built yet.
  L.flags = kResetLayerFlags;
}

void FreeHBondsAndHydrogens(short layer) {
  if (!ValidLayer(layer)) return;
  // H-bond entries can hold indices into the hydrogen table, so they go before the table they
  // point into.
  DiscardHBonds(layer);
  Layer &L = layerTable[layer];
  free(L.hydrogens);
  L.hydrogens = nullptr;
  L.hydrogenCount = 0;
  L.flags |= kLayerHydrogensStale;
}

void FreeLayerLabels(short layer) {
  if (!ValidLayer(layer)) return;
  Layer &L = layerTable[layer];
  free(L.labels);
  L.labels = nullptr;
  L.labelCount = 0;
}

// With an invalid layer, or no hydrogen at that position, the hydrogen index stays 0xFFFF, which
// LabelAtomPosition rejects because no 16-bit count exceeds it. Three characters of the name are
// copied, so the fourth byte stays zero and ends the string.
LabelAtom LabelAtomAt(short layer, uint16_t group, int16_t atom, Point3D position) {
  LabelAtom a = {layer, group, atom, 0xFFFF, {0, 0, 0, 0}};
  if (!ValidLayer(layer)) return a;
  const Layer &L = layerTable[layer];
  if (group < L.groupCount && L.groups && L.groups[group]) memcpy(a.groupName, L.groups[group]->name, 3);
  // The match asks for a distance of exactly zero, so position must be the table's own
  // coordinates, not a recomputed value.
  if (atom < 0)
    for (uint16_t h = 0; L.hydrogens && h < L.hydrogenCount; h++)
      if (L.hydrogens[h].group == group && SquaredDistance(L.hydrogens[h].position, position) == 0) {
        a.hydrogen = h;
        break;
      }
  return a;
}

// The groups pointer is tested as well as the count, because FreeLayerData nulls the pointer but
// leaves groupCount. The position may already be written when the result is false, so callers must
// go by the result.
bool LabelAtomPosition(const LabelAtom &a, Point3D *p) {
  if (a.layer < 0 || a.layer > lastLayerIndex || !ValidLayer(a.layer)) return false;
  const Layer &L = layerTable[a.layer];
  if (!L.groups || a.group >= L.groupCount || !L.groups[a.group]) return false;
  const Group *g = L.groups[a.group];
  if (a.atom >= 0) {
    if (a.atom >= g->atomCount) return false;
    *p = GroupAtoms(g)[a.atom];
  } else {
    if (!L.hydrogens || a.hydrogen >= L.hydrogenCount || L.hydrogens[a.hydrogen].group != a.group) return false;
    *p = L.hydrogens[a.hydrogen].position;
  }
  return !IsMissing(*p);
}

bool LabelStillHolds(const MeasureLabel &m) {
  if (m.atomCount == 0 || m.atomCount > 3) return true;
  Point3D p[3];
  for (int i = 0; i < m.atomCount; i++)
    if (!LabelAtomPosition(m.atoms[i], &p[i])) return false;
  // Whole layers turn and move with their labels; anything else that moves
  // an atom leaves its measure behind.
  constexpr double kSame2 = 1e-6;  // angstroms squared
  // The limit is on the square, so ends within 0.001 angstrom count as equal; this absorbs
  // rounding from turning the atoms and the label ends separately.
  auto at = [&](const Point3D &end, const Point3D &expected) { return SquaredDistance(end, expected) < kSame2; };
  switch (m.atomCount) {
    case 1: {
      const LabelAtom &a = m.atoms[0];
      // LabelAtomPosition succeeded above, so the layer and group can be read here without further
      // tests.
      return at(m.first, p[0]) && strncmp(layerTable[a.layer].groups[a.group]->name, a.groupName, 3) == 0;
    }
    case 2: return at(m.first, p[0]) && at(m.second, p[1]);
    default: {
      // Each end is recomputed from the vertex: with the vertex at x = 0 and an arm atom at x = 2
      // the end is expected at x = 0.7. An arm atom's move shows up scaled by 0.35, so it takes
      // about 0.003 angstrom to drop the label.
      const double k = kAngleLabelReach;
      const Point3D v = p[0];
      return at(m.first, {v.x + k * (p[1].x - v.x), v.y + k * (p[1].y - v.y), v.z + k * (p[1].z - v.z)}) &&
             at(m.second, {v.x + k * (p[2].x - v.x), v.y + k * (p[2].y - v.y), v.z + k * (p[2].z - v.z)});
    }
  }
}

// Keeps the labels of a layer that keep(label) says yes to.
template <class Keep>
static bool FilterLabels(Layer &L, Keep keep) {
  // Compacts in place: kept never passes k, so no unread label is overwritten. Dropping B from A,
  // B, C copies C to slot 1 and leaves a count of 2; the block keeps its size. keep may also edit
  // the label, since it sees it before the copy.
  uint16_t kept = 0;
  for (uint16_t k = 0; L.labels && k < L.labelCount; k++)
    if (keep(L.labels[k])) L.labels[kept++] = L.labels[k];
  const bool dropped = kept != L.labelCount;
  L.labelCount = kept;
  return dropped;
}

bool DropStaleLabels() {
  // Results are gathered with |=, which does not short-circuit, so the remaining layers are still
  // filtered after one has lost a label.
  bool dropped = false;
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++)
    dropped |= FilterLabels(layerTable[l], [](const MeasureLabel &m) { return LabelStillHolds(m); });
  return dropped;
}

void ShiftLabelGroups(short layer, uint16_t start, int delta) {
  // With start 10 and delta -3, groups 10 to 12 are removed: a label on 11 goes and one on 13
  // moves to 10. With delta 2, group 10 becomes 12. The end is held in 32 bits so that it cannot
  // wrap near 65535.
  const uint32_t removedEnd = delta < 0 ? uint32_t(start) + uint32_t(-delta) : start;
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++)
    FilterLabels(layerTable[l], [&](MeasureLabel &m) {
      for (int i = 0; i < m.atomCount && i < 3; i++) {
        LabelAtom &a = m.atoms[i];
        if (a.layer != layer || a.group < start) continue;
        if (delta < 0 && a.group < removedEnd) return false;
        a.group = uint16_t(int(a.group) + delta);
      }
      return true;
    });
}

void ShiftLabelLayers(short removed) {
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++)
    FilterLabels(layerTable[l], [&](MeasureLabel &m) {
      for (int i = 0; i < m.atomCount && i < 3; i++) {
        if (m.atoms[i].layer == removed) return false;
        if (m.atoms[i].layer > removed) m.atoms[i].layer--;
      }
      return true;
    });
}

void FreeLayerData(short layer) {
  if (!ValidLayer(layer)) return;
  Layer &L = layerTable[layer];

  // No redraw of the freed layer is asked for any more; then pick modes,
  // tools and windows that name the layer end with it (their owners
  // registered these steps) and may ask for the tool window to be drawn.
  redrawFlags = 0;
  // Runs before anything is freed, so the steps still find the layer's tables in place.
  RunLayerRemovedSteps(layer);
  FreeHBondsAndHydrogens(layer);

  if (L.groups) {
    // Must come first: it finds the pair lists through the atom records and takes their number
    // from the group headers, both freed in the loop below.
    FreeAtomPairLists(layer);
    for (uint32_t i = 0; i < L.groupCount; i++) {
      if (L.groups[i]) free(L.groups[i]->bonds);
      free(L.groups[i]);
      if (L.atomRecords) free(L.atomRecords[i]);
    }
  }
  free(L.groups);
  // groupCount still has its old value from here until the slot is reset, so a null groups pointer
  // is what tells that the groups are gone.
  L.groups = nullptr;
  free(L.atomRecords);
  L.atomRecords = nullptr;
  L.groupRoom = 0;
  free(L.chains);
  L.chains = nullptr;
  L.chainCount = 0;
  free(L.headerRecords);
  L.headerRecords = nullptr;
  // The labels belong to the layer as well; keeping them would leak them
  // when the slot is reset.
  FreeLayerLabels(layer);

  DiscardSurface(layer);
  FreeEnergyRecord(L.energy);
  L.energy = nullptr;

  // A torsion edit on the layer ended with the layer-removed steps above.
  if (mutationActive && mutationLayer == layer) mutationActive = 0;
  if (layer == loopLayer) loopsFoundCount = 0;

  // Closes the gap in the alignment rows: with rows 1, 2 and 3, removing row 2 turns 3 into 2.
  // Only rows above an unsigned value are lowered, so none wraps below zero.
  if (!(L.flags & kLayerRawSequence))
    for (int i = 0; i < kLayerSlots; i++)
      if (i != layer && layerTable[i].alignRow > L.alignRow) layerTable[i].alignRow--;

  if (centreLayer == layer) {
    centreLayer = 0;
    centreGroup = 0;
    centreAtom = 0;
    centreChosen = 0;
  }

  // Counting down keeps the walk right even if a removal moves higher slots into the gap.
  for (int s = kMapSlotCount - 1; s >= 0; s--)
    if (mapSlots[s].values && mapSlots[s].ownerLayer == layer) RemoveMapSlot(short(s));
}

// The index is not checked here, unlike in FreeLayerData, so callers must pass a valid one.
// Nulling each pointer makes a second call harmless.
void FreeAtomPairLists(short layer) {
  Layer &L = layerTable[layer];
  if (!L.groups || !L.atomRecords) return;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    AtomRecord *recs = L.atomRecords[i];
    const Group *g = L.groups[i];
    if (!recs || !g) continue;
    for (uint32_t a = 0; a < AllAtoms(g); a++) {
      free(recs[a].pairList);
      recs[a].pairList = nullptr;
    }
  }
}

void DiscardSurface(short layer) {
  Layer &L = layerTable[layer];
  free(L.surfaceVertices);
  L.surfaceVertices = nullptr;
  free(L.surfaceTriangles);
  L.surfaceTriangles = nullptr;
  L.vertexCount = 0;
  L.triangleCount = 0;
  free(L.cavities);
  L.cavities = nullptr;
  L.cavityCount = 0;
  // Called last, when pointers and counts already describe a layer without a surface, and also
  // when there was none to free.
  if (surfaceDiscardedHook) surfaceDiscardedHook();
}

// ---- Growth ----------------------------------------------------------------

short AllocLayerGroups(Layer *layer) {
  Group **groups = static_cast<Group **>(calloc(kGroupStep, sizeof(Group *)));
  AtomRecord **records = static_cast<AtomRecord **>(calloc(kGroupStep, sizeof(AtomRecord *)));
  if (!groups || !records) {
    free(groups);
    free(records);
    return 1;
  }
  layer->groups = groups;
  layer->atomRecords = records;
  layer->groupRoom = kGroupStep;
  return 0;
}

short GrowLayerGroups(Layer *layer, uint16_t n) {
  if (!NeedsGrowth(n, kGroupStep)) return 0;
  // For n = 249 this asks for 499 entries, which lasts until the next check at n = 499.
  size_t needed = size_t(n) + kGroupStep;
  if (layer->groupRoom >= needed) return 0;
  // Half as large again rather than one step: a layer of 16,000 groups had
  // its arrays copied 64 times, each time into new memory past the groups
  // stored since, a third of the time of reading the file.
  size_t entries = size_t(layer->groupRoom) + layer->groupRoom / 2;
  if (entries > 65535u + kGroupStep) entries = 65535u + kGroupStep;  // group indices are 16-bit
  // Half again is too little while the table is small: room 250 gives 375, so the needed 499 is
  // taken. At n = 749 room 749 gives 1123, more than the needed 999. Entries gained by realloc are
  // not cleared, so loops must stop at groupCount.
  if (entries < needed) entries = needed;
  // Grow the pointer arrays one after the other; if the second fails the first
  // stays valid at its larger size, so both still hold every stored group.
  Group **groups = static_cast<Group **>(realloc(layer->groups, entries * sizeof(Group *)));
  if (!groups) return 1;
  layer->groups = groups;
  AtomRecord **records =
      static_cast<AtomRecord **>(realloc(layer->atomRecords, entries * sizeof(AtomRecord *)));
  if (!records) return 1;
  layer->atomRecords = records;
  layer->groupRoom = uint32_t(entries);
  return 0;
}

short NewGroup(uint32_t atoms, Group **group, AtomRecord **records) {
  Group *g = static_cast<Group *>(calloc(1, sizeof(Group) + size_t(atoms) * sizeof(Point3D)));
  // At least one record is requested, because calloc of zero entries may return null and would
  // pass for a lack of memory.
  AtomRecord *r = static_cast<AtomRecord *>(calloc(atoms ? atoms : 1, sizeof(AtomRecord)));
  if (!g || !r) {
    free(g);
    free(r);
    return 1;
  }
  // Zero is a valid column, group or slot index, so these fields need explicit "none" values after
  // calloc.
  g->alignColumn = -1;
  g->disulfidePartner = -1;
  g->topologySlot = kNoSlot;
  g->chainLink = 0xFFFF;
  *group = g;
  *records = r;
  return 0;
}

// Resizes a group block and its records to atoms entries; both or neither.
static short ResizeGroupAtoms(Group **group, AtomRecord **records, size_t atoms) {
  AtomRecord *r = static_cast<AtomRecord *>(realloc(*records, atoms * sizeof(AtomRecord)));
  if (!r) return 1;
  *records = r;
  Group *g = static_cast<Group *>(realloc(*group, sizeof(Group) + atoms * sizeof(Point3D)));
  if (!g) return 1;  // the records are larger now, which is harmless
  *group = g;
  return 0;
}

short GrowGroupAtoms(Group **group, AtomRecord **records, uint32_t count) {
  if (!NeedsGrowth(count, kAtomStep)) return 0;
  // At count 63 the block grows to 128 entries, and the records from 64 on are cleared below.
  // Entry 63 must already have room, so the first block needs at least kAtomStep atoms. The added
  // coordinates are not cleared.
  size_t atoms = size_t(count) + 1 + kAtomStep;
  if (ResizeGroupAtoms(group, records, atoms)) return 1;
  // The new records start cleared like the first ones.
  memset(*records + count + 1, 0, kAtomStep * sizeof(AtomRecord));
  return 0;
}

short TrimGroupAtoms(Group **group, AtomRecord **records) {
  size_t atoms = size_t((*group)->atomCount) + (*group)->hydrogenSlots + 1;
  return ResizeGroupAtoms(group, records, atoms);
}

short GrowBondList(Group *group) {
  if (group->bonds && group->bondCount < group->bondCapacity) return 0;
  size_t entries = size_t(group->bondCount) + kBondStep;
  // bondCapacity has 16 bits; a larger count would be cut off when stored.
  if (entries > 0xFFFF) return 1;
  BondEntry *b = static_cast<BondEntry *>(realloc(group->bonds, entries * sizeof(BondEntry)));
  if (!b) return 1;
  group->bonds = b;
  group->bondCapacity = uint16_t(entries);
  return 0;
}

void TrimBondList(Group *group) {
  // An empty list is freed here rather than passed to realloc with size zero, whose result varies
  // between libraries.
  if (group->bondCount == 0) {
    free(group->bonds);
    group->bonds = nullptr;
    group->bondCapacity = 0;
    return;
  }
  BondEntry *b = static_cast<BondEntry *>(realloc(group->bonds, group->bondCount * sizeof(BondEntry)));
  // If shrinking fails the old block is still valid, so list and capacity stay as they are.
  if (b) {
    group->bonds = b;
    group->bondCapacity = group->bondCount;
  }
}

short GrowHydrogenTable(Layer *layer) {
  if (!layer->hydrogens) {
    layer->hydrogens = static_cast<HydrogenEntry *>(calloc(kHydrogenStep, sizeof(HydrogenEntry)));
    return layer->hydrogens ? 0 : 1;
  }
  if (!NeedsGrowth(layer->hydrogenCount, kHydrogenStep)) return 0;
  // At 63 hydrogens the table grows to 128 entries. Unlike the first block from calloc, the added
  // entries are not zeroed, so each field must be set when one is filled.
  size_t entries = size_t(layer->hydrogenCount) + 1 + kHydrogenStep;
  HydrogenEntry *h =
      static_cast<HydrogenEntry *>(realloc(layer->hydrogens, entries * sizeof(HydrogenEntry)));
  if (!h) return 1;
  layer->hydrogens = h;
  return 0;
}

void MarkLayerModified(short layer) {
  if (ValidLayer(layer) && layerTable[layer].groups) layerTable[layer].modified = true;
}
