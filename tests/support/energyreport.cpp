/*
 * Watches the running program from outside: the report file on disk gives the text, the X display
 * gives the window. The line WaitForTotalsLine returns is the input that TotalOf and BondsOf
 * parse.
 */
#include "support/energyreport.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/layer_state.h"

std::string WaitForTotalsLine(const std::string &path, int seconds) {
  for (int i = 0; i < seconds * 4; i++) {
    std::string text = ReadWholeFile(path);
    size_t k = text.find("KJ/mol");
    // A totals line without its newline may still be half written, so it counts as absent until
    // the next read, 250 ms later.
    if (k != std::string::npos && text.find('\n', k) != std::string::npos)
      return text.substr(k, text.find('\n', k) - k);
    usleep(250000);
  }
  return "";
}

double TotalOf(const std::string &line) {
  size_t k = line.find("E=");
  if (k == std::string::npos) return NAN;
  char *end;
  double v = strtod(line.c_str() + k + 2, &end);
  // strtod leaves end at its starting point when it finds no number, which tells that case from a
  // true 0.
  return end == line.c_str() + k + 2 ? NAN : v;
}

double BondsOf(const std::string &line) {
  if (line.compare(0, 6, "KJ/mol") != 0) return NAN;
  char *end;
  double v = strtod(line.c_str() + 6, &end);
  return end == line.c_str() + 6 ? NAN : v;
}

bool CloseReportWindow(const std::string &path) {
  if (FindWindowNamed(path).empty()) return false;
  ChooseMenuItem(kFileMenu, 11);
  const std::string name = path.substr(path.rfind('/') + 1);
  for (int i = 0; i < 100; i++) {
    if (Shell("xdotool search --onlyvisible --name '" + name + "$'").empty()) return true;
    usleep(200000);
  }
  return false;
}
