// Rigid moves of whole layers in place: the Euler-angle move of the
// superposition and frame routines, and the frame-matrix move of the file
// frame conversions.
#pragma once
#include <cstdint>
#include "model/types.h"
#include "model/vec3.h"  // EulerMatrix

// Bit i set for each layer that view moves may move ("can move" flag 0x2),
// as MovableLayerMask last found it.
extern uint32_t movableLayerMask;

// p := post + R (p - pre) for every layer whose bit is set in layerMask: the
// atoms (only those of selected groups when selectedOnly), the hydrogen-table
// points (likewise) and the seven frame points.  The labels are dropped and
// the box recomputed.
void TransformLayersEuler(uint32_t layerMask, Point3D pre, Point3D post, double a1, double a2, double a3,
                          bool selectedOnly);

// p := newOrigin + M (p - oldOrigin) for the layer's atoms and hydrogen points
// (only of selected groups when selectedOnly) and, for a whole layer, its
// seven frame points.  A whole-layer move leaves box and labels to the caller.
// A selection-only move with nothing selected moves nothing and shows
// kNothingSelectedMessage.
void TransformLayer(short layer, Point3D newOrigin, Point3D oldOrigin, const FrameTransform *m, bool selectedOnly);
extern const char kNothingSelectedMessage[];

// After the selected groups of layer moved without the others (nothing when
// none is selected): the change of the layer's atoms ends (EndAtomChange):
// marked modified, its H-bonds go, its disulfides are found again, and the
// energy set-up places the hydrogens afresh and builds the topology again.
void EndSelectionMove(short layer);
