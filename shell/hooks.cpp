// The shell's answers to the hooks of the 3D window and the map readers.
#include "shell/hooks.h"
#include "Dialogs.h"
#include "Menus.h"
#include "building/threadmodel.h"
#include "display/colouring.h"
#include "display/glwindow.h"
#include "display/splash.h"
#include "display/viewinput.h"
#include "display/windowslot.h"
#include "model/session.h"
#include "shell/drag.h"
#include "shell/eventloop.h"
#include "shell/idle.h"
#include "shell/keys.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "shell/commands/textclicks.h"
#include "surfaces/mapread.h"
#include "surfaces/surface.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/energydialogs.h"
#include "windows/mapdialog.h"
#include "windows/textwindows.h"
#include "windows/toolwindow.h"
#include "windows/windowplaces.h"
#include "windows/windowslots.h"

namespace {

// The drag in force before a press chose one for its button; the release
// gives it back.
DragHandler savedDragHandler;

void ViewPress(short button, short x, short y, bool shift, bool control, bool alt) {
  savedDragHandler = dragHandler;
  // Under a dialog, an alert or a chooser the view may turn, but a pick, a
  // torsion turn or a move of the selection would edit under it.
  if (ModalDialogRunning() && (pickStage != kNoPick || torsionToolActive || moveSelectionOnly)) {
    dragHandler = nullptr;
    return;
  }
  if (pickStage != kNoPick) {
    HandlePickClick(1, x, y, shift, control, alt);
    return;
  }
  // With the torsion tool open, a held digit key turns a torsion until the
  // release; the motion steps meanwhile move nothing else.
  if (torsionToolActive) {
    dragHandler = nullptr;
    if (DragTorsionFromView() == 0) return;
    dragHandler = savedDragHandler;
  }
  if (button == 1 && shift)
    dragHandler = DragSlab;
  else if (button == 2)
    dragHandler = DragTranslate;
  else if (button == 3)
    dragHandler = DragZoom;
  else
    dragHandler = DragRotate;
  if (dragHandler) dragHandler(1, 0, 0, control && !alt, alt && !control, control && alt);
}

void ViewDrag(short phase, short dx, short dy, bool control, bool alt) {
  if (dragHandler) dragHandler(phase, dx, dy, control && !alt, alt && !control, control && alt);
}

void ViewRelease() {
  if (savedDragHandler) dragHandler = savedDragHandler;
}

void ViewResetDrag() { dragHandler = DragRotate; }

// The key's modifiers stand in the current event while its command runs,
// and the event's own come back after it.
void ViewKey(char c, uint16_t modifiers) {
  const UInt16 eventModifiers = currentEvent.modifiers;
  currentEvent.modifiers = modifiers;
  if (modifiers & kGLCommandKey) {
    AdjustMenus();
    DoMenuCommand(int32_t(MenuKey(static_cast<unsigned char>(c))));
  } else {
    DoKeyDown(reinterpret_cast<WindowPtr>(1), c, (modifiers & kGLShiftKey) != 0, (modifiers & kGLControlKey) != 0,
              false);
  }
  currentEvent.modifiers = eventModifiers;
}

void CloseCavitiesWindow() { DisposeWindowRef(&cavitiesSlot); }

void ColourModelByThreading(short layer) { ColorByThreadingEnergy(layer, layer, false); }

// A list that opens applies its first line, as a click on it would.
void ApplyFirstListLine(short slot) { TextWindowClick(slot, 0, 0); }

// The windows behind the splash following the window manager's moves,
// fitted to new frames and drawn as the event loop would, and shown at
// once: the splash reads no events for them.  The
// 3D view's redraw waits for the splash to go (its drawing context is the
// splash's meanwhile).
void DrawWindowsBehindSplash() {
  FollowWindowManagerMoves();
  FitWindowsToNewFrames();
  DrawWindowsNow(false);
}

}  // namespace

void InstallShellHooks() {
  viewInput.press = ViewPress;
  viewInput.drag = ViewDrag;
  viewInput.release = ViewRelease;
  viewInput.resetDrag = ViewResetDrag;
  viewInput.key = ViewKey;
  mapParamsHook = EditMapParams;
  surfaceDiscardedHook = CloseCavitiesWindow;
  controlPanelShell.centreOnAtom = CenterOnAtom;
  controlPanelShell.scrollAlignWindowTo = ScrollAlignWindowTo;
  colourByThreadingHook = ColourModelByThreading;
  askForceFieldTerms = EditForceFieldTerms;
  drawPromptArea = DrawPromptArea;
  loopListOpened = ApplyFirstListLine;
  controlPanelContentShown = ControlPanelContent;
  drawBehindSplash = DrawWindowsBehindSplash;
}
