// Rigid superposition: the fit of one layer onto another from the groups
// selected in both (the point-set fit itself is model/pointfit.h).
#pragma once
#include <cstdint>
#include "model/pointfit.h"
#include "model/types.h"

// Fits the whole moving layer onto the reference layer using the atoms that
// fitAtomSet names in the groups selected in both, paired in order.
// 0 fitted; 1 refused after a message, both layers unchanged.
short FitFromSelection(short reference, short moving);
