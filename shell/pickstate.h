// The pick state of the 3D-view pick modes: the picked atoms of the current
// mode and the common start step.  (pickMode, pickStage, the prompt and the
// message line are in model/session.h.)
#pragma once
#include <cstdint>
#include "model/types.h"

struct PickSlot {
  int16_t layer;     // index into layerTable
  Point3D position;  // the atom's coordinates when it was picked
  uint16_t group;    // group index in the layer
  int16_t atom;      // atom index in the group; -1 for a hydrogen of the hydrogen table
};

constexpr int kPickSlotCount = 6;
extern PickSlot pickSlots[kPickSlotCount];  // slot pickStage is filled by the next click
extern uint8_t pickOption;                  // per-tool option chosen when the tool starts
extern uint8_t pickAllLayers;
extern uint16_t savedToolMode;              // toolMode before the pick mode started

constexpr uint32_t kRedrawToolWindow = 0x400;
constexpr uint32_t kRedrawPrompt = 0x800;
constexpr uint32_t kRedrawRotamerLine = 0x100;  // an open mutation's line into messageLine
constexpr uint32_t kRedrawTorsionLine = 0x200;  // an open torsion edit's line

// Common start of a pick mode: option and prompt cleared, stage 0, tool mode saved.
void BeginPickMode();
