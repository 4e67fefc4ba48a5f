// Median frame time of the 3D view's full redraw while the molecule turns by
// 3 degrees a frame, for 1ubq, 1tii and about 136,000 atoms of tiled copies
// of 1tii (waters left out of every file), drawn as lines, sticks,
// space-filling spheres, solid ribbons and a solid molecular surface, beside
// PyMOL drawing the same files (lines, sticks, spheres, cartoon, surface)
// under the same X server and Mesa in the same run: both in a 1024 x 768
// view with the whole molecule in it, drawn the same size (the boxes of both
// first frames' drawn pixels are printed, and a row whose boxes differ by
// more than 5 % each way is refused), both frames finished and shown.  Run
// it under Xvfb with GLX:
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
#include "display/colours.h"
#include "display/glbatch.h"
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
#include "model/textutil.h"
#include "shell/commands/surface.h"
#include "surfaces/surface.h"
#include "resources/programresources.h"
#include "support/guistart.h"
#include "support/loading.h"
#include "support/tiling.h"
#include "windows/windowslots.h"

namespace {

constexpr short kWidth = 1024, kHeight = 768;
// This run's own folder for its files: runs side by side (other benches on
// a shared machine) must not write or remove each other's.
std::string scratch;
// Frames per measurement: at most kMostFrames, fewer once kMostSeconds have passed.
constexpr int kMostFrames = 40, kLeastFrames = 3;
constexpr double kMostSeconds = 10;

enum DrawStyle { kLines, kSticks, kSpheres, kRibbons, kSurface };
const char *const styleNames[] = {"lines", "sticks", "spheres", "ribbons", "surface"};
const char *const pymolNames[] = {"lines", "sticks", "spheres", "cartoon", "surface"};
// The program's surface quality whose triangle count is about PyMOL's at
// surface_quality 0 (see bench_surface).
constexpr uint16_t kSurfaceQuality = 2;

// A copy of source without its waters (the program leaves them out; PyMOL
// would draw them), written to out.
std::string WithoutWaters(const std::string &source, const std::string &out) {
  FILE *in = fopen(source.c_str(), "r"), *o = fopen(out.c_str(), "w");
  if (!in || !o) {
    if (in) fclose(in);
    if (o) fclose(o);
    return "";
  }
  char line[256];
  while (fgets(line, sizeof line, in)) {
    bool atom = strncmp(line, "ATOM", 4) == 0 || strncmp(line, "HETATM", 6) == 0;
    if (atom && strlen(line) > 20 && (strncmp(line + 17, "HOH", 3) == 0 || strncmp(line + 17, "WAT", 3) == 0)) continue;
    fputs(line, o);
  }
  fclose(in);
  fclose(o);
  return out;
}

// The machine's load averages (1, 5 and 15 minutes), for the run's record.
void PrintLoad(const char *when) {
  char line[128] = "";
  if (FILE *f = fopen("/proc/loadavg", "r")) {
    if (!fgets(line, sizeof line, f)) line[0] = 0;
    fclose(f);
  }
  double one = 0, five = 0, fifteen = 0;
  if (sscanf(line, "%lf %lf %lf", &one, &five, &fifteen) == 3)
    printf("load average at the %s: %.2f %.2f %.2f\n", when, one, five, fifteen);
}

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
      if (style == kSurface) f &= ~uint32_t(kGroupShown | kGroupSideChainShown);
    }
    if (style == kSurface) {
      surfaceQuality = kSurfaceQuality;
      surfaceDrawStyle = 2;
      surfaceTransparency = 0;
      controlLayer = l;
      L.flags |= kLayerVdwDots;
    } else {
      L.flags &= ~uint32_t(kLayerVdwDots);
    }
    if (style == kRibbons) {
      DetectSecondaryStructure(l);
      L.flags |= kLayerHasRibbon;
    } else {
      L.flags &= ~uint32_t(kLayerHasRibbon);
    }
  }
}

