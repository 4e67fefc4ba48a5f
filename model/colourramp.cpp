// Both halves of the ramp compute the same curve; callers map rise and fall
// to different components.
#include "model/colourramp.h"

static void RampHalf(float t, float *rise, float *fall) {
  if (t <= 0.25f) {
    *rise = 4 * t;
    *fall = 1;
  } else {
    *rise = 1;
    *fall = 1 - 4 * (t - 0.25f);
  }
}

void RampLowerHalf(float t, float *rise, float *fall) { RampHalf(t, rise, fall); }
void RampUpperHalf(float t, float *rise, float *fall) { RampHalf(t, rise, fall); }
