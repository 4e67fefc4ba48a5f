// Statistics of a map slot's values.
#pragma once

// Sample standard deviation of the slot's values (0 for fewer than two points
// or no values).
float MapSigma(unsigned short slot);
