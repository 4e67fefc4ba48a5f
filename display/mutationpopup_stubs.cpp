// Stand-in until the 3D view's pop-up exists: the residue keeps its type and
// gets its best rotamer.
#include "display/mutationpopup.h"
#include "building/mutation.h"

void PopupMutationMenu() { ApplyChosenMutation(); }
