// Per-residue energies of a layer's EnergyRecord: the windowed mean the plots
// and the energy colourings read.
#pragma once
#include <cstdint>

// Smooths the energies of kind energyPlotKind over 2 x half + 1 residues and
// sets that kind's plot scale; nothing without a record or an array of it.
void SmoothResidueEnergies(short layer, uint16_t half);
