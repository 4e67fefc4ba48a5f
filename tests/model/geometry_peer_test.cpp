// Torsions and bond angles of 1,000 random point sets against Biopython and gemmi.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "model/geometry.h"
#include "support/fixtures.h"

namespace {

// Runs the program with its arguments and waits; its exit status, or -1.
int RunProgram(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

double AngleGap(double a, double b) {
  double d = std::fabs(a - b);
  return std::fmin(d, 360 - d);  // 180 and -180 are one torsion
}

TEST(GeometryPeer, TorsionsAndAnglesAgreeWithBiopythonAndGemmi) {
  std::string dir = ScratchFolder("geometry_peer");
  std::string points = dir + "/points.txt", answers = dir + "/answers.txt";
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(-15, 15);
  std::vector<Point3D> sets;
  FILE *f = fopen(points.c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 1000; i++) {
    for (int k = 0; k < 4; k++) {
      Point3D p = {u(rng), u(rng), u(rng)};
      sets.push_back(p);
      fprintf(f, "%.17g %.17g %.17g ", p.x, p.y, p.z);
    }
    fputc('\n', f);
  }
  fclose(f);

  std::string script = std::string(CELVANE_SOURCE_DIR) + "/tests/model/geometry_peer.py";
  ASSERT_EQ(RunProgram({"/usr/bin/python3", script, points, answers}), 0);

  f = fopen(answers.c_str(), "r");
  ASSERT_NE(f, nullptr);
  int behind = 0;
  for (int i = 0; i < 1000; i++) {
    double bioT, bioA, gemT, gemA;
    ASSERT_EQ(fscanf(f, "%lf %lf %lf %lf", &bioT, &bioA, &gemT, &gemA), 4) << i;
    const Point3D *p = &sets[size_t(i) * 4];
    double t = DihedralAngle(p[0], p[1], p[2], p[3]);
    double a = BondAngle(p[0], p[1], p[2]);
    EXPECT_LT(AngleGap(t, bioT), 1e-6) << "set " << i;
    EXPECT_LT(AngleGap(t, gemT), 1e-6) << "set " << i;
    EXPECT_NEAR(a, bioA, 1e-6) << "set " << i;
    EXPECT_NEAR(a, gemA, 1e-6) << "set " << i;
    // Count the sets whose fourth point projects behind the second on the
    // central bond: the sign rule must hold for them too.
    double vx = p[2].x - p[1].x, vy = p[2].y - p[1].y, vz = p[2].z - p[1].z;
    if ((p[3].x - p[1].x) * vx + (p[3].y - p[1].y) * vy + (p[3].z - p[1].z) * vz < 0) behind++;
  }
  fclose(f);
  EXPECT_GT(behind, 100);
}

}  // namespace
