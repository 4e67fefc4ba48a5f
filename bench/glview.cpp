// Median frame time of the 3D view's full redraw while the molecule turns by
// 3 degrees a frame, for 1ubq, 1tii and about 100,000 atoms of tiled copies
// of 1tii, drawn as lines, sticks, space-filling spheres and solid ribbons,
// beside PyMOL drawing the same files (lines, sticks, spheres, cartoon) under
// the same X server and Mesa in the same run.  Run it under Xvfb with GLX:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" bench_glview [FOLDER]
//
// FOLDER holds 1ubq.pdb and 1tii.pdb (tests/fixtures by default).  PyMOL is
// skipped (and said so) when the "pymol" command is not installed.
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include "Windows.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/splash.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "support/tiling.h"
#include "windows/windowslots.h"

namespace {

constexpr short kWidth = 1024, kHeight = 768;
// Frames per measurement: at most kMostFrames, fewer once kMostSeconds have passed.
constexpr int kMostFrames = 40, kLeastFrames = 3;
constexpr double kMostSeconds = 20;

enum DrawStyle { kLines, kSticks, kSpheres, kRibbons };
const char *const styleNames[] = {"lines", "sticks", "spheres", "ribbons"};
const char *const pymolNames[] = {"lines", "sticks", "spheres", "cartoon"};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Every group shown in the style asked for.
void ShowAs(DrawStyle style) {
  render3D = style == kLines ? 0 : 1;
  if (ribbonSettings) ribbonSettings->solidRibbon = 1;
  for (short l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    for (int i = 0; i < L.groupCount; i++) {
      uint32_t &f = L.groups[i]->flags;
      f &= ~uint32_t(kGroupVdwDots | kGroupRibbon);
      f |= kGroupShown | kGroupSideChainShown;
      if (style == kSpheres) f |= kGroupVdwDots;
      if (style == kRibbons) f = (f & ~uint32_t(kGroupShown | kGroupSideChainShown)) | kGroupRibbon;
    }
    if (style == kRibbons) {
      DetectSecondaryStructure(l);
      L.flags |= kLayerHasRibbon;
    } else {
      L.flags &= ~uint32_t(kLayerHasRibbon);
    }
  }
}

// Median seconds of one frame, 0 when the file could not be drawn.
double OurFrameTime(const std::string &path, DrawStyle style) {
  CloseGLWindow();
  CloseLoadedLayers();
  WindowSlot tools = toolbarSlot;  // the defaults forget the window slots
  InitSessionState();
  InitDefaults();
  toolbarSlot = tools;
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
  if (LoadAllModelsQuietly(path.c_str()) < 1) return 0;
  linkToolAndGraphicWindow = 0;
  OpenGLWindow(kWidth, kHeight);
  if (!GLWindowOpen()) return 0;
  CenterAndFitVisible();
  ShowAs(style);
  RedrawGL();
  // BENCH_PICTURE=FOLDER keeps the first frame of each row as a TGA there.
  if (const char *folder = getenv("BENCH_PICTURE")) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    DumpScreenTGA((std::string(folder) + "/" + name + "-" + styleNames[style] + ".tga").c_str());
  }
  std::vector<double> times;
  auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < kMostFrames; i++) {
    auto start = std::chrono::steady_clock::now();
    SetRotationAndRotate(0, 3, 0, false);
    RedrawGL();
    glFinish();
    auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double>(end - start).count());
    if (i + 1 >= kLeastFrames && std::chrono::duration<double>(end - begin).count() > kMostSeconds) break;
  }
  return Median(times);
}

