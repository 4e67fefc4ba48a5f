// Map statistics.
#include "surfaces/mapsigma.h"
#include <cmath>
#include <cstddef>
#include "model/records.h"

float MapSigma(unsigned short slot) {
  if (slot >= kMapSlotCount) return 0;
  const MapSlot &m = mapSlots[slot];
  if (!m.values || m.size[0] <= 0 || m.size[1] <= 0 || m.size[2] <= 0) return 0;
  size_t n = size_t(m.size[0]) * size_t(m.size[1]) * size_t(m.size[2]);
  // A value that is not a number or infinite (a damaged file, a blank region)
  // says nothing about the density: it is left out, else one of them would
  // make sigma undefined and the map would never be contoured.
  size_t used = 0;
  long double sum = 0;
  for (size_t i = 0; i < n; i++)
    if (std::isfinite(m.values[i])) {
      sum += m.values[i];
      used++;
    }
  if (used < 2) return 0;
  long double mean = sum / used, squares = 0;
  for (size_t i = 0; i < n; i++) {
    if (!std::isfinite(m.values[i])) continue;
    long double d = m.values[i] - mean;
    squares += d * d;
  }
  return float(std::sqrt(squares / (used - 1)));
}
