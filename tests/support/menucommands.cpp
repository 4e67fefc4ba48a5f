/*
 * Resets the program to a known state, then sends menu choices through its own dispatcher, with
 * modifiers and dialog answers set beforehand.
 */
#include "support/menucommands.h"

#include <unistd.h>
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/session.h"
#include "shell/menubar.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "windows/messages.h"

std::string StartMenuSession(const std::string &tag) {
  UseProgramDialogs();
  std::string folder = ResetLayerState(tag);
  HeadlessReset();
  ResetHeadlessDialogs();
  return folder;
}

short ChooseMenuCommand(short menu, short item, uint16_t modifiers) {
  currentEvent.modifiers = modifiers;
  // The menu goes in the high 16 bits and the item in the low: menu 3, item 6 gives 0x00030006.
  // The uint16_t casts keep a negative item's sign bits out of the menu half.
  return DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

void ComputeEnergyFromMenu(short layer) {
  constexpr short kComputeEnergyItem = 6;
  controlLayer = layer;
  HeadlessAnswerDialog(1);
  ChooseMenuCommand(kToolsMenu, kComputeEnergyItem);
}

KeepWorkingFolder::KeepWorkingFolder() {
  // An empty folder_ marks a failed getcwd, and the destructor then changes nothing.
  if (!getcwd(folder_, sizeof folder_)) folder_[0] = 0;
}

KeepWorkingFolder::~KeepWorkingFolder() {
  if (folder_[0] && chdir(folder_) != 0) folder_[0] = 0;
}
