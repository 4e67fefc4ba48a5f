// The alignment and superposition commands of the Tools menu.
#pragma once

void ToolsFitMolecules();                 // Fit molecules (from selection)…
void ToolsImproveFit();                   // Improve Fit…
void ToolsMagicFit(bool iterative);       // Magic Fit… / Iterative Magic Fit…
void ToolsGenerateStructuralAlignment();  // Generate Structural Alignment
// The RMS of a fit in the tool window's message line (when the window is
// open); the building code's selectionRMSShown.
void ShowRMSInMessageLine(int atoms, double rms);
