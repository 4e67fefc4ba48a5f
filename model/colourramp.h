// The blue-to-red colour ramp (blue, cyan, green, yellow, red) in two halves.
#pragma once

// For t <= 0.25 rise 4t and fall 1; above, rise 1 and fall 1 - 4(t - 0.25).
void RampLowerHalf(float t, float *rise, float *fall);
void RampUpperHalf(float t, float *rise, float *fall);
