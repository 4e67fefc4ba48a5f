// Stand-ins until the mutation and torsion tools exist.
#include "building/mutation.h"
#include "windows/messages.h"

void MutateTool(bool, short) { ShowMessage("not yet implemented", false); }
void TorsionTool() { ShowMessage("not yet implemented", false); }
