// The pop-up of the twenty amino acids from which the mutation tool takes the
// new residue type.
#pragma once

// One-letter code of the residue type to produce; the mutation tool sets it
// to the picked group's own code before the pop-up opens.  It is the mutation
// tool's mutationLetter under the pop-up's name.
extern char &chosenMutationCode;
// Shows the pop-up at the pointer (nothing while it is shown); false when it
// cannot be shown (no 3D view to put it on).
bool PopupMutationMenu();
// True while the pop-up is shown.
bool MutationMenuShown();
// Closes the pop-up; with choice, applies chosenMutationCode.
void CloseMutationMenu(bool choice);
