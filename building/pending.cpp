// Stand-ins for the building work still to be built, in one place: the
// threading energy and the loop searches say they are not yet implemented
// and fail; freeing the threading tables has nothing to free.
#include "building/loopsearch.h"
#include "building/threading.h"
#include "model/notices.h"

short ComputeThreadingEnergy(short, short, short, short) {
  ShowMessage("not yet implemented", false);
  return 1;
}
void FreeMeanForceTables() {}
