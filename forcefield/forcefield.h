// Force field: the entry points the model calls to set up and release
// force-field data.
#pragma once

// Frees the exclusion and 1-4 pair lists of every atom of the layer.
void FreeAtomPairLists(short layer);
// Clears the parameter tables, their counts and the topology slots.
void InitForceFieldTables();