// The box round a frame's drawn pixels (those unlike the corner's, the
// background's colour), and the view's edges it touches (kLeft, kBottom,
// kRight, kTop): a molecule touching an edge is cut by it.
enum { kLeft = 1, kBottom = 2, kRight = 4, kTop = 8 };
struct DrawnBox {
  int width = 0, height = 0;
  int edges = kLeft | kBottom | kRight | kTop;
};

DrawnBox BoxOfPixels(const unsigned char *rgb, int width, int height) {
  DrawnBox box;
  int left = width, right = -1, bottom = height, top = -1;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const unsigned char *p = rgb + 3 * (size_t(y) * width + x);
      if (p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  if (right < 0) return box;
  box.width = right - left + 1;
  box.height = top - bottom + 1;
  box.edges = (left == 0 ? kLeft : 0) | (bottom == 0 ? kBottom : 0) | (right == width - 1 ? kRight : 0) |
              (top == height - 1 ? kTop : 0);
  return box;
}

DrawnBox ReadBackDrawnBox() {
  std::vector<unsigned char> rgb(size_t(kWidth) * kHeight * 3);
  bool drawn = RedrawGLUnswapped();
  GLboolean doubled = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(drawn && doubled ? GL_BACK : GL_FRONT);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  if (drawn) SwapGL();
  return BoxOfPixels(rgb.data(), kWidth, kHeight);
}

// Within kMostApart of each other each way: the same picture size.
constexpr double kMostApart = 0.05;
bool SameSize(const DrawnBox &a, const DrawnBox &b) {
  return a.width > 0 && a.height > 0 && std::abs(b.width - a.width) <= kMostApart * a.width &&
         std::abs(b.height - a.height) <= kMostApart * a.height;
}

long Atoms() {
  long atoms = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) atoms += layerTable[l].groups[g]->atomCount;
  return atoms;
}

