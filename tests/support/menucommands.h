// Menu commands of the program chosen on the headless host, as a menu
// choice reaches them, for tests that drive a session through its menus.
#pragma once
#include <climits>
#include <cstdint>
#include <string>

// A fresh session for menu commands: the program's dialogs, the layer state
// reset (ResetLayerState with tag, whose user folder is returned) and the
// headless host with nothing queued.
std::string StartMenuSession(const std::string &tag);
// DoMenuCommand for item of menu, with the modifier keys given.
short ChooseMenuCommand(short menu, short item, uint16_t modifiers = 0);
// Tools > Compute Energy (Force Field) on layer (made the current layer),
// its dialog answered OK.
void ComputeEnergyFromMenu(short layer);

// The working folder when made, gone back to when destroyed: the choosers
// go into the folder of the file chosen, which may be a scratch folder the
// next test removes.
class KeepWorkingFolder {
 public:
  KeepWorkingFolder();
  ~KeepWorkingFolder();
  KeepWorkingFolder(const KeepWorkingFolder &) = delete;
  KeepWorkingFolder &operator=(const KeepWorkingFolder &) = delete;

 private:
  char folder_[PATH_MAX];
};
