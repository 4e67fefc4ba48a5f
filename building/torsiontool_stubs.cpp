// Stand-in until the torsion tool is built: it owns no buffers yet.
#include "building/torsiontool.h"
#include "model/session.h"

void EndTorsionTool() { torsionToolActive = 0; }
