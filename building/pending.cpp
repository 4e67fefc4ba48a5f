// Stand-ins for the building work still to be built, in one place: the
// loop searches say they are not yet implemented and fail.
#include "building/loopsearch.h"
#include "model/notices.h"

short ScanLoopDatabase(short, uint16_t, uint16_t) {
  ShowMessage("not yet implemented", false);
  return 1;
}
