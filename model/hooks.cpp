// The step lists are plain arrays, zero before any constructor runs, so an
// owner's file may register from its own static initialiser.
#include "model/hooks.h"

namespace {
// Fixed room for each list, so adding a step allocates nothing; hooks.h states this number to
// callers.
constexpr int kStepSlots = 8;
template <typename Step>
struct StepList {
  // Slots 0 to count - 1 are filled without gaps, and nothing here takes a step out again.
  Step steps[kStepSlots];
  int count;
};
StepList<DefaultsStep> defaultsSteps;
StepList<LayerRemovedStep> layerRemovedSteps;
StepList<ScreenDefaultsStep> screenDefaultsSteps;
StepList<GroupsShiftedStep> groupsShiftedSteps;
StepList<LayerLoadedStep> layerLoadedSteps;
StepList<LayersClosedStep> layersClosedSteps;
StepList<AtomsChangedStep> atomsChangedSteps;

// Null is refused. The room check comes before the search for a repeat, so once eight steps are
// held even one already listed gets false.
template <typename Step>
bool AddStep(StepList<Step> &list, Step step) {
  if (!step || list.count >= kStepSlots) return false;
  for (int i = 0; i < list.count; i++)
    if (list.steps[i] == step) return true;  // once is enough
  list.steps[list.count++] = step;
  return true;
}
}  // namespace

bool AddDefaultsStep(DefaultsStep step) { return AddStep(defaultsSteps, step); }
bool AddLayerRemovedStep(LayerRemovedStep step) { return AddStep(layerRemovedSteps, step); }
bool AddGroupsShiftedStep(GroupsShiftedStep step) { return AddStep(groupsShiftedSteps, step); }
bool AddScreenDefaultsStep(ScreenDefaultsStep step) { return AddStep(screenDefaultsSteps, step); }
bool AddLayerLoadedStep(LayerLoadedStep step) { return AddStep(layerLoadedSteps, step); }
bool AddLayersClosedStep(LayersClosedStep step) { return AddStep(layersClosedSteps, step); }
bool AddAtomsChangedStep(AtomsChangedStep step) { return AddStep(atomsChangedSteps, step); }

// One slot, not a list: a later assignment replaces the earlier one. It starts null, so test it
// before calling.
short (*rebuildSideChainsStep)(short layer);

// With no steps this gives 1. If the third of five fails, the first two are not undone and the
// last two never run.
short RunDefaultsSteps() {
  for (int i = 0; i < defaultsSteps.count; i++)
    if (!defaultsSteps.steps[i]()) return 0;
  return 1;
}

// The count is read again on each turn, so a step added to this list by a running one still runs
// in the same pass.
void RunLayerRemovedSteps(short layer) {
  for (int i = 0; i < layerRemovedSteps.count; i++) layerRemovedSteps.steps[i](layer);
}

void RunScreenDefaultsSteps(int16_t width, int16_t height) {
  for (int i = 0; i < screenDefaultsSteps.count; i++) screenDefaultsSteps.steps[i](width, height);
}

// Steps registered by static initialisers of different files have no fixed order among them, so
// none should rely on another having run first.
void RunGroupsShiftedSteps(short layer, uint16_t start, int delta) {
  for (int i = 0; i < groupsShiftedSteps.count; i++) groupsShiftedSteps.steps[i](layer, start, delta);
}

void RunLayerLoadedSteps(short layer) {
  for (int i = 0; i < layerLoadedSteps.count; i++) layerLoadedSteps.steps[i](layer);
}

void RunLayersClosedSteps() {
  for (int i = 0; i < layersClosedSteps.count; i++) layersClosedSteps.steps[i]();
}

void RunAtomsChangedSteps(short layer, uint16_t first, uint16_t last, uint32_t what) {
  for (int i = 0; i < atomsChangedSteps.count; i++) atomsChangedSteps.steps[i](layer, first, last, what);
}
