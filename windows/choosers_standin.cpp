// Headless stand-in for the save chooser.
#include "windows/choosers.h"
#include <cstdio>
#include "model/textutil.h"

// Answers the save chooser from a queue of paths, one used up per call; an empty queue, or an
// empty or overlong answer, counts as a cancel.
std::vector<std::string> chooserScript;

short ChooseFileToSave(short) {
  if (chooserScript.empty()) return 1;
  std::string answer = chooserScript.front();
  chooserScript.erase(chooserScript.begin());
  if (answer.empty() || answer.size() >= sizeof pathBuffer) return 1;
  std::snprintf(pathBuffer, sizeof pathBuffer, "%s", answer.c_str());
  return 0;
}
