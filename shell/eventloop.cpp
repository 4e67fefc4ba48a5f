#include "shell/eventloop.h"

#include <cstdio>
#include <initializer_list>

#include "AppleEvents.h"
#include "Controls.h"
#include "Desk.h"
#include "Events.h"
#include "Memory.h"
#include "Menus.h"
#include "OSUtils.h"
#include "Quickdraw.h"
#include "building/mutation.h"
#include "shell/tools/mutationtool.h"
#include "shell/tools/torsiontool.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/drag.h"
#include "shell/idle.h"
#include "shell/keys.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/startup.h"
#include "windows/choosers.h"
#include "windows/cavitieswindow.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "windows/layersinfos.h"
#include "windows/displayprefs.h"
#include "windows/messages.h"
#include "windows/toolwindow.h"
#include "shell/commands/ramaclick.h"
#include "shell/commands/textclicks.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/alignwindow.h"
#include "windows/windowslots.h"

uint8_t eventsBlocked = 0;

namespace {

// GrowWindow answers the height in the high word and the width in the low.
short GrowWidth(long size) { return short(size & 0xFFFF); }
short GrowHeight(long size) { return short((size >> 16) & 0xFFFF); }

// The file pathBuffer names in a new text window.
void OpenNewTextWindow() {
  textWindowCount++;
  if (OpenTextWindow(uint16_t(textWindowCount)) != 0) textWindowCount--;
}

// A help text of the data folder in a new text window.
void OpenHelpText(const char *name) {
  MakeDataPath("_stuff_", nullptr, name);
  OpenNewTextWindow();
}

}  // namespace

void RunEventLoop() {
  // Notes left by work that ended (a load) wait until the open-application
  // event has been served (the start-up's splash comes first) and the
  // windows have been drawn: one more pass for the 3D view's expose, no
  // redraw left waiting and no window waiting for its update (an alert
  // leaves the other windows' updates until it ends).
  int passesSinceOpened = 0;
  while (!quitRequested) {
    WaitNextEvent(everyEvent, &currentEvent, 10, nullptr);
    DoIdle();
    DispatchEvent();
    if (passesSinceOpened > 0 || currentEvent.what == kHighLevelEvent) passesSinceOpened++;
    EventRecord update;
    if (passesSinceOpened > 1 && redrawFlags == 0 && !EventAvail(updateMask, &update)) ShowWaitingMessages();
  }
}

void DoIdle() {
  // The Ramachandran plot names the residues under a pointer that moved, the
  // Align window follows the pointer; everywhere the arrow.
  static Point lastHover = {-1, -1};
  WindowPtr w = nullptr;
  FindWindow(currentEvent.where, &w);
  InitCursor();
  if (w && w == ramaWindowSlot.window) {
    GrafPtr before;
    GetPort(&before);
    SetPort(w);
    Point p;
    GetMouse(&p);
    SetPort(before);
    if (PtInRect(p, &w->portRect) && (p.h != lastHover.h || p.v != lastHover.v)) {
      FindRamaPoint(controlLayer, ramaPlotPoints);
      lastHover = p;
    }
  }
  AlignWindowIdle(w);
}

