// Tools > Calculate RMS Deviation against Biopython's SVDSuperimposer (the
// symmetric side-chain atoms paired the better way), and a symmetry copy
// against gemmi's operator applied in fractional coordinates.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include "Events.h"
#include "HeadlessTest.h"
#include "building/fitrms.h"
#include "model/frames.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/commands/textclicks.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"

namespace {

std::string Script() { return std::string(CELVANE_SOURCE_DIR) + "/tests/shell/comparetools_peer.py"; }

// Starts at -1, which no RMS can be, so a command that never reports its result fails the
// comparison.
double shownRMS = -1;
int shownAtoms = 0;
void NoteRMS(int atoms, double rms) {
  shownAtoms = atoms;
  shownRMS = rms;
}

// Sets or clears the flag on every group, so an earlier selection doesn't matter. The limit 'Y'
// keeps the one-letter residue codes up to Tyr and leaves out higher codes such as 127, used for
// water.
void SelectAminoAcids(short l) {
  for (int g = 0; g < layerTable[l].groupCount; g++) {
    Group *grp = layerTable[l].groups[g];
    grp->flags &= ~uint32_t(kGroupSelected);
    if (grp->code <= 'Y') grp->flags |= kGroupSelected;
  }
}

TEST(CompareToolsPeer, RMSDeviationEqualsSVDSuperimposerWithSymmetricSwaps) {
  std::string folder = ResetLayerState("rmspeer");
  UseProgramDialogs();
  const std::string original = FixturePath("1ubq.pdb"), moved = folder + "/moved.pdb";
  std::string out;
  // The script writes the moved file, so it has to run before that file is loaded as the second
  // layer.
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + Script() + " perturb " + original + " " + moved + " 7", &out)) << out;
  ASSERT_EQ(1, LoadForTest(original));
  ASSERT_EQ(1, LoadForTest(moved));
  referenceLayer = 0;
  controlLayer = 1;
  SelectAminoAcids(0);
  SelectAminoAcids(1);
  // The hook is a global function pointer. It is put back straight after the command, before any
  // ASSERT can leave the test early with NoteRMS still installed.
  void (*saved)(int, double) = selectionRMSShown;
  selectionRMSShown = NoteRMS;
  // Both answers are queued before the command, whose dialog takes them in order: first the atom
  // set, then OK.
  HeadlessAnswerDialog(9);  // all atoms
  HeadlessAnswerDialog(1);
  HandleToolsMenu(15);
  selectionRMSShown = saved;
  out.clear();
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + Script() + " rms " + original + " " + moved, &out)) << out;
  std::istringstream in(out);
  int atoms = 0;
  double rms = 0;
  ASSERT_TRUE(in >> atoms >> rms) << out;
  EXPECT_EQ(atoms, shownAtoms);
  EXPECT_NEAR(rms, shownRMS, 1e-4);
  EXPECT_GT(rms, 0.4) << "the noise is there";
  EXPECT_LT(rms, 0.6) << "and the exchanged names did not count";
  CloseAllLayers();
}

TEST(CompareToolsPeer, SymmetryCopyEqualsGemmiOperatorInFractionalCoordinates) {
  std::string folder = ResetLayerState("sympeer");
  UseProgramDialogs();
  const std::string path = FixturePath("1ubq.pdb");
  ASSERT_EQ(1, LoadForTest(path));
  referenceLayer = controlLayer = 0;
  const double cell[6] = {50.840, 42.770, 28.950, 90, 90, 90};  // the CRYST1 line of 1ubq
  // ApplySymmetryLine needs the cell in the current map slot, so it is filled in before the loop.
  for (int i = 0; i < 6; i++) mapSlots[currentMapSlot].cell[i] = cell[i];
  // In this right-angled cell the first operator takes x to 25.42 - x, y to -y and z to z +
  // 14.475, in angstroms.
  const char *ops[] = {"-x+1/2,-y,z+1/2", "x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2"};
  for (const char *op : ops) {
    const short before = lastLayerIndex;
    ASSERT_EQ(0, ApplySymmetryLine(op, 0, 0, false));
    ASSERT_EQ(before + 1, lastLayerIndex) << op;
    const short copy = lastLayerIndex;
    EXPECT_STREQ(op, layerTable[copy].name);
    // Compared in the file frame of the original layer.
    ResetOrientation(0, true);
    const std::string dump = folder + "/copy.txt";
    FILE *f = fopen(dump.c_str(), "w");
    ASSERT_TRUE(f);
    const Layer &L = layerTable[copy];
    for (int g = 0; g < L.groupCount; g++) {
      const Group *grp = L.groups[g];
      if (grp->code > 'Y') continue;
      for (int a = 0; a < grp->atomCount; a++) {
        Point3D p = GroupAtoms(grp)[a];
        // Atom names are padded, as in " CA ", and the dump's fields are separated by blanks, so
        // the padding is dropped to give "CA".
        std::string name;
        for (const char *c = L.atomRecords[g][a].atomName; *c; c++)
          if (*c != ' ') name += *c;
        if (!IsMissing(p)) fprintf(f, "%s %s %.6f %.6f %.6f\n", grp->number, name.c_str(), p.x, p.y, p.z);
      }
    }
    // Closing flushes the buffered text, which the script must find complete.
    fclose(f);
    std::string out;
    ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + Script() + " symop " + path + " '" + op + "' " + dump, &out)) << out;
    std::istringstream in(out);
    int atoms = 0;
    double rms = 1;
    ASSERT_TRUE(in >> atoms >> rms) << out;
    // A tiny RMS over a handful of matched atoms would prove little, so the count is checked too.
    EXPECT_GT(atoms, 600);
    EXPECT_LT(rms, 1e-3) << op;
  }
  CloseAllLayers();
}

}  // namespace
