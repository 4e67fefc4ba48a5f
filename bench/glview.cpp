// Frames per second of the 3D view's full redraw while the molecule turns,
// for 1tii and for about 100,000 atoms of tiled copies of it, as lines and as
// sticks, beside PyMOL drawing the same files under the same X server and
// Mesa in the same run.  Run it under Xvfb with GLX:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" bench_glview [FILE]
//
// PyMOL is skipped (and said so) when the "pymol" command is not installed.
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Windows.h"
#include "display/display_standin.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "support/tiling.h"
#include "windows/windowslots.h"

namespace {

constexpr int kFrames = 60;
constexpr short kWidth = 800, kHeight = 600;

double OurFramesPerSecond(const std::string &path, bool sticks) {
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
  render3D = sticks ? 1 : 0;
  RedrawGL();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; i++) {
    SetRotationAndRotate(0, 3, 0, false);
    RedrawGL();
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return kFrames / s;
}

// PyMOL in its own window, turning and redrawing the same number of frames.
double PyMOLFramesPerSecond(const std::string &path, bool sticks) {
  std::string script = "/tmp/celvane_bench_pymol.py", result = "/tmp/celvane_bench_pymol.txt";
  FILE *f = fopen(script.c_str(), "w");
  if (!f) return 0;
  fprintf(f,
          "import time\nfrom pymol import cmd\ncmd.load(%s)\ncmd.hide('everything')\ncmd.show('%s')\n"
          "cmd.viewport(%d, %d)\ncmd.refresh()\nt = time.time()\n"
          "for i in range(%d):\n    cmd.turn('y', 3)\n    cmd.refresh()\n"
          "cmd.sync()\nopen(%s, 'w').write(str(%d / (time.time() - t)))\ncmd.quit()\n",
          ("'" + path + "'").c_str(), sticks ? "sticks" : "lines", kWidth, kHeight, kFrames,
          ("'" + result + "'").c_str(), kFrames);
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
  double fps = 0;
  if (FILE *r = fopen(result.c_str(), "r")) {
    if (fscanf(r, "%lf", &fps) != 1) fps = 0;
    fclose(r);
  }
  unlink(script.c_str());
  unlink(result.c_str());
  return fps;
}

}  // namespace

int main(int argc, char **argv) {
  std::string source = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb";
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
  std::string tiled = TileStructure(source, "/tmp/celvane_bench_tiled.pdb", 100000);
  bool pymol = system("command -v pymol >/dev/null 2>&1") == 0;
  printf("%-28s %-7s %12s %12s\n", "file", "style", "Celvane fps", "PyMOL fps");
  for (const std::string &f : {source, tiled})
    for (bool sticks : {false, true}) {
      double ours = OurFramesPerSecond(f, sticks);
      double theirs = pymol ? PyMOLFramesPerSecond(f, sticks) : 0;
      std::string name = f.substr(f.find_last_of('/') + 1);
      printf("%-28s %-7s %12.1f %12s\n", name.c_str(), sticks ? "sticks" : "lines", ours,
             pymol ? std::to_string(theirs).substr(0, 6).c_str() : "(none)");
      fflush(stdout);
    }
  CloseGLWindow();
  unlink("/tmp/celvane_bench_tiled.pdb");
  return 0;
}
