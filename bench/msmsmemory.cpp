// Peak memory of reading an MSMS surface: a vertex and a face file of the
// size asked for (about 440 MB together by default, the size of a surface
// that once took 1.35 GB) are written to a private temporary folder, a
// small protein is loaded, and the pair is read onto it.
//
//   bench_msmsmemory [VERTICES]   (default 3,000,000; twice as many triangles)
//
// The figure that matters is the growth of the peak resident memory during
// the read beside the size of the arrays the surface needs.
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/layers.h"
#include "model/records.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "surfaces/surfaceimport.h"

namespace {

long PeakMB() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// MSMS's own line layout: six coordinates, then a face and an atom number.
bool WriteSurface(const std::string &base, long vertices, long *bytes) {
  FILE *v = fopen((base + ".vert").c_str(), "w");
  FILE *f = fopen((base + ".face").c_str(), "w");
  if (!v || !f) return false;
  fprintf(v, "# MSMS solvent excluded surface vertices for bench\n#vertex #sphere density probe_r\n");
  fprintf(v, "%7ld %7d %6.2f %6.2f\n", vertices, 1231, 1.0, 1.5);
  for (long i = 0; i < vertices; i++)
    fprintf(v, "%9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7d %7ld %2d\n", (i % 100) * 0.3, (i / 100 % 100) * 0.3,
            (i / 10000) * 0.3, 0.577, 0.577, 0.577, 0, i % 1231 + 1, 2);
  const long triangles = 2 * vertices;
  fprintf(f, "# MSMS solvent excluded surface faces for bench\n#faces  #sphere density probe_r\n");
  fprintf(f, "%7ld %7d %6.2f %6.2f\n", triangles, 1231, 1.0, 1.5);
  for (long t = 0; t < triangles; t++)
    fprintf(f, "%6ld %6ld %6ld %2d %6ld\n", t % vertices + 1, (t + 1) % vertices + 1, (t + 2) % vertices + 1, 1,
            t % 1231 + 1);
  *bytes = ftell(v) + ftell(f);
  return fclose(v) == 0 && fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  const long vertices = argc > 1 ? atol(argv[1]) : 3000000;
  char folder[] = "/tmp/bench-msms-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string base = std::string(folder) + "/surface";
  long bytes = 0;
  if (!WriteSurface(base, vertices, &bytes)) return 1;
  ResetForLoading();
  snprintf(userFolder, sizeof userFolder, "%s", folder);
  LoadAllModelsQuietly((std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb").c_str());
  const long before = PeakMB();
  const short result = ReadMsmsSurface(0, (base + ".face").c_str());
  const long after = PeakMB();
  const double arrays = (double(vertices) * sizeof(SurfaceVertex) + 2.0 * vertices * sizeof(SurfaceTriangle)) / 1048576;
  printf("files %.0f MB, %ld vertices, %ld triangles: read %s; peak memory %ld MB before, %ld MB after (+%ld MB; "
         "the arrays need %.0f MB)\n",
         bytes / 1048576.0, vertices, 2 * vertices, result == 0 ? "done" : "refused", before, after, after - before,
         arrays);
  unlink((base + ".vert").c_str());
  unlink((base + ".face").c_str());
  rmdir(folder);
  return result;
}
