// twm on the test's display: a window manager that reparents and titles
// windows, as a user's desktop does.  Apart from windowwatch.cpp since Xlib
// and the Toolbox headers name the same types.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/windowmanager.h"
#include "support/windowwatch.h"

namespace {

bool WindowManagerOnDisplay() {
  Display *d = XOpenDisplay(nullptr);
  if (!d) return false;
  const bool running = WindowManagerRunning(d);
  XCloseDisplay(d);
  return running;
}

}  // namespace

pid_t StartTwm(const std::string &folder) {
  const std::string rc = folder + "/twmrc";
  FILE *f = fopen(rc.c_str(), "w");
  if (!f) return -1;
  // Windows go where their program asks, moved whole, the server never grabbed.
  fputs("NoGrabServer\nOpaqueMove\nUsePPosition \"on\"\nRandomPlacement\nButton1 = : title : f.move\n", f);
  fclose(f);
  pid_t wm = fork();
  if (wm < 0) return -1;
  if (wm == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);  // twm's font warnings
    execlp("twm", "twm", "-f", rc.c_str(), (char *)nullptr);
    _exit(127);
  }
  if (WaitUntil(WindowManagerOnDisplay, 20)) return wm;
  StopProcess(wm);
  return -1;
}

void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}
