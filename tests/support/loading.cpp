#include "support/loading.h"
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "building/aligncolumns.h"
#include "building/mutation.h"
#include "display/colours.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/transform.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

void CloseLoadedLayers() {
  for (short i = 0; i <= lastLayerIndex; i++) {
    FreeLayerData(i);
    InitLayerRecord(i);
  }
  lastLayerIndex = -1;
}

namespace {

// What the process held before any test ran, taken at its start: what
// UpdateColorIndices derives from the colour settings (a test that changed a
// colour and derived its indices must not hand them to the next), and the
// folder it was started in (the start-up moves to the folder the recent-files
// list remembers, and a test's scratch folder may be gone by the next test).
struct FreshState {
  RGBColor controlLayer = controlLayerColour, lightBlue = lightBlueColour, amber = amberColour;
  int32_t lightBlueIndex = ::lightBlueIndex, amberIndex = ::amberIndex, labelIndex = labelColourIndex;
  int32_t elements[kElementCount];
  char folder[4096] = "";
  FreshState() {
    for (int e = 0; e < kElementCount; e++) elements[e] = elementTable[e].colourIndex;
    if (!getcwd(folder, sizeof folder)) folder[0] = 0;
  }
};
const FreshState freshState;

void RestoreFreshState() {
  controlLayerColour = freshState.controlLayer;
  lightBlueColour = freshState.lightBlue;
  amberColour = freshState.amber;
  lightBlueIndex = freshState.lightBlueIndex;
  amberIndex = freshState.amberIndex;
  labelColourIndex = freshState.labelIndex;
  for (int e = 0; e < kElementCount; e++) elementTable[e].colourIndex = freshState.elements[e];
  // A fresh table is all zero (InitDefaults keeps the block it allocated once).
  if (colourIndexTable)
    for (int i = 0; i < kColourSettingCount; i++) colourIndexTable[i] = 0;
  if (freshState.folder[0] && chdir(freshState.folder) != 0) perror(freshState.folder);
  // No data or user folder until a test names one.
  baseFolder[0] = userFolder[0] = 0;
}

}  // namespace

void ResetForLoading() {
  // The load logs an earlier test showed are closed as a user would.
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  textWindowCount = 0;
  CloseLoadedLayers();
  // What closing the last layer ends besides: a torsion edit, the threading tables.
  RunLayersClosedSteps();
  InitSessionState();
  InitDefaults();
  RestoreFreshState();
  // Every slot as a fresh program holds it: InitLayerRecord leaves what a
  // load sets (the alignment length, the frame, the name) as it was.
  for (short i = 0; i < kLayerSlots; i++) {
    layerTable[i] = Layer{};
    InitLayerRecord(i);
  }
  // The alignment the layers shared, and the layers that move together.
  for (short i = 0; i < kLayerSlots; i++) alignRows[i] = savedAlignLengths[i] = 0;
  alignSecondaryMode = 0;
  movableLayerMask = 0;
  // The step that ends a mutation's pick is the opening tool's to set: none
  // is left from the tool an earlier test opened (Add Residue's accepts at once).
  mutationPickEnded = nullptr;
  UseProgramDialogs();
  ResetHeadlessDialogs();
  fileFromThisProgram = false;
}

static void LayerName(const char *path, char *name) {
  const char *slash = strrchr(path, '/');
  std::string n = slash ? slash + 1 : path;
  if (n.size() > 3 && (n.compare(n.size() - 3, 3, ".gz") == 0 || n.compare(n.size() - 3, 3, ".GZ") == 0))
    n.resize(n.size() - 3);
  if (n.size() > 4 && n[n.size() - 4] == '.') n.resize(n.size() - 4);
  snprintf(name, 32, "%s", n.c_str());
}

int LoadAllModels(const char *path) {
  FILE *f = fopen(path, "rb");
  long size = 0;
  if (f) {
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fclose(f);
  }
  modelCounter = 0;
  long offset = 0;
  int loaded = 0;
  do {
    // No model is read into a slot beyond the table.
    if (lastLayerIndex + 1 >= kLayerSlots) break;
    short layer = (short)(lastLayerIndex + 1);
    InitLayerRecord(layer);
    LayerName(path, layerTable[layer].name);
    snprintf(layerTable[layer].path, sizeof layerTable[layer].path, "%s", path);
    if (LoadPDBLayer(layer, nullptr, path, size, &offset, true, lastLayerIndex < 0)) {
      FreeLayerData(layer);
      InitLayerRecord(layer);
      break;
    }
    lastLayerIndex = layer;
    loaded++;
  } while (offset != 0);
  return loaded;
}

int LoadAllModelsQuietly(const char *path) {
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  int loaded = LoadAllModels(path);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return loaded;
}
