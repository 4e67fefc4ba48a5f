// Windowed mean of per-residue energies.
#include "building/residueenergies.h"
#include <cmath>
#include "model/layers.h"
#include "model/settings.h"

// Averages the plotted kind of residue energy over a sliding window, then derives the colour scale
// from the largest smoothed magnitude.
void SmoothResidueEnergies(short layer, uint16_t half) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &L = layerTable[layer];
  int kind = energyPlotKind;
  if (!L.energy || kind >= kEnergyKinds || !L.energy->residueEnergies[kind]) return;
  ResidueEnergy *e = L.energy->residueEnergies[kind];
  int n = L.groupCount;
  for (int i = 0; i < n; i++) e[i].smoothed = e[i].energy;
  // Residues without a full window keep their raw energy: n = 10 and half = 2 average 2 to 7.
  if (half < n - half) {
    float weight = float(1.0 / (2 * half + 1));
    for (int i = half; i < n - half; i++) {
      float sum = 0;
      for (int k = i - half; k <= i + half; k++) sum += e[k].energy;
      e[i].smoothed = sum * weight;
    }
  }
  float lo = 9999.99f, hi = -9999.99f;
  for (int i = 0; i < n; i++) {
    lo = std::fmin(lo, e[i].smoothed);
    hi = std::fmax(hi, e[i].smoothed);
  }
  float largest = std::fmax(std::fabs(lo), std::fabs(hi));
  // A largest magnitude of 7 gives 140 / 14 = 10; all zeros give 0, avoiding the division.
  L.energy->colourScales[kind] = largest > 0 ? 140 / (2 * largest) : 0;
}