void DispatchEvent() {
  IdleTasks();
  EventRecord &e = currentEvent;
  switch (e.what) {
    case mouseDown:
      if (eventsBlocked) break;
      DoMouseDown();
      AdjustMenus();
      break;
    case keyDown:
    case autoKey: {
      if (eventsBlocked) break;
      char c = char(e.message & charCodeMask);
      if (e.modifiers & cmdKey) {
        AdjustMenus();
        DoMenuCommand(int32_t(MenuKey(c)));
      } else {
        WindowPtr w = nullptr;
        FindWindow(e.where, &w);
        DoKeyDown(w, c, e.modifiers & shiftKey, e.modifiers & controlKey, e.modifiers & optionKey);
      }
      AdjustMenus();
      break;
    }
    case updateEvt:
      DoUpdate(reinterpret_cast<WindowPtr>(e.message));
      AdjustMenus();
      break;
    case diskEvt:
      // No disks are mounted here: nothing to report.
      break;
    case activateEvt: {
      WindowPtr w = reinterpret_cast<WindowPtr>(e.message);
      if (w && GetWindowKind(w) >= 0) SetPort(w);
      AdjustMenus();
      break;
    }
    case osEvt: {
      if (((e.message & osEvtMessageMask) >> 24) != suspendResumeMessage) break;
      static int16_t suspendedToolMode = 0;
      if (e.message & resumeFlag) {
        toolMode = suspendedToolMode;
        // The screen may have changed while another program was in front.
        if (GDHandle device = GetMainDevice()) {
          screenWidth = int16_t((*device)->gdRect.right - (*device)->gdRect.left);
          screenHeight = int16_t((*device)->gdRect.bottom - (*device)->gdRect.top);
        }
      } else {
        suspendedToolMode = toolMode;
        toolMode = 0;
      }
      break;
    }
    case kHighLevelEvent:
      if (eventsBlocked) break;
      AEProcessAppleEvent(&e);
      break;
    default:
      break;
  }
}

void DoMouseDown() {
  WindowPtr w = nullptr;
  short part = FindWindow(currentEvent.where, &w);
  switch (part) {
    case inMenuBar:
      // A drag or a key in the 3D view changes what the menus offer outside
      // any event of the loop: the menus show the state of now.
      AdjustMenus();
      DoMenuCommand(int32_t(MenuSelect(currentEvent.where)));
      break;
    case inSysWindow:
      SystemClick(&currentEvent, w);
      break;
    case inContent:
      DoContentClick(w);
      break;
    case inDrag:
      DoDragWindow(w);
      break;
    case inGrow:
      DoGrowWindow(w);
      break;
    case inGoAway:
      if (!TrackGoAway(w, currentEvent.where)) break;
      if (GetWindowKind(w) < 0) {
        CloseDeskAcc(GetWindowKind(w));
      } else if (w == toolbarSlot.window) {
        // The tool window stays: its close box ends the work on every layer.
        if (!ConfirmDiscardLayers(0, lastLayerIndex)) break;
        CloseAllLayers();
        toolMode = 0;
      } else {
        for (WindowSlot *s : {&controlPanelSlot, &ramaWindowSlot, &alignWindowSlot, &layersInfoSlot,
                              &edmInfoSlot, &cavitiesSlot})
          if (s->window == w) DisposeWindowRef(s);
        const short slot = TextWindowSlot(w);
        if (slot >= 0) CloseTextWindow(slot);
      }
      break;
    default:
      break;
  }
}

void DoDragWindow(WindowPtr window) {
  SelectWindow(window);
  Rect bounds = qd.screenBits.bounds;
  bounds.top = short(bounds.top + GetMBarHeight());
  InsetRect(&bounds, 4, 4);
  DragWindow(window, currentEvent.where, &bounds);
  KeepMovedPlace(window);
}

void KeepMovedPlace(WindowPtr window) {
  GrafPtr before;
  GetPort(&before);
  SetPort(window);
  Point corner = {window->portRect.top, window->portRect.left};
  LocalToGlobal(&corner);
  SetPort(before);
  if (window == toolbarSlot.window) {
    toolbarSlot.savedTop = corner.v;
    toolbarSlot.savedLeft = corner.h;
    PlaceGLWindowBelowToolbar();
    return;
  }
  // The window-opening routines read the saved top 32 pixels below the content.
  for (WindowSlot *s : {&controlPanelSlot, &ramaWindowSlot, &alignWindowSlot, &layersInfoSlot, &edmInfoSlot,
                        &cavitiesSlot})
    if (s->window == window) {
      s->savedTop = short(corner.v + 32);
      s->savedLeft = corner.h;
    }
  for (WindowSlot &t : textWindows)
    if (t.window == window) {
      t.savedTop = short(corner.v + 32);
      t.savedLeft = corner.h;
    }
}

void FollowWindowManagerMoves() {
  WindowPtr moved = nullptr;
  while (TakeWindowManagerMove(&moved)) KeepMovedPlace(moved);
}

