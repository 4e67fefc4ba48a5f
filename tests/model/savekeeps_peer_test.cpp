// A save gives back the structure that was read: the file's header records,
// its atom names (whatever the force field did to them meanwhile) and the
// columns of the hydrogens it held.  Read back through gemmi.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"
#include "windows/messages.h"

namespace {

// For each file: its header records of the kinds named, then one line per
// atom of the first model (chain, residue number, residue name, atom name,
// occupancy, B; in name order: the writer puts OXT after the hydrogens).  The two dumps of the original and of the save are compared.
const char kDump[] = R"PY(
import sys, gemmi
st = gemmi.read_structure(sys.argv[1])
for key in ("HEADER", "TITLE", "COMPND", "SOURCE", "KEYWDS", "EXPDTA", "AUTHOR", "JRNL", "REMARK   2", "CRYST1", "SCALE1", "ORIGX1"):
    for line in open(sys.argv[1]):
        if line.startswith(key):
            print("H", line.rstrip()[:80])
print("CELL", st.cell.a, st.cell.b, st.cell.c, st.cell.alpha, st.cell.beta, st.cell.gamma)
for ch in st[0]:
    for r in ch:
        if r.is_water():
            continue
        for a in sorted(r, key=lambda a: a.name):
            print("A", ch.name, r.seqid.num, r.name, a.name, "%.2f %.2f" % (a.occ, a.b_iso))
)PY";

std::string Dump(const std::string &path, const std::string &folder) {
  std::string script = folder + "/dump.py";
  FILE *f = fopen(script.c_str(), "w");
  fputs(kDump, f);
  fclose(f);
  std::string out;
  EXPECT_EQ(0, RunCommand("/usr/bin/python3 " + script + " " + path, &out)) << out;
  return out;
}

// The first model of a file on its own, so that the dumps compare like with like.
std::string FirstModel(const std::string &path, const std::string &folder) {
  std::string copy = folder + "/first.pdb", text;
  FILE *in = fopen(path.c_str(), "r"), *out = fopen(copy.c_str(), "w");
  char line[256];
  while (fgets(line, sizeof line, in)) {
    if (strncmp(line, "ENDMDL", 6) == 0) break;
    if (strncmp(line, "MODEL", 5) != 0 && strncmp(line, "NUMMDL", 6) != 0) fputs(line, out);
  }
  fputs("END\n", out);
  fclose(in);
  fclose(out);
  return copy;
}

TEST(SaveKeeps, NmrEntryAfterComputeEnergyKeepsNamesHeaderAndHydrogenColumns) {
  std::string folder = ResetLayerState("savekeeps");
  std::string source = FixturePath("1d3z.pdb");
  ASSERT_GE(LoadForTest(FirstModel(source, folder)), 1);
  // Tools > Compute Energy, as the menu runs it.
  ComputeEnergy(0, 0, layerTable[0].groupCount, uint16_t(forceFieldTerms | kEnergyPrepare | kEnergyRestore));
  std::string saved = folder + "/saved.pdb";
  ResetHeadlessDialogs();
  ASSERT_EQ(0, SaveLayerToFile(0, saved.c_str(), true));
  std::string before = Dump(folder + "/first.pdb", folder), after = Dump(saved, folder);
  EXPECT_NE(std::string::npos, before.find("H HEADER    HYDROLASE"));
  EXPECT_NE(std::string::npos, before.find(" ILE CD1 "));
  EXPECT_EQ(before, after);
}

TEST(SaveKeeps, CrystalHeaderWithFrameRecordsInItsOrder) {
  std::string folder = ResetLayerState("savekeeps-crystal");
  ASSERT_GE(LoadForTest(FixturePath("1a0q.pdb")), 1);
  std::string saved = folder + "/saved.pdb";
  ResetHeadlessDialogs();
  ASSERT_EQ(0, SaveLayerToFile(0, saved.c_str(), true));
  std::string out;
  ASSERT_EQ(0, RunCommand("grep -n -E '^(HEADER|CRYST1|SCALE1|ATOM|REMARK    File generated)' " + saved +
                              " | cut -d: -f2 | cut -c1-6 | uniq",
                          &out));
  // Header first, the program's remark, CRYST1 and then the frame records, then atoms.
  EXPECT_EQ("HEADER\nREMARK\nCRYST1\nSCALE1\nATOM  \n", out);
  // Saving what was saved does not pile up the program's own records.
  std::string again = folder + "/again.pdb";
  ASSERT_GE(LoadForTest(saved), 1);
  ASSERT_EQ(0, SaveLayerToFile(1, again.c_str(), true));
  out.clear();
  ASSERT_EQ(0, RunCommand("grep -c -E '^(REMARK    File generated|COMPND    \\?|HEADER)' " + again, &out));
  EXPECT_EQ("2\n", out);
}

}  // namespace
