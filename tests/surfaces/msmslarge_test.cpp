// Large MSMS surfaces: one beyond the stated limit is refused with a message
// before anything is allocated, and one within it is read straight into the
// final arrays (the peak memory of the read grows by little more than the
// arrays themselves, not by copies of the text).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include "model/layers.h"
#include "model/records.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "support/pdb_text.h"
#include "surfaces/surfaceimport.h"
#include "windows/messages.h"

namespace {

// A pair of MSMS files at base with the given counts in their headers and
// records lines of each (MSMS's own layout).
void WriteMsms(const std::string &base, long vertices, long triangles, long vertexLines, long triangleLines) {
  FILE *v = fopen((base + ".vert").c_str(), "w");
  FILE *f = fopen((base + ".face").c_str(), "w");
  ASSERT_TRUE(v && f);
  fprintf(v, "# MSMS solvent excluded surface vertices for test\n#vertex #sphere density probe_r\n");
  fprintf(v, "%7ld %7d %6.2f %6.2f\n", vertices, 2, 1.0, 1.5);
  for (long i = 0; i < vertexLines; i++)
    fprintf(v, "%9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7d %7ld %2d\n", (i % 100) * 0.3, (i / 100 % 100) * 0.3,
            (i / 10000) * 0.3, 0.577, 0.577, 0.577, 0, i % 2 + 1, 2);
  fprintf(f, "# MSMS solvent excluded surface faces for test\n#faces  #sphere density probe_r\n");
  fprintf(f, "%7ld %7d %6.2f %6.2f\n", triangles, 2, 1.0, 1.5);
  for (long t = 0; t < triangleLines; t++)
    fprintf(f, "%6ld %6ld %6ld %2d %6ld\n", t % vertexLines + 1, (t + 1) % vertexLines + 1, (t + 2) % vertexLines + 1,
            1, t % 2 + 1);
  fclose(v);
  fclose(f);
}

class MsmsLarge : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    folder = ScratchFolder("msmslarge");
    std::string pdb = PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 1, 1, 1) + PdbAtom(true, 2, " O1 ", "LIG", 'A', 2, 0, 0, 0);
    FILE *f = fopen((folder + "/m.pdb").c_str(), "w");
    fputs(pdb.c_str(), f);
    fclose(f);
    ASSERT_EQ(LoadAllModels((folder + "/m.pdb").c_str()), 1);
    shownMessages.clear();
  }
  void TearDown() override { CloseLoadedLayers(); }
  std::string folder;
};

TEST_F(MsmsLarge, CountsBeyondTheLimitAreRefusedWithAMessage) {
  const struct {
    long vertices, triangles;
    const char *message;
  } cases[] = {
      {10000001, 1, "This MSMS surface has 10000001 vertices, more than the 10000000 this program takes."},
      {3, 20000001, "This MSMS surface has 20000001 triangles, more than the 20000000 this program takes."},
  };
  for (const auto &c : cases) {
    WriteMsms(folder + "/big", c.vertices, c.triangles, 3, 1);
    shownMessages.clear();
    EXPECT_EQ(ReadMsmsSurface(0, (folder + "/big.face").c_str()), 1);
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
    EXPECT_EQ(layerTable[0].surfaceVertices, nullptr);
  }
}

// In a process of its own, so that the peak memory is that of this read alone.
TEST_F(MsmsLarge, AReadGrowsThePeakMemoryByLittleMoreThanTheArrays) {
  const long vertices = 400000, triangles = 2 * vertices;
  WriteMsms(folder + "/large", vertices, triangles, vertices, triangles);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    const long before = u.ru_maxrss;
    const short result = ReadMsmsSurface(0, (folder + "/large.face").c_str());
    getrusage(RUSAGE_SELF, &u);
    const std::string report = std::to_string(result) + " " + std::to_string((u.ru_maxrss - before) / 1024);
    if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  char buf[64] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  waitpid(child, nullptr, 0);
  ASSERT_GT(n, 0);
  int result = -1;
  long grownMB = -1;
  ASSERT_EQ(sscanf(buf, "%d %ld", &result, &grownMB), 2);
  EXPECT_EQ(result, 0);
  const long arraysMB = long((vertices * sizeof(SurfaceVertex) + triangles * sizeof(SurfaceTriangle)) >> 20);
  // About 24 MB of arrays from about 60 MB of text.
  EXPECT_LE(grownMB, arraysMB + 8) << "the arrays need " << arraysMB << " MB";
}

}  // namespace
