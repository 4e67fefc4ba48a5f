// Superposition against numpy: the closed-form fit reaches the least-squares
// optimum of a Kabsch fit on random rotations, the middle angle near +-90
// degrees included; and resetting a layer's orientation after random moves
// brings every atom back to the place gemmi reads from the file.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "building/superpose.h"
#include "model/transform.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

std::string Script(const char *name) { return std::string(CELVANE_SOURCE_DIR) + "/tests/building/" + name; }

// Fits copies, because FitPointSets centres its arrays in place. Both sets then lie around their
// own centroid, so the rotation alone lays one on the other and cT is not needed for the sum.
double OurRms(const std::vector<Point3D> &target, const std::vector<Point3D> &moving) {
  std::vector<Point3D> t = target, m = moving;
  Point3D cT;
  FitAngles a = FitPointSets(t.data(), m.data(), unsigned(t.size()), -1, &cT, 0, false);
  double r[3][3];
  EulerMatrix(a.a1, a.a2, a.a3, r);
  double sum = 0;
  for (size_t k = 0; k < t.size(); k++) {
    const Point3D &p = m[k];  // centred moving point
    double x = r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z, y = r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
           z = r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z;
    sum += (x - t[k].x) * (x - t[k].x) + (y - t[k].y) * (y - t[k].y) + (z - t[k].z) * (z - t[k].z);
  }
  return std::sqrt(sum / t.size());
}

// All 500 cases go into one text file and the script runs once over it. The fit's own results wait
// in ours, indexed by case number, until the script's answers are read back.
TEST(SuperposePeer, AgreesWithKabschOnRandomRotations) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> angle(-M_PI, M_PI), pole(-4, 4), place(-25, 25);
  std::normal_distribution<double> noise(0, 0.4);
  std::string path = ScratchFolder("kabsch") + "/cases.txt";
  std::ofstream cases(path);
  std::vector<double> ours;
  for (int i = 0; i < 500; i++) {
    // Every third case puts the middle angle within 4 degrees of a pole: i = 3 gives +90, i = 6
    // gives -90. The others halve an angle from +-180 and so stay within +-90.
    double a2 = i % 3 == 0 ? (i % 2 ? 1 : -1) * (M_PI / 2 + pole(rng) * M_PI / 180) : angle(rng) / 2;
    double r[3][3];
    EulerMatrix(angle(rng), a2, angle(rng), r);
    // From 3 to 42 points; the small sets are the hardest for a fit to determine.
    int n = 3 + i % 40;
    std::vector<Point3D> target, moving;
    Point3D shift{place(rng), place(rng), place(rng)};
    for (int k = 0; k < n; k++) {
      Point3D p{place(rng), place(rng), place(rng)};
      moving.push_back(p);
      // The target is the moving point rotated and shifted, plus noise of 0.4 per axis. The noise
      // keeps the best RMS above zero, so the two fits are compared on a real residual.
      target.push_back({r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + shift.x + noise(rng),
                        r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + shift.y + noise(rng),
                        r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + shift.z + noise(rng)});
    }
    // Seventeen significant digits bring a double back unchanged from text, so both sides fit the
    // same points.
    cases.precision(17);
    cases << "case " << n << "\n";
    for (int k = 0; k < n; k++)
      cases << target[k].x << " " << target[k].y << " " << target[k].z << " " << moving[k].x << " " << moving[k].y
            << " " << moving[k].z << "\n";
    ours.push_back(OurRms(target, moving));
  }
  // Closing flushes the file before the script opens it.
  cases.close();
  std::string out;
  ASSERT_EQ(RunCommand("/usr/bin/python3 " + Script("kabsch_peer.py") + " " + path, &out), 0) << out;
  std::istringstream in(out);
  int index, seen = 0;
  double rms;
  while (in >> index >> rms) {
    // Stops the test before a larger index could read past the end of ours.
    ASSERT_LT(index, 500);
    EXPECT_NEAR(ours[index], rms, 1e-6) << "case " << index;
    seen++;
  }
  // Without this count, a script that printed nothing or broke off early would pass.
  EXPECT_EQ(seen, 500);
}

// The parameter is the fixture's file name; each entry runs as a test of its own.
class ResetPeer : public testing::TestWithParam<const char *> {};

TEST_P(ResetPeer, ResetBringsEveryAtomBackToTheFile) {
  std::string probe = std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe";
  // The seed goes to the script as its last argument, so each entry is tried with three of them.
  for (const char *seed : {"1", "7", "123"}) {
    std::string out;
    int status = RunCommand("QORTA_USRSTUFF=" + ScratchFolder("reset-peer") + " /usr/bin/python3 " +
                                Script("reset_peer.py") + " " + probe + " " + FixturePath(GetParam()) + " " + seed,
                            &out);
    EXPECT_EQ(status, 0) << out;
    // An exit status of 0 is not enough: the output must also say that atoms were compared.
    EXPECT_NE(out.find("atoms compared"), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, ResetPeer, testing::Values("1ubq.pdb", "3al1.pdb", "1tii.pdb"));

}  // namespace
