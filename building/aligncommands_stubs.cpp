// Stand-ins until the alignment commands exist.
#include "building/aligncommands.h"
#include "windows/messages.h"

// Each command just shows a message and leaves layers and alignment untouched; the iterative
// choice of Magic Fit is ignored.
void ToolsFitMolecules() { ShowMessage("not yet implemented", false); }
void ToolsImproveFit() { ShowMessage("not yet implemented", false); }
void ToolsMagicFit(bool) { ShowMessage("not yet implemented", false); }
void ToolsGenerateStructuralAlignment() { ShowMessage("not yet implemented", false); }
