// Stand-ins for the threading entry points.
#include "building/building_standin.h"

short ComputeThreadingEnergy(short, short, short, short) { return 0; }
void FreeMeanForceTables() {}
