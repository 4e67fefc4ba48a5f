// celvane-probe measure on 1ubq against gemmi's distance, angle and dihedral
// for a table of atom sets (bonded and far apart, backbone and side chain,
// first and last residue).
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

std::string Probe() { return std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe"; }

// The number of atoms in a set decides what is measured: two give a distance, three an angle, four
// a torsion. A new set needs two to four atoms, since the test indexes its kind names by that
// count.
const char *const kSets[] = {
    "A:1:N,A:1:CA",            "A:1:CA,A:76:CA",          "A:6:NZ,A:48:NZ",        "A:7:OG1,A:59:OH",
    "A:1:N,A:1:CA,A:1:C",      "A:30:CA,A:31:N,A:31:CA",  "A:11:CA,A:27:CA,A:48:CA",
    "A:59:CG,A:59:CZ,A:59:OH", "A:1:N,A:1:CA,A:1:C,A:2:N", "A:2:C,A:3:N,A:3:CA,A:3:C",
    "A:48:N,A:48:CA,A:48:CB,A:48:CG", "A:6:CA,A:27:CA,A:48:CA,A:63:CA", "A:72:CD,A:72:NE,A:72:CZ,A:72:NH1",
};

// The value the probe prints for one set, and the kind it names.
double ProbeValue(const std::string &set, std::string *kind) {
  std::string command = Probe() + " measure " + FixturePath("1ubq.pdb");
  std::stringstream atoms(set);
  // The probe takes each atom as its own argument, so "A:1:N,A:1:CA" becomes " A:1:N A:1:CA".
  for (std::string a; std::getline(atoms, a, ',');) command += " " + a;
  std::string out;
  EXPECT_EQ(0, RunCommand(command + " 2>/dev/null", &out)) << out;
  std::stringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Lines without a tab are passed over; the first one with a tab holds the kind before it and
    // the number after it.
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    *kind = line.substr(0, tab);
    return std::atof(line.c_str() + tab + 1);
  }
  ADD_FAILURE() << "no value for " << set << ": " << out;
  // NAN fails the caller's tolerance check as well, because no comparison with it is true.
  return NAN;
}

TEST(MeasurePeer, DistancesAnglesAndTorsionsAgreeWithGemmi) {
  std::string command = "/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/shell/measure_peer.py " +
                        FixturePath("1ubq.pdb");
  // Here a set stays one argument, commas included; the script's numbers are read back in this
  // same order.
  for (const char *s : kSets) command += std::string(" ") + s;
  std::string out;
  ASSERT_EQ(0, RunCommand(command, &out)) << out;
  std::stringstream peer(out);
  const char *kinds[] = {"", "", "distance", "angle", "torsion"};
  for (const char *s : kSets) {
    double want;
    ASSERT_TRUE(peer >> want) << out;
    std::string kind;
    double got = ProbeValue(s, &kind);
    int atoms = 1;
    // Atoms are the commas plus one: "A:1:N,A:1:CA,A:1:C" has two commas, so kinds[3], "angle", is
    // expected.
    for (const char *c = s; *c; c++) atoms += *c == ',';
    EXPECT_EQ(kinds[atoms], kind) << s;
    double gap = std::fabs(got - want);
    if (atoms == 4) gap = std::fmin(gap, 360 - gap);  // 180 and -180 are one torsion
    EXPECT_LT(gap, 1e-4) << s << ": probe " << got << ", gemmi " << want;
  }
}

TEST(MeasurePeer, AnUnknownAtomIsRefused) {
  std::string out;
  // The first atom exists, so the refusal must come from the second; stderr is merged in so the
  // message is found on either stream.
  EXPECT_NE(0, RunCommand(Probe() + " measure " + FixturePath("1ubq.pdb") + " A:1:N A:1:XX 2>&1", &out));
  EXPECT_NE(std::string::npos, out.find("no such atom")) << out;
}

}  // namespace
