// Stand-ins for the building work still to be built, in one place: the
// threading energy says it is not yet implemented and fails; freeing its
// tables has nothing to free.
#include "building/threading.h"
#include "model/notices.h"

short ComputeThreadingEnergy(short, short, short, short) {
  ShowMessage("not yet implemented", false);
  return 1;
}
void FreeMeanForceTables() {}
