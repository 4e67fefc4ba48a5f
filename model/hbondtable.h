// The layer's H-bond table as a whole: computing it for the layer, refreshing
// one group's share, the clash selection, removals, the display marks and the
// fixing of symmetric side-chain atom names.
#pragma once
#include <cstdint>

struct HBondEntry;
struct CellList;

// Between these two, EvaluateGroupContacts on the layer takes its partners
// from cells (a cell list of the layer's atoms, cell size GroupContactReach())
// instead of trying every group, and keeps each group's entries apart instead
// of scanning the whole table to replace them; EndHeldContacts puts the table
// together in the order the plain calls leave it.  The caller keeps the cell
// list current for every group but the one evaluated (whose own entries are
// never partners) and changes nothing else of the table meanwhile.
void BeginHeldContacts(short layer, const CellList *cells);
void EndHeldContacts();
// How far apart two atoms can be and still count in EvaluateGroupContacts
// (an H-bond without hydrogens, a bad contact or a disulfide).
double GroupContactReach();

// Rebuilds the table; returns the number stored (0 also when cancelled).
// useCellList picks the partners through a cell list; the result is the same.
long ComputeLayerHBonds(short layer, bool useCellList = true);
void EvaluateGroupContacts(short layer, uint16_t g, bool withContacts, long *hbonds, long *contacts);
// 0, or 1 when not all clashes could be stored.  useCellList finds the close
// pairs through a cell list; the result is the same.
short SelectClashingGroups(short layer, bool record, bool clearTable, bool backboneOnly, bool useCellList = true);
void RemoveGroupHBonds(short layer, uint16_t g);
void RemoveGroupHydrogens(short layer, uint16_t g);
void MarkSelectedHBonds(short layer);
void MarkGroupsWithHBonds(short layer);
// A visible entry; every other field cleared.
void FillHBondEntry(HBondEntry *e, int groupA, uint16_t atomA, int groupB, uint16_t atomB, int32_t colour,
                    double distance, bool aIsHydrogen);
// Empties the table (count 0, block freed).
void DiscardHBonds(short layer);
// Cuts the block to whole steps of 8 after the count changed; frees it at 0.
void ResizeHBondTable(short layer);
// Removes entry i, moving the later ones down.
void RemoveHBondAt(short layer, int i);

void FixSymmetricAtomNames(short layer, uint16_t g, long *swaps);
// True when the 3D view must be redrawn.
bool FixLayerNomenclature(short layer, long *swaps);
