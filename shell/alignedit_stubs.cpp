// Stand-ins of the Align-window editing until it exists: each says so.
#include "shell/shell_standin.h"
#include "windows/messages.h"

namespace {
void NotYet() { ShowMessage("not yet implemented", false); }
}  // namespace

void MarkIgnoredResidues(short, bool) { NotYet(); }
void EditLayerGap(short, short) { NotYet(); }
void EditModelGap(short) { NotYet(); }
void EditTemplateGap(short) { NotYet(); }
void EditGapColumn(short) { NotYet(); }
// Help or '=' fits the view whatever this answers: until threaded models can
// be edited there is nothing of theirs to hide.
bool HideUnalignedModelResidues() { return false; }
void ShiftSelectedResidues(short, short) { NotYet(); }
