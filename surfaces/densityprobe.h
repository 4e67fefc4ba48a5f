// The density-fit measure: a residue's atoms scored against the local contour
// of the current map (inside or outside the density, and how far from it).
#pragma once
#include <cstdint>
#include "model/types.h"

constexpr int kFitProbeRoom = 40;  // probe atoms of one pass

extern uint16_t fitProbeCount;
extern Point3D fitProbePoints[kFitProbeRoom];    // atom positions (view); after scoring, atom - nearest vertex
extern Point3D fitNearestVertex[kFitProbeRoom];  // nearest contour vertex so far; 9999s at the start
extern double fitNearestSq[kFitProbeRoom];       // its squared distance (A^2); 9999 at the start
extern Point3D fitNormalSum[kFitProbeRoom];      // unit normals of the triangles sharing that vertex, summed
extern float fitDistance[kFitProbeRoom];         // atom to nearest vertex, angstroms
extern uint8_t fitInside[kFitProbeRoom];         // 1: the atom lies inside the density
extern uint16_t fitInCount, fitOutCount;
extern float fitScore;  // +distance over atoms inside, -distance over atoms outside
// The best rotamer of the last search (zeros when none was scored).
extern uint16_t bestFitInCount, bestFitOutCount;
extern float bestFitScore;

// Empties the probe table and loads atoms first..count-1 of p (at most 40).
void LoadFitProbes(const Point3D *p, int first, int count);
// One contour triangle of a fit pass (view coordinates).
void AccumulateNearestVertexNormals(Point3D a, Point3D b, Point3D c, bool flipped);
// Scores the loaded probes against the triangles accumulated.
void ScoreFitProbes();

// What a fit pass changes and puts back: the render target, the busy guard
// (held so no redraw reloads the probes or contours into the view meanwhile),
// the slab, the current map's display mode, half-box and shown box.
struct DensityFitSave {
  uint16_t renderTarget;
  uint8_t drawingBusy;
  uint8_t slabOn;
  int32_t displayMode;
  double halfBox[3];
  int32_t shownFirst[3], shownLast[3];
};
// Starts a pass with a box of halfBox angstroms around the centre atom: the
// fit's render target, densityFitActive set, grid-step vectors of the map.
// 1 when the current map has no values or no valid cell (nothing changed).
short BeginDensityFitPass(double halfBox, DensityFitSave *save);
void EndDensityFitPass(const DensityFitSave &save);
// Contours the current map at level in the box around atom boxAtom of the
// group and scores the group's atoms from firstProbe to its last heavy atom.
// The layer's frame must be current (UpdateLayerMatrix).
void ContourAroundGroup(short layer, uint16_t group, uint16_t boxAtom, uint16_t firstProbe, float level);
// The fitting level of the current map: sigma x level 1, in map units.
float DensityFitLevel();
