// Steps that code above model/ adds to the model's own work: what has to
// happen at start-up (InitDefaults) and when a layer's data is freed, for
// state that model/ does not own (the ribbon buffers, the drag handler, the
// pick mode, the text windows, the window slots).  Each owner registers its
// steps from its own file when that file is part of the program, so the
// program and every test that links the owner get the same behaviour, and
// model/ never includes the owner's header.
#pragma once
#include <cstdint>

// Returns 0 when start-up cannot go on (out of memory), 1 otherwise.
typedef short (*DefaultsStep)();
// Called with the layer about to be freed.
typedef void (*LayerRemovedStep)(short layer);
// Called after groups of a layer were inserted (delta > 0 slots opened at
// start) or removed (-delta groups from start on), with the group indices of
// the model already renumbered.
typedef void (*GroupsShiftedStep)(short layer, uint16_t start, int delta);
// Called with the screen's width and height when the screen defaults are set.
typedef void (*ScreenDefaultsStep)(int16_t width, int16_t height);

// Each returns true; a full list (eight steps) drops the step and returns false.
bool AddDefaultsStep(DefaultsStep step);
bool AddLayerRemovedStep(LayerRemovedStep step);
bool AddGroupsShiftedStep(GroupsShiftedStep step);
bool AddScreenDefaultsStep(ScreenDefaultsStep step);

// Run the registered steps in the order they were added.  RunDefaultsSteps
// stops at the first step that fails and returns 0 then.
short RunDefaultsSteps();
void RunLayerRemovedSteps(short layer);
void RunGroupsShiftedSteps(short layer, uint16_t start, int delta);
void RunScreenDefaultsSteps(int16_t width, int16_t height);
