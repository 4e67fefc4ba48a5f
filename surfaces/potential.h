// Electrostatic potential maps: DelPhi/GRASP phimaps read into a map slot,
// empty Coulomb grids around a layer, and the Coulomb potential of a layer's
// charges summed onto a grid and onto the layer's surface vertices.
#pragma once
#include <cstddef>
#include <vector>

// A charge of one elementary charge at r angstroms in a medium of dielectric
// eps gives kCoulombKT / (eps r) kT/e.
constexpr float kCoulombKT = 561.0f;

// 1 when data holds every character of text from position index, else 0.
short TextAt(const char *data, const char *text, short index);
// The part of path after its last '/' into name (the whole path when there
// is none or the only one is the first character); returns its length.
short BaseName(const char *path, char *name);

// Reads a DelPhi/GRASP phimap (the fixed 65-point layout or the layout with
// the grid size in its trailer) into slot currentMapSlot: 0 read, 1 failed
// (said why, except when the file cannot be opened).
short ReadPhimap(const char *path);
// Makes slot an empty Coulomb grid around the control layer (or, when the
// user agrees, on the grid of the current potential map); 0 ready, 1 refused
// or no memory (said why).
short InitPotentialMap(unsigned short slot);

// The Coulomb potential of layer's charges (the force field's) onto slot's
// grid ("Keep Map") and the layer's surface vertices ("Map Potential to
// Surface"); 0 done, 1 refused or cancelled.  Missing atoms are skipped.
short ComputeCoulomb(short slot, short layer);
// The same with formal charges of Asp, Glu, Lys and Arg built in.
short ComputeCoulombFormalCharges(short slot, short layer);

// One charge of the sum: q elementary charges at (x, y, z) in the layer's
// file frame.
struct PointCharge {
  float q;
  float x, y, z;
};
// The charged atoms of layer (the force field's hydrogens too) in its file
// frame, the frame brought up to date first; missing atoms are skipped, and
// a charge beyond +-4 is reported through strange and left out.
void LayerCharges(short layer, void (*strange)(float q), std::vector<PointCharge> *out);
// Adds sum over charges of q / (factor d), d the distance from each point
// (xyz triples) floored at 0.5 A, to values; used by both Coulomb routines
// and the Poisson-Boltzmann boundary.
void AddCoulombSum(const PointCharge *charges, size_t chargeCount, const float *points, size_t pointCount,
                   float factor, double *values);
