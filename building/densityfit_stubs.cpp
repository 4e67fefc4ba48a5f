// Stand-in until the density fit exists: the contact score chooses.
#include "building/densityfit.h"

uint16_t FitRotamerToDensity() { return ChooseBestRotamer(); }
