// Stand-ins until the energy commands exist.
#include "forcefield/energycommands.h"
#include "windows/messages.h"

void ToolsComputeForceFieldEnergy() { ShowMessage("not yet implemented", false); }
void ToolsEnergyMinimisation() { ShowMessage("not yet implemented", false); }
