#include "support/loading.h"
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/layers.h"
#include "model/pdbread.h"
#include "model/session.h"
#include "model/settings.h"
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

void ResetForLoading() {
  // The load logs an earlier test showed are closed as a user would.
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  textWindowCount = 0;
  CloseLoadedLayers();
  InitSessionState();
  InitDefaults();
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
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
