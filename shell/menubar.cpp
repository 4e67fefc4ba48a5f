// Building the menu bar and the enabling, disabling and marking of its items.
#include "shell/menubar.h"

#include <initializer_list>


#include "PortingKit.h"
#include "Resources.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "prefs/recentfiles.h"
#include "shell/eventloop.h"
#include "shell/menus.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

EventRecord currentEvent;

// Rows pair a menu resource with its menu ID and say whether it is a sub-menu. The order of the
// rows marked false is the order of the titles along the bar, because BuildMenuBar appends each
// one at the end.
const MenuBarEntry menuBarTable[kMenuCount] = {
    {128, kAppleMenu, false},        {129, kFileMenu, false},         {139, kOpenSurfaceMenu, true},
    {140, kOpenPotentialMenu, true}, {11, kOpenEdmMenu, true},        {150, kDiscardMenu, true},
    {141, kSaveMenu, true},          {13, kRemoteJobMenu, true},      {130, kEditMenu, false},
    {135, kSelectMenu, false},       {41, kGroupKindMenu, true},      {144, kPropertyMenu, true},
    {143, kSSMenu, true},            {137, kBuildMenu, false},        {131, kToolsMenu, false},
    {54, kFixSidechainsMenu, true},  {142, kSetPhiPsiMenu, true},     {132, kDisplayMenu, false},
    {51, kLabelKindMenu, true},      {52, kViewMenu, true},           {136, kColorMenu, false},
    {133, kPrefsMenu, false},        {134, kModellingMenu, false},    {145, kWindowMenu, false},
};
// Parallel to menuBarTable: entry i belongs to row i. An entry stays null until BuildMenuBar runs,
// and afterwards if its menu resource could not be loaded.
MenuHandle menuHandles[kMenuCount];

// Searches the table by menu ID, not resource ID. Null means either an ID that is not in the table
// or a menu that did not load, so callers must be ready for it.
MenuHandle ProgramMenu(short menuID) {
  for (int i = 0; i < kMenuCount; i++)
    if (menuBarTable[i].menuID == menuID) return menuHandles[i];
  return nullptr;
}

void BuildMenuBar() {
  for (int i = 0; i < kMenuCount; i++) {
    const MenuBarEntry &e = menuBarTable[i];
    menuHandles[i] = GetMenu(e.resourceID);
    // A menu that fails to load is skipped and the rest of the bar is still built; its null handle
    // makes Enable and Check pass over it later.
    if (!menuHandles[i]) continue;
    if (e.menuID == kAppleMenu) AppendResMenu(menuHandles[i], 'DRVR');
    // hierMenu puts the menu in the list of sub-menus without a title in the bar; 0 appends it
    // after the last title.
    InsertMenu(menuHandles[i], e.hierarchical ? hierMenu : 0);
  }
  // Item 28 is a plain command: the renderer sub-menu it once opened is gone.
  if (MenuHandle prefs = ProgramMenu(kPrefsMenu)) {
    SetMenuItemText(prefs, 28, PSTR("Set Line Rendering Thickness..."));
    SetItemSubmenu(prefs, 28, 0);
  }
  recentFilesMenu = ProgramMenu(kFileMenu);
}

// Walks the groups of every layer and stops at the first one flagged. With no layers
// lastLayerIndex is -1, so the loop never runs and the answer is false.
bool AnySideChainRebuilt() {
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++)
      if (layerTable[l].groups[g]->flags & kGroupRebuiltSideChain) return true;
  return false;
}

namespace {

// Item 0 stands for the whole menu: disabling it dims the title and everything below, while the
// items keep their own states for when it is enabled again.
void Enable(MenuHandle m, short item, bool on) {
  if (!m) return;
  if (on) EnableItem(m, item);
  else DisableItem(m, item);
}

void Check(MenuHandle m, short item, bool on) {
  if (m) CheckItem(m, item, on);
}

}  // namespace

