// Stand-ins until the mutation and torsion tools exist.
#include "building/mutation.h"
#include "windows/messages.h"

short MutateTool(bool, short) {
  ShowMessage("not yet implemented", false);
  return 0;
}
void TorsionTool() { ShowMessage("not yet implemented", false); }
