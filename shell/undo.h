// Edit > Undo and Edit > Redo: the one-level undo of the view moves, the
// torsion drag of the Ramachandran plot, Apply Transformation and the display
// and colour changes, from the record the operations leave in model/session.h.
#pragma once

// Reverses the operation of undoKind (1 to 12); it then becomes the redo kind.
// Nothing happens while there is nothing to undo.
void UndoLastAction();
// Repeats the operation of redoKind; it then becomes the undo kind again.
void RedoLastAction();
