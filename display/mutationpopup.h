// The residue pop-up of the mutation tool: the 20 amino-acid types.
#pragma once

// Shows the pop-up at the pointer; choosing a type sets mutationLetter and
// calls ApplyChosenMutation.
void PopupMutationMenu();
