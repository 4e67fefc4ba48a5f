// Stand-in until the mutation tool applies the chosen residue type.
#include "display/mutationpopup.h"

void ApplyChosenMutation() {}
