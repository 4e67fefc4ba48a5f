// Scripted answers of the headless host for the file choosers and GetColor.
#pragma once
#include "Quickdraw.h"

#include <string>

namespace tbhost {

// The next scripted file (*cancel when the answer is Cancel), removed; false
// when none is queued or the headless host is not in use.
bool TakeFileAnswer(std::string *unixPath, bool *cancel);
bool TakeColorAnswer(RGBColor *color, bool *cancel);
void ResetChooserAnswers();
// The name the save chooser was last opened with (for HeadlessOfferedSaveName).
void NoteOfferedSaveName(const std::string &name);
// The text of the save chooser's last refusal (for HeadlessChooserRefusal).
void NoteChooserRefusal(const std::string &text);

}  // namespace tbhost
