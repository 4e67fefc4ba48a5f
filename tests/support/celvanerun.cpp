// The real program run as a child under the test's X display.
#include "support/celvanerun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "Menus.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/run_command.h"
#include "toolbox/menus/menus_internal.h"

ProgramRun StartCelvane(const std::string &userFolder, const std::vector<std::string> &args,
                        const std::string &workFolder) {
  ProgramRun run;
  run.pid = fork();
  if (run.pid == 0) {
    if (userFolder.empty()) unsetenv("QORTA_USRSTUFF");
    else setenv("QORTA_USRSTUFF", userFolder.c_str(), 1);
    setenv("QORTA_BASE", CELVANE_SOURCE_DIR, 1);
    if (!workFolder.empty() && chdir(workFolder.c_str()) != 0) _exit(126);
    std::string program = std::string(CELVANE_BINARY_DIR) + "/celvane";
    std::vector<char *> argv = {program.data()};
    std::vector<std::string> copies = args;
    for (std::string &a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return run;
}

int WaitForExit(ProgramRun &run, int seconds) {
  for (int i = 0; i < seconds * 10; i++) {
    int status = 0;
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(100000);
  }
  kill(run.pid, SIGKILL);
  waitpid(run.pid, nullptr, 0);
  return -1;
}

std::string Shell(const std::string &command) {
  std::string out;
  RunCommand(command, &out);
  return out;
}

std::string FindWindowNamed(const std::string &name) {
  std::string out = Shell("timeout 20 xdotool search --sync --onlyvisible --name '^" + name + "$' | head -1");
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void DismissSplash() {
  std::istringstream ids(Shell("timeout 20 xdotool search --sync --onlyvisible --name "
                               "'^Celvane accellerated with OpenGL$'"));
  for (std::string id; std::getline(ids, id);) {
    std::string geometry = Shell("xdotool getwindowgeometry " + id);
    if (geometry.find("516x278") == std::string::npos) continue;
    Shell("xdotool windowraise " + id + " sleep 0.3 mousemove --window " + id + " 100 100 sleep 0.3 click 1");
    sleep(1);
    return;
  }
}

void ChooseMenuItem(short menuId, short item) {
  UseProgramDialogs();
  InitMenus();
  ClearMenuBar();
  BuildMenuBar();
  Rect title;
  if (!tbmenu::MenuTitleRect(menuId, &title)) return;
  Rect menu = tbmenu::PullDownRect(ProgramMenu(menuId), title);
  const int titleH = (title.left + title.right) / 2, titleV = (title.top + title.bottom) / 2;
  const int itemH = menu.left + 30, itemV = menu.top + (item - 1) * tbmenu::kItemHeight + tbmenu::kItemHeight / 2;
  std::string steps = "xdotool mousemove " + std::to_string(titleH) + " " + std::to_string(titleV) +
                      " sleep 0.3 mousedown 1 sleep 0.5 mousemove " + std::to_string(itemH) + " " +
                      std::to_string(titleV + 20) + " sleep 0.3 mousemove " + std::to_string(itemH) + " " +
                      std::to_string(itemV) + " sleep 0.5 mouseup 1";
  Shell(steps);
}
