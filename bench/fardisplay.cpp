// The program on a display far away: a proxy in front of the X server hands
// the program each of the server's answers DELAY ms late (order kept), as a
// long link does, and counts the answers the program sat waiting for.  For
// each delay given (default 0, 50 and 300 ms) the bench starts the program
// on 1ubq through the proxy and prints, for the start to the splash, the
// click that dismisses it and a click on the File menu's title (which opens
// the menu; Esc closes it), the time until the program had done (its last
// exchange with the server) and the waits; then PyMOL (Debian's "pymol")
// started on 1ubq through a proxy of the same delay, the time until its
// window shows and its waits, and the ratio of the program's start to
// PyMOL's (at most 1 is the goal; PyMOL skipped, and said so, when the
// "pymol" command is not installed).  Run it under Xvfb with GLX, without a
// window manager or under one started beside it:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" bench_fardisplay [DELAY...]
//
// BENCH_PROGRAM names another build of the program to run (an older one,
// to compare).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/xproxy.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Output(const std::string &command) {
  std::string out;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// Whether a window whose name matches shows, its geometry matching `size`.
bool WindowShown(const std::string &name, const std::string &size) {
  return Output("for w in $(xdotool search --onlyvisible --name '" + name +
                "' 2>/dev/null); do xdotool getwindowgeometry $w; done | grep -c '" + size + "'")
             .find_first_not_of("0\n") != std::string::npos;
}

bool SplashShown() { return WindowShown("^Celvane accellerated with OpenGL$", "516x278"); }

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Waits until nothing has passed through the proxy for two seconds (at most
// 20 minutes); the time of the last exchange.
Clock::time_point Rested(const XProxy &proxy) {
  const Clock::time_point limit = Clock::now() + std::chrono::minutes(20);
  while (!proxy.QuietFor(2000) && Clock::now() < limit) usleep(100000);
  return Clock::now() - std::chrono::milliseconds(2000);
}

struct Row {
  const char *step;
  double seconds;
  long waits;
};

// PyMOL started on 1ubq through a proxy of `delay` ms: the seconds until its
// window shows and its waits meanwhile; seconds 0 when it did not start.
Row PyMOLStart(int delay) {
  Row row{"PyMOL: start to its window", 0, 0};
  if (Output("command -v pymol").empty()) {
    fprintf(stderr, "no pymol command: PyMOL's start skipped\n");
    return row;
  }
  XProxy proxy(delay);
  if (proxy.display.empty()) return row;
  const Clock::time_point start = Clock::now();
  const pid_t pymol = fork();
  if (pymol == 0) {
    // A group of its own: Debian's pymol is a shell script that runs python.
    setpgid(0, 0);
    setenv("DISPLAY", proxy.display.c_str(), 1);
    // Debian's pymol runs the first python3 on the path: Debian's own.
    const std::string path = std::string("/usr/bin:") + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    if (FILE *quiet = freopen("/dev/null", "w", stdout)) (void)quiet;
    if (FILE *quiet = freopen("/dev/null", "w", stderr)) (void)quiet;
    const std::string pdb = std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1ubq.pdb";
    execlp("pymol", "pymol", pdb.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  // Its window (no other is named PyMOL), whatever its size.
  while (!WindowShown("^PyMOL$", "Geometry") && Seconds(start, Clock::now()) < 1200) usleep(100000);
  row.seconds = Seconds(start, Clock::now());
  row.waits = proxy.Waits();
  kill(-pymol, SIGKILL);
  waitpid(pymol, nullptr, 0);
  return row;
}

void RunAt(int delay) {
  XProxy proxy(delay);
  if (proxy.display.empty()) {
    fprintf(stderr, "no proxy: DISPLAY must name a local X server\n");
    return;
  }
  char user[] = "/tmp/bench_fardisplay_XXXXXX";
  if (!mkdtemp(user)) return;
  Output(std::string("cp -R '") + CELVANE_SOURCE_DIR + "/usrstuff/.' '" + user + "/'");
  std::vector<Row> rows;
  const Clock::time_point start = Clock::now();
  const pid_t program = fork();
  if (program == 0) {
    setenv("DISPLAY", proxy.display.c_str(), 1);
    setenv("QORTA_USRSTUFF", user, 1);
    setenv("QORTA_BASE", CELVANE_SOURCE_DIR, 1);
    const char *other = getenv("BENCH_PROGRAM");
    const std::string binary = other && *other ? other : std::string(CELVANE_BINARY_DIR) + "/celvane";
    const std::string pdb = std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1ubq.pdb";
    execl(binary.c_str(), binary.c_str(), pdb.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  while (!SplashShown() && Seconds(start, Clock::now()) < 1200) usleep(100000);
  rows.push_back({"start to the splash", Seconds(start, Clock::now()), proxy.Waits()});
  long waits = proxy.Waits();
  Clock::time_point at = Clock::now();
  // Off every window, then the pointer on the menu bar (right of its
  // titles), where the program knows it without asking.
  Output("xdotool mousemove 1270 1015 click 1; sleep 0.2; xdotool mousemove 1000 8");
  rows.push_back({"click dismissing the splash", Seconds(at, Rested(proxy)), proxy.Waits() - waits});
  waits = proxy.Waits();
  at = Clock::now();
  Output("xdotool mousemove 60 8 click 1");
  rows.push_back({"click on the File title", Seconds(at, Rested(proxy)), proxy.Waits() - waits});
  waits = proxy.Waits();
  at = Clock::now();
  Output("xdotool key Escape");
  rows.push_back({"Esc closing the menu", Seconds(at, Rested(proxy)), proxy.Waits() - waits});
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  Output(std::string("rm -rf '") + user + "'");
  const Row pymol = PyMOLStart(delay);
  if (pymol.seconds > 0) rows.push_back(pymol);
  for (const Row &r : rows) printf("| %d | %s | %.2f | %ld |\n", delay, r.step, r.seconds, r.waits);
  if (pymol.seconds > 0)
    printf("| %d | start, ours over PyMOL's (goal: at most 1) | %.2f | |\n", delay, rows[0].seconds / pymol.seconds);
  fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<int> delays;
  for (int i = 1; i < argc; i++) delays.push_back(atoi(argv[i]));
  if (delays.empty()) delays = {0, 50, 300};
  printf("| delay ms | step | s | waits |\n|---|---|---|---|\n");
  for (int delay : delays) RunAt(delay);
  return 0;
}
