// Records that the layers and settings point to but other subsystems fill:
// density/potential map slots, molecular-surface records, per-residue
// energies and the recent-files list.  Declared here so every folder can use them.
#pragma once
#include <cstdint>
#include "Quickdraw.h"
#include "model/types.h"

// ---- Map slots: one density or potential grid each --------------------------

constexpr int kMapSlotCount = 6;

struct MapSlot {
  char name[32];              // file base name; layer name + ".pot" for a Coulomb grid
  int32_t intervals[3];       // grid intervals per cell edge along a, b, c
  int32_t firstIndex[3];      // grid index of the first point along x, y, z
  int32_t lastIndex[3];       // grid index of the last point along x, y, z
  int32_t size[3];            // points along x, y, z (last - first + 1)
  int32_t shownFirst[3];      // lower corner of the displayed index box
  int32_t shownLast[3];       // upper corner of the displayed index box
  double displayHalfBox[3];   // half-box drawn around the centre atom, angstroms
  uint8_t level1Shown;
  uint8_t level2Shown;
  uint8_t level1Dotted;
  uint8_t level2Dotted;
  float sigma;                // r.m.s. deviation of the values; 1.0 for potential grids
  float level1;               // contour level 1, in units of sigma
  float level2;               // contour level 2, in units of sigma
  RGBColor colour1;
  RGBColor colour2;
  double cell[6];             // a, b, c (angstroms), alpha, beta, gamma (degrees)
  double gridStep[3];         // cell edge / intervals, angstroms
  int32_t displayMode;        // 0 from section, 1 around the centre atom, 2 around selected residues
  uint8_t coarseX, coarseY, coarseZ;
  uint8_t drawUnitCell;
  int16_t ownerLayer;         // layer whose frame the map follows
  int16_t spaceGroup;         // 0 when the map has none
  int16_t kind;               // 0 density, 1/2 DelPhi-GRASP, 3 Coulomb, 5 Poisson-Boltzmann
  float potentialScale;       // grid points per angstrom of a potential grid
  float potentialMidpoint[3]; // centre of a potential grid, angstroms
  float *values;              // size.x * size.y * size.z, x fastest; null when empty (malloc)
};

extern MapSlot mapSlots[kMapSlotCount];
extern uint16_t mapSlotCount;    // slots 0 .. mapSlotCount - 1 are in use
extern uint16_t currentMapSlot;  // the slot readers fill and the contouring draws

// ---- Molecular surface ------------------------------------------------------

struct SurfaceVertex {
  float position[3];   // angstroms
  float normal[3];     // unit normal
  float potential;     // kT/e; the patch label while patches are found
  int32_t colourIndex; // Color2Index value the vertex is drawn with
  uint16_t atom;       // owning atom within its group
  uint16_t group;      // owning group in the layer
};

struct SurfaceTriangle {
  int32_t vertex[3];   // indices into the layer's vertex array
  uint16_t patch;      // patch (cavity) number
};

struct CavityRecord {
  int32_t colourIndex;
  float area;          // square angstroms
  float volume;        // cubic angstroms
  RGBColor colour;
  uint16_t rank;       // 0 for the largest area
  uint8_t shown;
};

// ---- Per-residue energies ---------------------------------------------------

struct ResidueEnergy {
  float energy;    // the residue's own energy
  float smoothed;  // windowed mean for the plots
};

enum { kEnergyThreading = 0, kEnergyForceField = 1, kEnergyKinds = 4 };

struct EnergyRecord {
  ResidueEnergy *residueEnergies[kEnergyKinds]; // one entry per group, or null (malloc)
  float energyTotals[kEnergyKinds];
  float colourScales[kEnergyKinds];             // 140 / (2 x largest |smoothed|)
};

// Frees the record and the arrays it owns; null is allowed.
void FreeEnergyRecord(EnergyRecord *energy);

// ---- Recent files -----------------------------------------------------------

constexpr int kRecentFileCount = 6;  // five files, then the last-folder entry

struct RecentFile {
  char path[1024];
  int32_t directory;  // chooser directory id when the entry was made
  int16_t volume;     // chooser volume reference
  char kind;          // 'P' structure, 'r' raw sequence, 'd' DN6, '4' CCP4, 'M' X-PLOR, '-' empty
};

extern RecentFile recentFiles[kRecentFileCount];
extern uint8_t addToRecentFiles;  // 0 while a recent file is being reopened
