// The menu ids of the menu bar, the handles kept for the menu dispatch, and
// the state the enabling rules read that no other part keeps.
#pragma once
#include <cstdint>
#include "Menus.h"

enum : short {
  kAppleMenu = 128, kFileMenu = 129, kOpenSurfaceMenu = 139, kOpenPotentialMenu = 140, kOpenEdmMenu = 11,
  kDiscardMenu = 150, kSaveMenu = 141, kRemoteJobMenu = 13, kEditMenu = 130, kSelectMenu = 135,
  kGroupKindMenu = 41, kPropertyMenu = 144, kSSMenu = 143, kBuildMenu = 137, kToolsMenu = 131,
  kFixSidechainsMenu = 54, kSetPhiPsiMenu = 142, kDisplayMenu = 138, kLabelKindMenu = 51,
  kViewMenu = 52, kColorMenu = 136, kPrefsMenu = 133, kModellingMenu = 134, kWindowMenu = 145
};
constexpr int kMenuCount = 24;

// One menu of the bar: its resource, its id and where it goes.
struct MenuBarEntry {
  short resourceID;
  short menuID;
  bool hierarchical;  // inserted as a sub-menu, not into the bar
};
extern const MenuBarEntry menuBarTable[kMenuCount];
// The handles BuildMenuBar loaded, in the order of menuBarTable.
extern MenuHandle menuHandles[kMenuCount];

// The handle kept for a menu id; null when the bar was not built.
MenuHandle ProgramMenu(short menuID);
// True when some group of some layer had its side chain rebuilt by the reader.
bool AnySideChainRebuilt();
