// Stand-ins of the Align-window editing until it exists: each says so.
#include "shell/shell_standin.h"
#include "windows/messages.h"

namespace {
void NotYet(const char *name, int a = 0, int b = 0) {
  NoteStandinCall(name, a, b);
  ShowMessage("not yet implemented", false);
}
}  // namespace

void MarkIgnoredResidues(short layer, bool ignore) { NotYet("MarkIgnoredResidues", layer, ignore); }
void EditLayerGap(short layer, short delta) { NotYet("EditLayerGap", layer, delta); }
void EditModelGap(short delta) { NotYet("EditModelGap", delta); }
void EditTemplateGap(short delta) { NotYet("EditTemplateGap", delta); }
void EditGapColumn(short delta) { NotYet("EditGapColumn", delta); }
bool HideUnalignedModelResidues() {
  NoteStandinCall("HideUnalignedModelResidues");
  return false;
}
void ShiftSelectedResidues(short delta, short layer) { NotYet("ShiftSelectedResidues", delta, layer); }
