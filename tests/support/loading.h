// Loading files the way the load front end does, for tests and the probe:
// every model of a file into new layers, each slot given back when it fails.
#pragma once

// Resets the settings, the layer table and the headless dialogs.
void ResetForLoading();
// Loads every model of path (the layer name is the file name without folder
// and extension); returns the number of layers added.
int LoadAllModels(const char *path);
// Frees every loaded layer.
void CloseLoadedLayers();
