// Selection operations: the selection is group flag 0x10.  Routines that take
// a first and last layer act on both ends inclusive; with add set, groups that
// do not match keep their state.
#pragma once
#include <cstdint>

void SelectAll(short first, short last);
void SelectNone(short first, short last);
void InvertSelection(short first, short last);
void SaveSelection(short layer);
void RestoreSelection(short layer);
void SelectGroupIndexRange(short layer, int first, int last);
// Returns the number of groups selected.
int SelectChain(short layer, char chain);
void SelectGroupKind(short first, short last, uint8_t code, bool add);
void SelectAcidic(short first, short last, bool add);
void SelectBasic(short first, short last, bool add);
void SelectPolar(short first, short last, bool add);
void SelectNonPolar(short first, short last, bool add);
void SelectReconstructed(short first, short last, bool add);
void SelectSolvent(short first, short last, bool add);
void SelectSSBonded(short first, short last, bool add);
void SelectBySSFlags(short first, short last, uint32_t mask, bool add, bool detect);
void SelectNonTrans(short first, short last, bool add);
void SelectSidechainsWithoutHBond(short first, short last, bool add);
void SelectNeighborsWithin(short layer, double radius);
// The first group of the hit, or -1 when the motif is found nowhere.
short FindSeqMotif(short layer);
int CountSelectedGroups(short layer);
int CountLayersWithSelection();
void MaskGroupFlags(short first, short last, uint32_t mask);
void SetGroupFlagWhere(short layer, uint32_t test, uint32_t bits);
void MaskGroupFlagWhere(short layer, uint32_t test, uint32_t mask);
void CopyGroupFlag(short layer, uint32_t test, uint32_t bits);
void CopyGroupFlagIfBoth(short layer, uint32_t bits, uint32_t testA, uint32_t testB);

// Select > Sidechains Lacking proper H-Bond on one layer: polar side chains
// with no side-chain H-bond that are not in a disulfide stay selected.
void SelectSidechainsLackingHBond(short layer);
