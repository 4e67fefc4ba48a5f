// A test double of the Align-window editing and of the EDM Infos window
// calls (shell/alignedit.h and the like), recording each call.  Included by
// exactly one source of a test program, its definitions take the place of the program's own in that
// program only.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "shell/alignedit.h"
#include "windows/edminfo.h"

std::vector<std::string> shellCalls;  // the calls made, as "Name(a,b)"
bool hideUnalignedAnswer = false;     // what HideUnalignedModelResidues answers

namespace shellcalls {
inline void Note(const char *name, int a = 0, int b = 0) {
  char buf[80];
  snprintf(buf, sizeof buf, "%s(%d,%d)", name, a, b);
  shellCalls.push_back(buf);
}
}  // namespace shellcalls

void MarkIgnoredResidues(short layer, bool ignore) { shellcalls::Note("MarkIgnoredResidues", layer, ignore); }
void EditLayerGap(short layer, short delta) { shellcalls::Note("EditLayerGap", layer, delta); }
void EditModelGap(short delta) { shellcalls::Note("EditModelGap", delta); }
void EditTemplateGap(short delta) { shellcalls::Note("EditTemplateGap", delta); }
void EditGapColumn(short delta) { shellcalls::Note("EditGapColumn", delta); }
bool HideUnalignedModelResidues() {
  shellcalls::Note("HideUnalignedModelResidues");
  return hideUnalignedAnswer;
}
void ShiftSelectedResidues(short delta, short layer) { shellcalls::Note("ShiftSelectedResidues", delta, layer); }
void DrawEdmInfo() { shellcalls::Note("DrawEdmInfo"); }
