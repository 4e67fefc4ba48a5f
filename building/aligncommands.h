// The alignment and superposition commands of the Tools menu, and the
// iterative superposition they share.
#pragma once

void ToolsFitMolecules();                 // Fit molecules (from selection)…
void ToolsImproveFit();                   // Improve Fit…
void ToolsMagicFit(bool iterative);       // Magic Fit… / Iterative Magic Fit…
void ToolsGenerateStructuralAlignment();  // Generate Structural Alignment
// Superposes layer rmsLayerB onto rmsLayerA through the structural alignment,
// refitting on ever looser cores while the RMS improves.  0 done, 1 failed
// (the alignment as it was before).
short ImproveFit();
