// Headless stand-in for the save chooser.
#include "windows/choosers.h"
#include <cstring>

std::vector<std::string> saveChooserScript;

short ChooseFileToSave(const char *, const char *, char *path) {
  if (saveChooserScript.empty()) return 1;
  std::string answer = saveChooserScript.front();
  saveChooserScript.erase(saveChooserScript.begin());
  if (answer.empty() || answer.size() >= 1024) return 1;
  std::strcpy(path, answer.c_str());
  return 0;
}
