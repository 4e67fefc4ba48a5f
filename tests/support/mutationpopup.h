// The residue-type pop-up that a pick of the mutation tool or of Build > Add
// Residue opens over the 3D view, driven as a user does with xdotool.
#pragma once
#include <string>
#include "support/celvanerun.h"

// The X id of the shown pop-up, "" when none is shown.
std::string MutationPopup();
// Clicks the drawn atoms of view (read from image), densest first, until a
// pick opens the pop-up; its X id, or "" when no click did.
std::string ClickAtomsUntilMutationPopup(const std::string &view, const WindowImage &image);
// Clicks row (0 the first of its twenty equal rows, residue-table order) and
// waits until the pop-up has gone; false when it stayed.
bool ChooseMutationRow(const std::string &popup, int row);
