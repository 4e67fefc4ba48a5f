// Stand-ins until the threading energy is built: it says so and fails.
#include "building/building_standin.h"
#include "model/notices.h"

short ComputeThreadingEnergy(short, short, short, short) {
  ShowMessage("not yet implemented", false);
  return 1;
}
void FreeMeanForceTables() {}