short AlignGrowWidth(short width) { return short((width < 250 ? 250 : width) / 10 * 10); }
short AlignVisibleColumns(short width) { return short((width - 90) / 10); }
short ControlPanelGrowHeight(short height) { return short((height < 180 ? 180 : height) / 12 * 12); }
short ControlPanelVisibleRows(short height, short top) { return short((height - top - 78) / 12 + 1); }
short TextGrowHeight(short height) { return short((height < 100 ? 100 : height) / 10 * 10); }
short ScrolledFirstLine(short first, short step, short largest) {
  int line = first + step;
  if (line > largest) line = largest;
  if (line < 0) line = 0;
  return short(line);
}

// A text that fits has no largest first line to divide by: the bar stays at 0.
short TextScrollValue(short first, short largest) { return largest > 0 ? short(long(first) * 10000 / largest) : 0; }
short FirstLineOfScrollValue(short value, short largest) { return short(long(value) * largest / 10000); }

short TextVisibleLines(short height, bool loopResults) { return short(height / 10 - (loopResults ? 4 : 0)); }

void DoGrowWindow(WindowPtr window) {
  const short contentWidth = short(window->portRect.right - window->portRect.left);
  const short contentHeight = short(window->portRect.bottom - window->portRect.top);
  if (window == ramaWindowSlot.window) {
    Rect limits = {200, 200, 9999, 9999};
    long size = GrowWindow(window, currentEvent.where, &limits);
    if (!size) return;
    SizeWindow(window, GrowWidth(size), GrowHeight(size), true);
    FreeRamaPlotPoints();
    ramaWindowSlot.rect.right = GrowWidth(size);
    ramaWindowSlot.rect.bottom = GrowHeight(size);
    OpenRamaWindow(controlLayer);
  } else if (window == alignWindowSlot.window) {
    Rect limits = {short(contentHeight + 16), 250, short(contentHeight + 16), 9999};
    long size = GrowWindow(window, currentEvent.where, &limits);
    if (!size) return;
    short width = AlignGrowWidth(GrowWidth(size)), height = GrowHeight(size);
    SizeWindow(window, width, height, true);
    alignWindowSlot.rect.bottom = short(height - 15);
    alignWindowSlot.rect.right = width;
    alignWindowSlot.visibleRows = uint16_t(AlignVisibleColumns(width));
    if (alignWindowSlot.hScroll) SizeControl(alignWindowSlot.hScroll, short(width - 180), 16);
    redrawFlags |= 0x4;
  } else if (window == controlPanelSlot.window) {
    // The rows area keeps its width; the scroll bar takes the 15 beyond it.
    const short width = short(controlPanelSlot.rect.right + 15);
    Rect limits = {180, width, 9999, width};
    long size = GrowWindow(window, currentEvent.where, &limits);
    if (!size) return;
    short height = ControlPanelGrowHeight(GrowHeight(size));
    controlPanelSlot.rect.bottom = height;
    SizeControlPanel(height);
  } else {
    for (WindowSlot &t : textWindows) {
      if (t.window != window) continue;
      Rect limits = {100, contentWidth, 9999, contentWidth};
      long size = GrowWindow(window, currentEvent.where, &limits);
      if (!size) return;
      short height = TextGrowHeight(GrowHeight(size));
      SizeWindow(window, contentWidth, height, true);
      t.rect.bottom = height;
      if (t.vScroll) SizeControl(t.vScroll, 16, short(height - 15));
      const short slot = short(&t - textWindows);
      t.visibleRows = uint16_t(TextVisibleLines(height, textFiles[slot].kind == kTextPhiPsiLoops ||
                                                           textFiles[slot].kind == kTextDatabaseLoops));
      SetTextScrollRange(slot);
      DrawTextWindow(slot, 0);
    }
  }
}

void RedrawWindowContent(WindowPtr window) {
  if (window == toolbarSlot.window) DrawToolWindow();
  else if (window == controlPanelSlot.window) redrawFlags |= 0x82;
  else if (window == alignWindowSlot.window) redrawFlags |= 0x4;
  else if (window == ramaWindowSlot.window) DrawRamaPlot(controlLayer, ramaPlotPoints, true);
  else if (window == layersInfoSlot.window) redrawFlags |= 0x20;
  else if (window == edmInfoSlot.window) redrawFlags |= 0x40;
  else if (window == cavitiesSlot.window) redrawFlags |= 0x1000;
  else if (TextWindowSlot(window) >= 0) DrawTextWindow(TextWindowSlot(window), 0);
  UpdateControls(window, window->visRgn);
}

