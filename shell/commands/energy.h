// The force-field commands of the Tools menu.
#pragma once

void ToolsComputeForceFieldEnergy();  // Compute Energy (Force Field)
void ToolsEnergyMinimisation();       // Energy Minimisation…
