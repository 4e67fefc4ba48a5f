// Steps that code above model/ adds to the model's own work: what has to
// happen at start-up (InitDefaults), when a layer has been loaded, when a
// layer's data is freed and when every layer is closed, for state and work
// that model/ does not own (the force-field tables, alignments, the torsion
// tool, the ribbon buffers, the drag handler, the pick mode, the text
// windows, the window slots).  Each owner registers its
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
// Called with each layer a load has just read, before the loading
// preferences colour it.
typedef void (*LayerLoadedStep)(short layer);
// Called once CloseAllLayers has freed every layer and map.
typedef void (*LayersClosedStep)();
// Called when EndAtomChange has ended a change of groups first..last of a
// layer (what: the AtomChange bits of model/atomchange.h).
typedef void (*AtomsChangedStep)(short layer, uint16_t first, uint16_t last, uint32_t what);

// Each returns true; a full list (eight steps) drops the step and returns false.
bool AddDefaultsStep(DefaultsStep step);
bool AddLayerRemovedStep(LayerRemovedStep step);
bool AddGroupsShiftedStep(GroupsShiftedStep step);
bool AddScreenDefaultsStep(ScreenDefaultsStep step);
bool AddLayerLoadedStep(LayerLoadedStep step);
bool AddLayersClosedStep(LayersClosedStep step);
bool AddAtomsChangedStep(AtomsChangedStep step);

// Run the registered steps in the order they were added.  RunDefaultsSteps
// stops at the first step that fails and returns 0 then.
short RunDefaultsSteps();
void RunLayerRemovedSteps(short layer);
void RunGroupsShiftedSteps(short layer, uint16_t start, int delta);
void RunScreenDefaultsSteps(int16_t width, int16_t height);
void RunLayerLoadedSteps(short layer);
void RunLayersClosedSteps();
void RunAtomsChangedSteps(short layer, uint16_t first, uint16_t last, uint32_t what);

// The reader's one call up: rebuilding the side chains of the amino acids it
// marked 0x2000 from the rotamer library.  building/ sets it from its own
// file; null leaves them as read.  1 when the user cancelled.
extern short (*rebuildSideChainsStep)(short layer);
