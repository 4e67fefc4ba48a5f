// Tools > Compute Electrostatic Potential and the Coulomb potential run that
// the surface commands colour by.
#pragma once

// The Coulomb potential of layer (its force-field charges) into a new map at
// slot ("Keep Map") and onto its surface ("Map Potential to Surface"); a
// Poisson-Boltzmann setting is switched back to Coulomb first.  0 done, 1
// failed or cancelled (a map made for the run is removed again).
short ComputeElectrostaticPotential(short layer, short slot);
// A Poisson-Boltzmann setting is switched to Coulomb, which is said.
void SwitchToCoulomb();
// Tools > Compute Electrostatic Potential.
void ComputeElectrostaticPotentialCommand();
