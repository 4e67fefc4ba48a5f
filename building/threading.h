// Threading energy: the calls the load, the layer life cycle and the
// colouring make on it.  Not built yet: building/pending.cpp defines them.
#pragma once

short ComputeThreadingEnergy(short firstLayer, short lastLayer, short kind, short smooth);
void FreeMeanForceTables();
