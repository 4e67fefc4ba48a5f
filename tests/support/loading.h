// Loading files the way the load front end does, for tests and the probe:
// every model of a file into new layers, each slot given back when it fails.
#pragma once

// The state a fresh program starts in, which every test fixture starts from:
// the settings, the session, every layer slot and the alignment they share,
// the text windows and the headless dialogs.
void ResetForLoading();
// Loads every model of path (the layer name is the file name without folder
// and extension); returns the number of layers added.
int LoadAllModels(const char *path);
// LoadAllModels with what the loader prints sent to standard error, so a
// probe's standard output holds only its results.
int LoadAllModelsQuietly(const char *path);
// Frees every loaded layer.
void CloseLoadedLayers();
