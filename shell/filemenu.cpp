// The Apple and File menus: About, the help pages, opening files, closing the
// front window, Close All, the save orientation, Quit, the recent files and
// the Discard sub-menu.
#include <cstdio>
#include <cstdlib>

#include "Desk.h"
#include "Menus.h"
#include "OSUtils.h"
#include "Windows.h"
#include "building/aligncolumns.h"
#include "display/splash.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "building/alignoutput.h"
#include "prefs/recentfiles.h"
#include "shell/recentfile.h"
#include "shell/launch.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "shell/pickstate.h"
#include "shell/startup.h"
#include "surfaces/surface.h"
#include "windows/choosers.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/alignwindow.h"
#include "windows/layersinfos.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

void HandleAppleMenu(short item) {
  switch (item) {
    case 1:
      // About first writes the chains of the first layer out (FASTA, PDB and
      // the .ncf counts); it leaves the amino acids selected.
      if (lastLayerIndex >= 0 && layerTable[0].groups) {
        ExportChains(0);
        redrawFlags |= 0x2f;
      }
      if (currentEvent.modifiers & optionKey)
        ShowMessage("Celvane grew out of Bramlet, an earlier molecular viewer; our thanks to its authors.", false);
      else
        ShowSplash();
      break;
    case 2: ShowMessage("in development", false); break;
    case 3: OpenHelpPage("manual.htm"); break;
    case 4: OpenHelpPage("mainpage.htm"); break;
    case 5: OpenHelpPage("user.htm"); break;
    case 6: CheckY2KCompliance(); break;
    default:
      if (item >= 7) {
        Str255 name;
        GetMenuItemText(GetMenuHandle(kAppleMenu), item, name);
        OpenDeskAcc(name);
      }
  }
}

void RebuildRecentFilesMenu() {
  if (!recentFilesMenu) recentFilesMenu = GetMenuHandle(kFileMenu);
  RetitleRecentFileItems();
}

void QuitProgram() {
  if (!ConfirmDiscardLayers(0, lastLayerIndex)) return;
  if (stereoOn && stereoMode >= 1 && stereoMode <= 3) LeaveHardwareStereo();
  // CloseAllLayers records which layer windows were open.
  CloseAllLayers();
  DisposeWindowRef(&toolbarSlot);
  quitRequested = 1;
}

// The tool window stands for the 3D view: File > Close with it in front, and
// Delete over the view or a layer window, close the current layer, or every
// layer when all is set or only one is loaded.
void CloseCurrentLayer(bool all) {
  const bool every = all || lastLayerIndex == 0;
  if (every ? !ConfirmDiscardLayers(0, lastLayerIndex) : !ConfirmDiscardLayers(controlLayer, controlLayer)) return;
  if (all) {
    CloseAllLayers();
    toolMode = 0;
  } else if (lastLayerIndex == 0) {
    CloseAllLayers();
  } else if (lastLayerIndex > 0 && controlLayer >= 0 && controlLayer <= lastLayerIndex) {
    // RemoveLayer moves the later layers down and mends every stored index.
    RemoveLayer(controlLayer);
    controlLayer = -1;
    // The panel's layer may be gone or moved down: the next idle step makes
    // layer 0 current.
    controlPanelLayer = 0;
  } else {
    return;
  }
  if (!all) {
    CompressAlignmentGaps();
    SetAlignScrollRange();
    ResizeAlignWindow();
    ResizeLayersInfos();
  }
  // The tools that were open on the layer have ended with it: the tool
  // window shows none lit and the message line (a rotamer or torsion line)
  // goes.
  messageLine[0] = 0;
  redrawFlags |= 0x804 | kRedrawToolWindow;
}

static void CloseFrontWindow(uint16_t mods) {
  WindowPtr front = FrontWindow();
  if (front && front == toolbarSlot.window) {
    CloseCurrentLayer(mods & (shiftKey | optionKey));
  } else if (front) {
    WindowSlot *slots[] = {&ramaWindowSlot, &alignWindowSlot, &controlPanelSlot,
                           &layersInfoSlot, &edmInfoSlot,     &cavitiesSlot};
    for (WindowSlot *s : slots)
      if (s->window == front) DisposeWindowRef(s);
    for (short t = 0; t < kTextWindowCount; t++)
      if (textWindows[t].window == front) CloseTextWindow(t);
  }
  // A second Close in a hurry must not take the next window or layer too.
  unsigned long ignored;
  Delay(90, &ignored);
}

static void OpenTextFile() {
  long size = 0;
  if (ChooseFileToOpen(true, 9, &size) != 0) return;
  if (textWindowCount >= kTextWindowCount) {
    ShowMessage("No more text windows can be opened. Close one first.", false);
    return;
  }
  textWindowCount++;
  if (OpenTextWindow((unsigned short)textWindowCount) != 0) textWindowCount--;
}

void HandleFileMenu(short item) {
  const uint16_t mods = FileMenuModifiers();
  switch (item) {
    case 1:
      if (mods & shiftKey)
        ShowMessage("In Development", false);
      else
        LoadStructureFiles(kLoadStructure, true, true);
      break;
    case 2:
    case 3: ShowMessage("In Development", false); break;
    case 4: OpenTextFile(); break;
    case 5: ImportDialog(); break;
    case 11: CloseFrontWindow(mods); break;
    case 12:
      if (!ConfirmDiscardLayers(0, lastLayerIndex)) break;
      CloseAllLayers();
      toolMode = 0;
      break;
    case 15:
      saveInOriginalOrientation = !saveInOriginalOrientation;
      if (!saveInOriginalOrientation)
        ShowMessage("Warning: PDB files or Projects will now be saved with their new spatial position. Electron "
                    "Density maps have a fixed referential and will no longer match these files.",
                    false);
      break;
    case 19: QuitProgram(); break;
    default:
      if (item >= kFirstRecentFileItem && item < kFirstRecentFileItem + kRecentFilesShown)
        OpenRecentFile(short(item - kFirstRecentFileItem), true);
  }
  AdjustMenus();
}

void HandleDiscardMenu(short item) {
  switch (item) {
    case 1:
      if (controlLayer >= 0 && controlLayer <= lastLayerIndex) DiscardSurface(controlLayer);
      redrawFlags |= 0x1;
      break;
    case 2:
    case 3:
      RemoveMapSlot(short(currentMapSlot));
      messageLine[0] = 0;
      redrawFlags |= 0x800;
      break;
  }
}
