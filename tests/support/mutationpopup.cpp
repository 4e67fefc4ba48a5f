/*
 * Finds the pop-up by its window name, opens it by trying atoms in turn, and picks a row by its
 * place in the window's height.
 */
#include "support/mutationpopup.h"
#include <cstdlib>
#include <sstream>

namespace {
constexpr int kRows = 20;
}

std::string MutationPopup() {
  std::string id = Shell("xdotool search --onlyvisible --name '^MutationShell$' | head -1");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

std::string ClickAtomsUntilMutationPopup(const std::string &view, const WindowImage &image) {
  for (const AtomSpot &s : AtomCandidates(image)) {
    // A miss shows nothing: the pop-up is looked for once the program is idle.
    ClickAndWaitForProgram(view, s.x, s.y);
    std::string popup = MutationPopup();
    if (!popup.empty()) return popup;
  }
  return "";
}

bool ChooseMutationRow(const std::string &popup, int row) {
  std::istringstream geometry(Shell("xdotool getwindowgeometry --shell " + popup));
  int height = 0, width = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width = atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) height = atoi(line.c_str() + 7);
  }
  // Sizes missing from the output stay 0 and are refused here, as is a window with less than five
  // pixels a row.
  if (height < kRows * 5 || width < 5) return false;
  // Aims at the middle of the row: with a height of 400, row 0 is clicked at y = 10 and row 19 at
  // y = 390.
  ClickIn(popup, width / 2, height * (2 * row + 1) / (2 * kRows));
  return WaitUntil([] { return MutationPopup().empty(); }, 120);
}