// Median seconds of one frame, 0 when the file could not be drawn; the
// atoms loaded in *atoms, the first frame's drawn box in *box and the eye's
// distance from the centre in angstroms in *distance.
double OurFrameTime(const std::string &path, DrawStyle style, long *atoms, DrawnBox *box, double *distance) {
  CloseGLWindow();
  CloseLoadedLayers();
  WindowSlot tools = toolbarSlot;  // the defaults forget the window slots
  InitSessionState();
  InitDefaults();
  // The colour table start-up builds from the settings: without it every
  // colour by index (element colours of the surface, the ribbon's carbon
  // colour) is black.
  UpdateColorIndices();
  toolbarSlot = tools;
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
  if (LoadAllModelsQuietly(path.c_str()) < 1) return 0;
  *atoms = Atoms();
  // The surface is built and coloured by the Tools command.
  if (style == kSurface) {
    // The surface's scratch file goes to this run's folder.
    snprintf(userFolder, sizeof userFolder, "%s", scratch.c_str());
    surfaceQuality = kSurfaceQuality;
    controlLayer = 0;
    ComputeMolecularSurfaceCommand();
    if (!layerTable[0].surfaceVertices) return 0;
  }
  linkToolAndGraphicWindow = 0;
  OpenGLWindow(kWidth, kHeight);
  if (!GLWindowOpen()) return 0;
  CenterAndFitVisible();
  ShowAs(style);
  RedrawGL();
  // The box of the first frame's drawn pixels, read back from an unswapped
  // frame as pictures are, and the distance the eye sees it from: PyMOL's
  // camera is placed to draw its molecule as large.
  *box = ReadBackDrawnBox();
  // The fit leaves the perspective out: the nearest atoms of a large
  // molecule can reach past an edge.  Stepped back until the whole molecule
  // is in view, as the comparison asks of both sides.
  for (int step = 0; box->edges && step < 20; step++) {
    viewZoom *= 0.97;
    RedrawGL();
    *box = ReadBackDrawnBox();
  }
  *distance = eyeDistance / viewZoom;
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

// PyMOL in its own window, turning and redrawing frame by frame
// (bench/pymol_frames.py).  Its Qt widget is a 1024 x 768 window of its own
// (no panels, no text inside); its camera is placed, with the program's field
// of view, so that its molecule's drawn box is ours (the box of *box, whose
// size PyMOL's first frame gets back into it), the whole molecule in view and
// inside the clipping planes.  Each frame is drawn and swapped onto the screen
// by the widget's own redraw, then finished with glFinish in PyMOL's context,
// as ours ends with the swap and glFinish.  The atoms PyMOL holds go to
// *atoms; 0 when the view or the picture is not the size of ours (not the
// same work), with the reason in *refused.
double PyMOLFrameTime(const std::string &file, DrawStyle style, double distance, long *atoms, DrawnBox *box,
                      std::string *refused) {
  std::string result = scratch + "/pymol.txt";
  unlink(result.c_str());
  // -x no outside panels, -i no panels inside the view, -F no text in it;
  // the script's own arguments after "--".
  std::vector<std::string> words = {"pymol",
                                    "-q",
                                    "-x",
                                    "-i",
                                    "-F",
                                    "-W",
                                    std::to_string(kWidth),
                                    "-H",
                                    std::to_string(kHeight),
                                    CELVANE_SOURCE_DIR "/bench/pymol_frames.py",
                                    "--",
                                    file,
                                    pymolNames[style],
                                    std::to_string(kWidth),
                                    std::to_string(kHeight),
                                    std::to_string(box->width),
                                    std::to_string(box->height),
                                    std::to_string(distance),
                                    std::to_string(viewAngle),
                                    std::to_string(kMostFrames),
                                    std::to_string(kLeastFrames),
                                    std::to_string(kMostSeconds),
                                    result};
  // BENCH_PICTURE=FOLDER keeps PyMOL's first frame there too, as a PPM picture.
  if (const char *folder = getenv("BENCH_PICTURE"))
    words.push_back(std::string(folder) + "/" + file.substr(file.find_last_of('/') + 1) + "-" + styleNames[style] +
                    "-pymol.ppm");
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Debian's pymol runs the first python3 on the path: Debian's own.
    std::string path = std::string("/usr/bin:") + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    // The program has the C library keep freed memory for the next frame
    // (KeepFreedMemoryForFrames: Mesa's frame memory is not faulted in again
    // every frame); PyMOL's C library is told the same through the
    // environment, so that both sides draw under the same conditions.
    setenv("MALLOC_MMAP_THRESHOLD_", std::to_string(32 * 1024 * 1024).c_str(), 1);
    setenv("MALLOC_TRIM_THRESHOLD_", std::to_string(1 << 30).c_str(), 1);
    // PyMOL's own messages (partial occupancies and the like) stay out of the table.
    if (FILE *quiet = freopen("/dev/null", "w", stdout)) (void)quiet;
    execvp("pymol", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = 0;
  int width = 0, height = 0;
  DrawnBox ours = *box;
  *box = DrawnBox();
  if (FILE *r = fopen(result.c_str(), "r")) {
    if (fscanf(r, "%lf %ld %d %d %d %d %d", &seconds, atoms, &width, &height, &box->width, &box->height, &box->edges) !=
        7)
      seconds = 0;
    fclose(r);
  }
  unlink(result.c_str());
  if (seconds <= 0) {
    *refused = "PyMOL gave no time";
    return 0;
  }
  // A view or a picture of another size would not be the same work.
  char why[128] = "";
  if (width != kWidth || height != kHeight)
    snprintf(why, sizeof why, "PyMOL's view is %d x %d", width, height);
  else if (box->edges & ~ours.edges)
    snprintf(why, sizeof why, "PyMOL's molecule is cut by an edge of its view where ours is not");
  else if (!SameSize(ours, *box))
    snprintf(why, sizeof why, "PyMOL's molecule spans %d x %d pixels, ours %d x %d", box->width, box->height,
             ours.width, ours.height);
  if (why[0]) {
    *refused = why;
    return 0;
  }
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
  // Waters out of every file: the program leaves them out, PyMOL would draw them.
  char made[] = "/tmp/celvane-bench-glview-XXXXXX";
  if (!mkdtemp(made)) {
    fprintf(stderr, "bench_glview cannot make its folder in /tmp\n");
    return 1;
  }
  scratch = made;
  std::string ubq = WithoutWaters(folder + "/1ubq.pdb", scratch + "/1ubq.pdb");
  std::string tii = WithoutWaters(folder + "/1tii.pdb", scratch + "/1tii.pdb");
  std::string tiled = TileStructure(tii, scratch + "/tiled.pdb", 136000);
  // BENCH_NO_PYMOL=1 leaves PyMOL out (for profiling).
  bool pymol = !getenv("BENCH_NO_PYMOL") && system("command -v pymol >/dev/null 2>&1") == 0;
  // BENCH_ALL_SPHERES=1 hands the GL every sphere, hidden or not (for comparison).
  if (getenv("BENCH_ALL_SPHERES")) sphereChoiceAllowed = 0;
  // BENCH_STYLES=sticks,spheres measures only those styles.
  const char *only = getenv("BENCH_STYLES");
  PrintLoad("start");
  printf("%dx%d, median of up to %d frames turning 3 degrees each\n", kWidth, kHeight, kMostFrames);
  printf("%-12s %-8s %8s %8s %12s %12s %8s %10s %10s\n", "file", "style", "atoms", "(PyMOL)", "Celvane ms",
         "PyMOL ms", "ratio", "drawn px", "(PyMOL)");
  // BENCH_SIZES=1tii,tiled measures only those structures.
  const char *sizes = getenv("BENCH_SIZES");
  for (const std::string &f : {ubq, tii, tiled})
    for (DrawStyle s : {kLines, kSticks, kSpheres, kRibbons, kSurface}) {
      if (only && !strstr(only, styleNames[s])) continue;
      if (sizes && !strstr(sizes, f == tiled ? "tiled" : f.substr(f.size() - 8, 4).c_str())) continue;
      long atoms = 0, theirAtoms = 0;
      DrawnBox box, theirBox;
      double distance = 0;
      std::string refused;
      double ours = OurFrameTime(f, s, &atoms, &box, &distance);
      theirBox = box;
      double theirs = pymol ? PyMOLFrameTime(f, s, distance, &theirAtoms, &theirBox, &refused) : 0;
      std::string name = f == tiled ? "tiled 1tii" : f.substr(f.size() - 8, 4);
      char ratio[16] = "-", theirMs[16] = "(none)", drawn[24], theirDrawn[24] = "-";
      if (theirs > 0) snprintf(ratio, sizeof ratio, "%.2f", ours / theirs);
      if (pymol) snprintf(theirMs, sizeof theirMs, "%.1f", theirs * 1000);
      snprintf(drawn, sizeof drawn, "%dx%d", box.width, box.height);
      if (pymol && theirBox.width > 0) snprintf(theirDrawn, sizeof theirDrawn, "%dx%d", theirBox.width, theirBox.height);
      printf("%-12s %-8s %8ld %8ld %12.1f %12s %8s %10s %10s\n", name.c_str(), styleNames[s], atoms, theirAtoms,
             ours * 1000, theirMs, ratio, drawn, theirDrawn);
      if (!refused.empty() && pymol) printf("  row refused: %s\n", refused.c_str());
      // Our own fit takes no account of perspective: the nearer parts of a
      // deep structure reach past the view's edge.  PyMOL, seen from the
      // same place, is cut at the same edge.
      if (box.edges) printf("  cut by the view's%s%s%s%s edge\n", box.edges & kLeft ? " left" : "",
                            box.edges & kBottom ? " bottom" : "", box.edges & kRight ? " right" : "",
                            box.edges & kTop ? " top" : "");
      fflush(stdout);
    }
  CloseGLWindow();
  PrintLoad("end");
  for (const std::string &f : {ubq, tii, tiled}) unlink(f.c_str());
  rmdir(scratch.c_str());
  return 0;
}