// PyMOL in its own window, turning and redrawing frame by frame.  PyMOL's
// refresh returns once the frame is handed to Mesa, before it is drawn, so
// each frame ends with glFinish in PyMOL's context, as ours ends with the
// swap and glFinish.
double PyMOLFrameTime(const std::string &path, DrawStyle style) {
  std::string script = "/tmp/celvane_bench_pymol.py", result = "/tmp/celvane_bench_pymol.txt";
  FILE *f = fopen(script.c_str(), "w");
  if (!f) return 0;
  fprintf(f,
          "import time\nfrom pymol import cmd\nfrom OpenGL.GL import glFinish\ncmd.load('%s')\ncmd.hide('everything')\ncmd.show('%s')\n"
          "cmd.viewport(%d, %d)\ncmd.orient()\ncmd.refresh()\ntimes = []\nbegin = time.time()\n"
          "for i in range(%d):\n    t = time.time()\n    cmd.turn('y', 3)\n    cmd.refresh()\n    cmd._call_with_opengl_context(glFinish)\n"
          "    times.append(time.time() - t)\n"
          "    if i + 1 >= %d and time.time() - begin > %g: break\n"
          "times.sort()\nopen('%s', 'w').write(str(times[len(times) // 2]))\ncmd.quit()\n",
          path.c_str(), pymolNames[style], kWidth, kHeight, kMostFrames, kLeastFrames, kMostSeconds,
          result.c_str());
  fclose(f);
  unlink(result.c_str());
  pid_t pid = fork();
  if (pid == 0) {
    // Debian's pymol runs the first python3 on the path: Debian's own.
    std::string path = std::string("/usr/bin:") + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    execlp("pymol", "pymol", "-q", script.c_str(), (char *)nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = 0;
  if (FILE *r = fopen(result.c_str(), "r")) {
    if (fscanf(r, "%lf", &seconds) != 1) seconds = 0;
    fclose(r);
  }
  unlink(script.c_str());
  unlink(result.c_str());
  return seconds;
}

}  // namespace

int main(int argc, char **argv) {
  std::string folder = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  static const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize}};
  if (!StartToolboxOnX("bench_glview", files, 2)) {
    fprintf(stderr, "bench_glview needs an X display with GLX (run it under xvfb-run)\n");
    return 1;
  }
  Rect r = {40, 20, 140, 420};
  toolbarSlot.window = NewCWindow(nullptr, &r, reinterpret_cast<ConstStr255Param>("\x05Tools"), true,
                                  noGrowDocProc, WindowPtr(-1), false, 0);
  std::string tiled = TileStructure(folder + "/1tii.pdb", "/tmp/celvane_bench_tiled.pdb", 100000);
  // BENCH_NO_PYMOL=1 leaves PyMOL out (for profiling).
  bool pymol = !getenv("BENCH_NO_PYMOL") && system("command -v pymol >/dev/null 2>&1") == 0;
  // BENCH_STYLES=sticks,spheres measures only those styles.
  const char *only = getenv("BENCH_STYLES");
  printf("%dx%d, median of up to %d frames turning 3 degrees each\n", kWidth, kHeight, kMostFrames);
  printf("%-24s %-8s %12s %12s %8s\n", "file", "style", "Celvane ms", "PyMOL ms", "ratio");
  // BENCH_SIZES=1tii,tiled measures only those structures.
  const char *sizes = getenv("BENCH_SIZES");
  for (const std::string &f : {folder + "/1ubq.pdb", folder + "/1tii.pdb", tiled})
    for (DrawStyle s : {kLines, kSticks, kSpheres, kRibbons}) {
      if (only && !strstr(only, styleNames[s])) continue;
      if (sizes && !strstr(sizes, f == tiled ? "tiled" : f.substr(f.size() - 8, 4).c_str())) continue;
      double ours = OurFrameTime(f, s);
      double theirs = pymol ? PyMOLFrameTime(f, s) : 0;
      std::string name = f.substr(f.find_last_of('/') + 1);
      char ratio[16] = "-";
      if (theirs > 0) snprintf(ratio, sizeof ratio, "%.2f", ours / theirs);
      printf("%-24s %-8s %12.1f %12s %8s\n", name.c_str(), styleNames[s], ours * 1000,
             pymol ? std::to_string(theirs * 1000).substr(0, 7).c_str() : "(none)", ratio);
      fflush(stdout);
    }
  CloseGLWindow();
  unlink("/tmp/celvane_bench_tiled.pdb");
  return 0;
}
