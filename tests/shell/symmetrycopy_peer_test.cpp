// A copy built by clicking a symmetry-operator line of a text window equals
// gemmi's operator applied in fractional coordinates (up to whole cells).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "Windows.h"
#include "model/frames.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

void ClickLine(short slot, int32_t i) {
  ScrollTextWindowLines(slot, short(i - textFiles[slot].firstVisible));
  TextWindowClick(slot, 20, short((i - textFiles[slot].firstVisible) * kTextLineHeight + 5));
}

// Index of the first line that begins with start, or -1; a line that can't be read is passed over.
int32_t LineStarting(short slot, const char *start) {
  char line[kLineSize];
  for (int32_t i = 0; i < textFiles[slot].count; i++)
    if (ReadTextWindowLine(&textFiles[slot], i, line) == 0 && strncmp(line, start, strlen(start)) == 0) return i;
  return -1;
}

TEST(SymmetryCopy, AClickedOperatorLineEqualsGemmisOperatorInFractionalCoordinates) {
  const std::string folder = ResetLayerState("symmetrycopy");
  const std::string pdb = FixturePath("1ubq.pdb");
  ASSERT_EQ(LoadForTest(pdb), 1);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  // With the cell zeroed, the 50.84 checked below can only come from the click on the CRYST1 line.
  memset(mapSlots[currentMapSlot].cell, 0, sizeof mapSlots[currentMapSlot].cell);
  // The layer's own file: its CRYST1 line gives the cell.
  OpenLayerFileText();
  short slot = TextWindowSlot(FrontWindow());
  ASSERT_GE(slot, 0);
  int32_t cryst = LineStarting(slot, "CRYST1");
  ASSERT_GE(cryst, 0);
  ResetHeadlessDialogs();
  ClickLine(slot, cryst);
  ASSERT_EQ(mapSlots[currentMapSlot].cell[0], 50.84);
  // The operator line of a table.
  const char *op = "-X+1/2,-Y,Z+1/2";
  const std::string table = folder + "/ops.txt";
  FILE *f = fopen(table.c_str(), "wb");
  fprintf(f, "#SYMOP\n/19 P212121\n|   3 operators besides the identity\n%s\n", op);
  fclose(f);
  ASSERT_EQ(OpenTextWindow(table.c_str()), 0);
  slot = TextWindowSlot(FrontWindow());
  ResetHeadlessDialogs();
  ClickLine(slot, 3);
  ASSERT_EQ(lastLayerIndex, 1) << (shownMessages.empty() ? "" : shownMessages[0]);
  EXPECT_STREQ(layerTable[1].name, op);
  // The copy's atoms in the file frame.
  UpdateLayerMatrix(0);
  // The copy's atoms go through layer 0's inverse and shift, which puts them in the frame of the
  // PDB file the peer script reads.
  const Layer &ref = layerTable[0], &copy = layerTable[1];
  const std::string atoms = folder + "/copy.txt";
  f = fopen(atoms.c_str(), "w");
  for (int g = 0; g < copy.groupCount; g++) {
    const Group *G = copy.groups[g];
    for (int a = 0; a < G->atomCount; a++) {
      Point3D p = GroupAtoms(G)[a];
      if (IsMissing(p)) continue;
      Point3D q = ToFrame(p, &ref.orientationInverse, ref.orientationShift);
      char name[5];
      // Leading blanks are skipped and at most four characters kept, so " CA " is written as "CA"
      // and the columns stay separated by single spaces.
      sscanf(copy.atomRecords[g][a].atomName, "%4s", name);
      fprintf(f, "%c %s %s %.6f %.6f %.6f\n", G->chain, G->number, name, q.x, q.y, q.z);
    }
  }
  fclose(f);
  std::string out;
  ASSERT_EQ(RunCommand("/usr/bin/python3 " CELVANE_SOURCE_DIR "/tests/shell/symmetry_copy_peer.py '" + pdb + "' '" +
                           op + "' '" + atoms + "'",
                       &out),
            0)
      << out;
  std::istringstream in(out);
  int compared = 0;
  // Output that doesn't start with a number leaves compared at 0 and rms at 1e9, so both checks
  // fail.
  double rms = 1e9;
  in >> compared >> rms;
  // A small deviation over a handful of matched atoms is not enough to pass.
  EXPECT_GT(compared, 600);
  EXPECT_LT(rms, 1e-3) << out;
}

}  // namespace