void DoUpdate(WindowPtr window) {
  if (!window) return;
  BeginUpdate(window);
  GrafPtr before;
  GetPort(&before);
  SetPort(window);
  RedrawWindowContent(window);
  SetPort(before);
  EndUpdate(window);
}

namespace {

struct ButtonSpan {
  short left, right;
};
// Where the strip's buttons answer (h, inclusive), in button order.
const ButtonSpan kButtonSpans[13] = {
    {4, 34},    {42, 72},   {73, 104},  {105, 136}, {144, 174}, {175, 206}, {207, 238},
    {239, 270}, {271, 302}, {303, 334}, {335, 366}, {367, 398}, {399, 430},
};

const char *const kFirstPrompts[9] = {
    "Pick one atom (or hit 'esc')", "Pick center atom (or hit 'esc')", "Pick 1st atom (or hit 'esc')",
    "Pick one atom (or hit 'esc')", "Pick one atom (or hit 'esc')",    "Pick atom (or hit 'esc')",
    "Pick 1st atom (static model)", "Pick one group (or hit 'esc')",   "Pick one atom (or hit 'esc')",
};

// A second click within the double-click time cancels a drag-mode choice.
bool SecondClickFollows() {
  const UInt32 until = currentEvent.when + GetDoubleClickInterval();
  EventRecord next;
  while (TickCount() < until)
    if (GetNextEvent(mDownMask, &next)) return true;
  return false;
}

void StartPickTool(short mode) {
  // The mutation and torsion tools start their own pick (or ask Accept or
  // Discard for an open edit).
  if (mode == 7) {
    MutateTool(true, -1);
    return;
  }
  if (mode == 8) {
    TorsionTool();
    return;
  }
  BeginPickMode();
  if (mode == 2 || mode == 6) pickOption = 1;
  snprintf(promptText, sizeof promptText, "%s", kFirstPrompts[mode]);
  pickMode = uint16_t(mode);
  redrawFlags |= kRedrawToolWindow | kRedrawPrompt;
}

// The display attributes for as many pixels as memory allows; a new view
// angle changes the perspective.
void DisplayAttributesButton() {
  const double angle = viewAngle;
  const long budget = long(viewWidth) * viewHeight + MaxBlock() - 35000;
  if (EditDisplayAttributes(budget) == 0 && angle != viewAngle) UpdatePerspective();
}

}  // namespace

short ToolbarButtonAt(short h) {
  for (short i = 0; i < 13; i++)
    if (h >= kButtonSpans[i].left && h <= kButtonSpans[i].right) return i;
  return -1;
}

void ToolbarClick(short h) {
  if (!graphicWindowSlot.window) return;
  const short button = ToolbarButtonAt(h);
  const bool alternative = currentEvent.modifiers & (controlKey | optionKey);
  if (button < 0) return;
  if (button == 0) {
    if (lastLayerIndex >= 0) DisplayAttributesButton();
    return;
  }
  if (button <= 3) {
    if (SecondClickFollows()) return;
    EndPickMode();
    static const DragHandler drags[3] = {DragTranslate, DragZoom, DragRotate};
    BringGLWindowToFront(graphicWindowSlot.window);
    dragHandler = drags[button - 1];
    toolMode = button;
    redrawFlags |= kRedrawToolWindow;
    return;
  }
  const short mode = short(button - 4);
  if (mode == 5 && alternative) {
    CenterAndFitVisible();
    return;
  }
  // The last three tools compare with pick mode 6, as the superposition does.
  const short compared = mode >= 6 ? 6 : mode;
  if (pickMode == compared) {
    EndPickMode();
    return;
  }
  EndPickMode();
  if (mode == 2 && !alternative) {
    // Without a modifier the torsion button shows phi, psi and omega.
    ShowPhiPsiOmega();
    return;
  }
  StartPickTool(mode);
}

