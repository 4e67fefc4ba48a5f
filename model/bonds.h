// Bonds of hetero groups (CONECT records and distance) and the links between
// consecutive residues of a chain.
#pragma once
#include <cstdint>
#include "model/distance.h"
#include "model/layers.h"

long HandleConectRecord(char *line);
short ConectBondAcross(uint16_t group, uint16_t atom, long serial, double limit);
long ValidateHeteroConect();
short BondHeteroByDistance(long k);
short BondExists(short layer, uint16_t group, uint16_t a, uint16_t b);
void LinkBackbone(short layer, bool rebuildO);
// Appends one entry to a group's bond list, growing it by 64. 0 done, 1 no memory.
short AppendBond(Group *g, uint16_t atom, uint16_t partnerAtom, uint16_t partnerGroup);
