// Hydrogen bonds and contacts between groups, and donor/acceptor typing.
#pragma once
#include <cstdint>
#include "model/distance.h"
#include "model/layers.h"

void SetDonorAcceptorFlags(uint16_t *bits, char c1, char c2);
short ReserveHBondEntry(short layer, HBondEntry **cursor);
short ComputeGroupHBonds(short layer, short g, short from, short to, HBondEntry **cursor, long *stored, long *found);
short FindBadContacts(short layer, short g, short from, short to, HBondEntry **cursor, long *stored, long *score);
