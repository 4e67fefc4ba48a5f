// Entry points of the threading code that the load and the layer life cycle
// call, with stand-ins until that code lands; the alignment entry points
// they call beside them.
#pragma once
#include <cstdint>
#include "building/aligncolumns.h"
#include "building/layeralign.h"
#include "building/structalign.h"

short ComputeThreadingEnergy(short firstLayer, short lastLayer, short kind, short smooth);
void FreeMeanForceTables();