// Works out item states afresh from the program's current state, so it keeps no record of what
// changed and can be called after any change.
void AdjustMenus() {
  // While events are blocked the bar is redrawn with the item states left as they were.
  if (eventsBlocked) {
    DrawMenuBar();
    return;
  }
  // An index, not a count: L >= 0 means at least one layer, L >= 1 at least two, and L <= 30 at
  // most 31.
  const short L = lastLayerIndex;
  // Only the first layer is asked, so groups in later layers alone do not make this true.
  const bool G = L >= 0 && layerTable[0].groupCount > 0;
  const bool W = graphicWindowSlot.window != nullptr;
  const bool A = alignWindowSlot.window != nullptr;
  const bool M = mapSlots[0].values != nullptr;
  // The range check comes before the indexing; without a valid control layer cur is null and the
  // cur... values below become false or 0.
  const Layer *cur = controlLayer >= 0 && controlLayer <= L ? &layerTable[controlLayer] : nullptr;
  const bool curSurface = cur && cur->surfaceVertices;
  const bool curHBonds = cur && cur->hbondCount;
  const bool curHydrogens = cur && cur->hydrogenCount;
  const bool curLabels = cur && cur->labelCount;
  const uint32_t curFlags = cur ? cur->flags : 0;
  bool textOpen = false;
  for (const WindowSlot &t : textWindows) textOpen |= t.window != nullptr;
  int mapsUsed = 0;
  for (const MapSlot &s : mapSlots) mapsUsed += s.values != nullptr;

  MenuHandle m = ProgramMenu(kFileMenu);
  Enable(m, 11, L >= 0 || textOpen);
  Enable(m, 12, L >= 1);
  Enable(m, 1, L <= 30);
  Enable(m, 5, L <= 30);
  Enable(m, 15, W && G);
  Check(m, 15, saveInOriginalOrientation);
  Enable(m, 16, L >= 0);
  Enable(m, 17, L >= 0);
  Enable(m, 13, (W && M) || curSurface);

  m = ProgramMenu(kDiscardMenu);
  Enable(m, 1, W && curSurface);
  Enable(m, 2, W && M);
  Enable(m, 3, W && M);

  // Opening a map needs a free slot as well as the graphic window and a layer; the three open
  // menus below share this condition.
  const bool canOpenMap = mapsUsed < kMapSlotCount && W && L >= 0;
  for (short i = 1; i <= 3; i++) Enable(ProgramMenu(kOpenEdmMenu), i, canOpenMap);
  for (short i = 1; i <= 3; i++) Enable(ProgramMenu(kOpenSurfaceMenu), i, canOpenMap);
  for (short i = 1; i <= 2; i++) Enable(ProgramMenu(kOpenPotentialMenu), i, canOpenMap);

  m = ProgramMenu(kSaveMenu);
  for (short i : {1, 3, 4, 9, 13, 14}) Enable(m, i, W && G);
  Enable(m, 2, W && G && L > 0);
  Enable(m, 6, W && L >= 0 && curSurface);
  Enable(m, 7, W && mapsUsed > 0);
  Enable(m, 10, A && G);
  Enable(m, 11, ramaWindowSlot.window && G);
  Enable(m, 15, false);

  for (short i = 1; i <= 3; i++) Enable(ProgramMenu(kRemoteJobMenu), i, W && G);

  m = ProgramMenu(kEditMenu);
  Enable(m, 1, undoKind != 0);
  Enable(m, 2, redoKind != 0);
  for (short i = 4; i <= 7; i++) Enable(m, i, false);
  Enable(m, 8, A && L > 0);
  Enable(m, 9, A && L > 0);
  Enable(m, 10, L >= 0);
  Enable(m, 11, L >= 0 && findSequenceText[0] != 0);
  Enable(m, 13, L >= 1 && L <= 30);
  for (short i : {14, 15, 17, 18, 19, 21}) Enable(m, i, L >= 0);
  Enable(m, 22, L >= 1);

  m = ProgramMenu(kSelectMenu);
  Enable(m, 0, L >= 0);
  for (short i : {2, 11, 13, 17, 20}) Enable(m, i, G);
  Enable(m, 4, G && L > 0);
  Enable(m, 19, G && L > 0);
  Enable(m, 12, AnySideChainRebuilt());
  for (short i : {14, 15, 21}) Enable(m, i, A && L > 0);

  for (short i = 1; i <= 4; i++) Enable(ProgramMenu(kPropertyMenu), i, G);

  m = ProgramMenu(kBuildMenu);
  Enable(m, 0, L >= 0);
  Enable(m, 3, M);
  Enable(m, 13, L >= 0);
  Enable(m, 17, curHBonds);
  Enable(m, 18, curHydrogens);
  Enable(m, 19, curHydrogens);

  m = ProgramMenu(kToolsMenu);
  Enable(m, 0, L >= 0);
  for (short i : {10, 11, 12, 13, 15, 16}) Enable(m, i, L >= 1);
  Enable(m, 14, A && L > 0);
  Check(m, 26, moveCTermPart);

  m = ProgramMenu(kWindowMenu);
  Enable(m, 0, L >= 0);
  Enable(m, 7, M);
  Enable(m, 8, cur && cur->surfaceTriangles);
  Check(m, 10, linkToolAndGraphicWindow);
  Enable(m, 12, textWindows[0].window != nullptr);

  m = ProgramMenu(kDisplayMenu);
  Enable(m, 0, L >= 0);
  Check(m, 2, slabOn);
  Check(m, 3, stereoOn);
  Check(m, 5, showAxis);
  Check(m, 20, ditherImage);
  const struct {
    short item;
    uint32_t flag;
  } flagItems[] = {{7, kLayerCATrace},       {8, kLayerShowOxygens},  {9, kLayerSideChainOnly},
                   {10, kLayerVdwDots},      {11, kLayerShowForces},  {13, kLayerShowHydrogens},
                   {14, kLayerShowHBonds},   {15, kLayerShowHBondDist}};
  // The marks follow the control layer's flags; without such a layer curFlags is 0 and they are
  // all cleared.
  for (const auto &f : flagItems) Check(m, f.item, (curFlags & f.flag) != 0);
  Enable(m, 13, curHydrogens);
  for (short i = 14; i <= 17; i++) Enable(m, i, curHBonds);

  m = ProgramMenu(kLabelKindMenu);
  for (short i = 1; i <= 5; i++) Check(m, i, labelKind == i);
  Enable(m, 7, curLabels);

  m = ProgramMenu(kViewMenu);
  // Items count from 1 and views from 0, so view 0 marks item 1 and view 5 marks item 6.
  for (short i = 1; i <= 6; i++) Check(m, i, currentStandardView == i - 1);

  m = ProgramMenu(kColorMenu);
  Enable(m, 0, L >= 0);
  // Without layers the whole menu is already dimmed, so these two items simply keep their last
  // state.
  if (L >= 0) {
    Enable(m, 5, L >= 1);
    Enable(m, 14, L >= 1);
  }
  // The current target's item is the one dimmed. The last two are crossed: target 5 dims item 24
  // and target 4 dims item 25.
  const short targetOfItem[] = {1, 2, 3, 5, 4};  // items 21 to 25
  for (short i = 0; i < 5; i++) Enable(m, short(21 + i), colourTarget != targetOfItem[i]);

  m = ProgramMenu(kModellingMenu);
  // Without a settings record both options read as off.
  const bool threadAuto = modelServiceSettings && modelServiceSettings->updateThreading;
  const bool threadColour = modelServiceSettings && modelServiceSettings->colourByThreading;
  Enable(m, 13, L >= 1);  // a template and the raw sequence
  Enable(m, 2, L >= 1 && A);
  for (short i : {3, 7, 9, 10, 12}) Enable(m, i, A && L > 0);
  Enable(m, 5, A && showIgnoredAsStar);
  Enable(m, 6, A && showIgnoredAsStar);
  Check(m, 7, showIgnoredAsStar);
  Enable(m, 14, L >= 1);
  Enable(m, 21, L >= 1);
  Enable(m, 16, L >= 1);
  Check(m, 16, threadAuto);
  // The manual command is offered only while automatic updating is off.
  Enable(m, 17, L >= 1 && !threadAuto);
  Enable(m, 18, L >= 1);
  Check(m, 18, threadColour);
  Enable(m, 20, L >= 0);

  // A change to item 0 shows in a menu's title only once the bar is redrawn, so this comes last.
  DrawMenuBar();
}
