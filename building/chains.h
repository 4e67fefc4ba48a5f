// Chains of a layer, found from the chain letters of its groups, and the
// linking of a homo-multimer model's chains onto their first chain.
#pragma once
#include <cstdint>

extern uint8_t multimerMode;  // homo-multimer modelling; no command sets it yet

// Rebuilds the layer's chain table: one entry per change of chain letter, then
// a closing entry holding the group count.  The table grows as needed.
void DetectChains(short layer);
// Makes every chain of the model (the first raw sequence) and of the
// reference follow the columns of their first chain.  True on failure
// (after its message, columns unchanged).
bool LinkChains();
// The groups first..last become one linked run.
void LinkChainRun(short layer, uint16_t first, uint16_t last);