namespace {

// The Control Panel's scroll bar: arrows and pages scroll while held, the
// thumb where it is let go.
void PanelScrollBarClick(ControlHandle bar, short part, Point p) {
  if (part == inThumb) {
    TrackControl(bar, p, nullptr);
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2;
  } else {
    TrackControl(bar, p, ControlPanelScrollAction);
  }
}

}  // namespace

// Clicks in the Control Panel and the info windows.
static void AuxiliaryWindowClick(WindowPtr window, Point p) {
  if (window == controlPanelSlot.window) {
    ControlHandle control = nullptr;
    const short part = FindControl(p, window, &control);
    if (part && control == controlPanelSlot.vScroll) {
      PanelScrollBarClick(control, part, p);
    } else if (part && (control == panelVisibleBox || control == panelMovableBox)) {
      if (TrackControl(control, p, nullptr) == 0) return;
      if (control == panelVisibleBox) ToggleLayerVisibleBox();
      else ToggleLayerMovableBox();
    } else {
      ControlPanelClick(p.h, p.v, controlLayer, currentEvent.modifiers);
    }
  } else if (window == alignWindowSlot.window) {
    AlignWindowMouseDown(p.h, p.v, currentEvent.modifiers);
  } else if (window == layersInfoSlot.window) {
    LayersInfosClick(p.h, p.v, currentEvent.modifiers);
  } else if (window == edmInfoSlot.window) {
    EdmInfoClick(p.h, p.v, currentEvent.modifiers);
  } else if (window == cavitiesSlot.window) {
    CavitiesWindowClick(p.h, p.v, currentEvent.modifiers);
  }
}

void DoContentClick(WindowPtr window) {
  GrafPtr before;
  GetPort(&before);
  SetPort(window);
  Point p = currentEvent.where;
  GlobalToLocal(&p);
  SetPort(before);
  const short h = p.h, v = p.v;
  if (window == ramaWindowSlot.window) {
    if (h <= 11 && v <= 11) {
      OpenHelpText("RamaWnd.hlp");
      WaitMouseUp();
    } else if (h <= 11 && v <= 21) {
      moveCTermPart = !moveCTermPart;
      redrawFlags |= 0x8;
    } else {
      TrackRamaClick(controlLayer, ramaPlotPoints, (currentEvent.modifiers & optionKey) != 0);
    }
    return;
  }
  const short textSlot = TextWindowSlot(window);
  if (textSlot >= 0) {
    ControlHandle control = nullptr;
    const short part = FindControl(p, window, &control);
    if (control && part)
      TrackTextScrollBar(textSlot, control, part, p);
    else
      TextWindowClick(textSlot, h, v);
    return;
  }
  if (window != toolbarSlot.window) {
    AuxiliaryWindowClick(window, p);
    return;
  }
  if (mutationActive && h >= 370 && h <= 396 && v >= 39 && v <= 47) {
    StepMutationRotamer(h <= 383 ? -1 : +1);  // the rotamer arrows
  } else if (v >= 4 && v <= 37 && h <= 440) {
    ToolbarClick(h);
  } else if (h <= 15 && v >= 40) {
    rotationCentreMode = rotationCentreMode == 0 ? 1 : 0;
    redrawFlags |= kRedrawToolWindow;
  } else if (h <= 35 && v >= 40) {
    // With option any text file, else the current layer's own file.
    long size = 0;
    if (!(currentEvent.modifiers & optionKey)) OpenLayerFileText();
    else if (ChooseFileToOpen(true, 9, &size) == 0) OpenNewTextWindow();
    WaitMouseUp();
  } else if (h >= 50 && h <= 128 && v >= 40) {
    moveSelectionOnly = !moveSelectionOnly;
    EndPickMode();
    WaitMouseUp();
  } else if (h >= 442 && h <= 450 && v >= 3 && v <= 11) {
    OpenHelpText("DispWnd.hlp");
    WaitMouseUp();
  } else if (torsionToolActive) {
    TorsionArrowClick(h, v);  // the phi, psi and chi arrows
  }
}
