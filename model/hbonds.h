// Hydrogen bonds and contacts between groups, and donor/acceptor typing.
#pragma once
#include <cstdint>
#include "model/distance.h"
#include "model/layers.h"

// The most entries an H-bond table holds (its count is 16 bits, and
// ResizeHBondTable rounds up to whole steps of 8).
constexpr long kHBondRoom = 0xFFF8;

void SetDonorAcceptorFlags(uint16_t *bits, char c1, char c2);
// Room for one more entry at *cursor (set when the block moved); 1 when the
// table is full or cannot grow.
short ReserveHBondEntry(short layer, HBondEntry **cursor);
// Atom a of group g and atom b of group p make an H-bond without hydrogens:
// their classes allow it, both are present, the distance and both angles at
// their antecedents pass.  d2 gets their squared distance.
bool HBondWithoutHydrogens(const Layer *l, int g, int a, int p, int b, double *d2);
// Atom a of group g and atom b of group p make an H-bond that the contact
// search of g (ComputeGroupHBonds) counts: both among the atoms it examines,
// and a not cut off by an atom of g before it lying over 20 A from p's N.
bool CountedHBond(const Layer *l, int g, int a, int p, int b);
// Stores that H-bond (1 when the table cannot grow).
short StoreHBondWithoutHydrogens(short layer, HBondEntry **cursor, long *stored, uint16_t g, uint16_t a, uint16_t p,
                                 uint16_t b, double d2);
short ComputeGroupHBonds(short layer, uint16_t g, uint16_t from, uint16_t to, HBondEntry **cursor, long *stored, long *found);
// ComputeGroupHBonds over the listed partners only (in increasing order, so
// the entries come in the same order as over the range holding them).
short ComputeGroupHBondsAmong(short layer, uint16_t g, const int *partners, int count, HBondEntry **cursor, long *stored,
                              long *found);
short FindBadContacts(short layer, uint16_t g, uint16_t from, uint16_t to, HBondEntry **cursor, long *stored, long *score);
// FindBadContacts over the listed partners only (in increasing order, so the
// entries come in the same order as over the range holding them).
short FindBadContactsAmong(short layer, uint16_t g, const int *partners, int count, HBondEntry **cursor, long *stored,
                           long *score);
