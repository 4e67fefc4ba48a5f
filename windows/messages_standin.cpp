// Headless stand-ins for the alert, progress and model-count dialogs.
#include "windows/messages.h"
#include "model/settings.h"
#include <cstdio>
#include <cstdlib>

// Replaces the dialogs with logged messages and scripted answers, which a caller sets after
// ResetHeadlessDialogs, as that clears them.
std::vector<std::string> shownMessages;
std::vector<ModelCountAnswer> modelCountScript;
int progressCancelAfter = -1;
int progressCalls = 0;
static size_t modelCountNext = 0;

void ResetHeadlessDialogs() {
  shownMessages.clear();
  modelCountScript.clear();
  modelCountNext = 0;
  progressCancelAfter = -1;
  progressCalls = 0;
}

// Logged before the exit; a fatal message ends the process with status 1.
short ShowMessage(const char *text, bool fatal) {
  shownMessages.push_back(std::string(text).substr(0, 255));
  if (fatal) std::exit(1);
  return 1;
}

void ShowMessageNumber(const char *text, long n, bool fatal) {
  std::string s = std::string(text).substr(0, 255) + "  (" + std::to_string(n) + ")";
  shownMessages.push_back(s);
  if (fatal) std::exit(1);
}

// With progressCancelAfter 2 the first two calls return 0 and later ones 1; a negative value never
// cancels.
short ShowProgress(short, double, double) {
  int call = progressCalls++;
  return progressCancelAfter >= 0 && call >= progressCancelAfter ? 1 : 0;
}

short AskModelCount() {
  if (modelCountNext >= modelCountScript.size()) return 1;  // keep the current count
  // A refused answer is used up too, but leaves nmrModelsToLoad alone.
  ModelCountAnswer a = modelCountScript[modelCountNext++];
  if (a.confirm) nmrModelsToLoad = (uint16_t)a.count;
  return a.confirm ? 1 : 0;
}
