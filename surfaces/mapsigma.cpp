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
  if (n < 2) return 0;
  long double sum = 0;
  for (size_t i = 0; i < n; i++) sum += m.values[i];
  long double mean = sum / n, squares = 0;
  for (size_t i = 0; i < n; i++) {
    long double d = m.values[i] - mean;
    squares += d * d;
  }
  return float(std::sqrt(squares / (n - 1)));
}
