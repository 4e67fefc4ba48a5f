// Key commands typed without the command key: one ordered decision table by
// key, window, modifiers and tool state.  Each step either ends the key or
// lets it go on to the next.
#include "shell/keys.h"
#include "shell/menus.h"
#include <cctype>
#include "Controls.h"
#include "Events.h"
#include "OSUtils.h"
#include "building/aligncolumns.h"
#include "display/colouring.h"
#include "display/glrender.h"
#include "display/glwindow.h"
#include "display/view.h"
#include "display/view.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/drag.h"
#include "shell/measure.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "shell/picktools.h"
#include "building/mutation.h"
#include "shell/alignedit.h"
#include "shell/idle.h"
#include "windows/controlpanel.h"
#include "windows/edminfo.h"
#include "shell/commands/textclicks.h"
#include "windows/textwindows.h"
#include "windows/alignwindow.h"
#include "windows/layersinfos.h"
#include "windows/windowslots.h"

int16_t cycleLayer = -1;

namespace {

constexpr uint32_t kTypeAheadPause = 30;  // ticks between digits of one number
constexpr size_t kTypeAheadDigits = sizeof typeAheadText;
constexpr float kDensityLevelStep = 0.05f, kPotentialLevelStep = 0.25f;

bool Is(WindowPtr window, const WindowSlot &slot) { return window && window == slot.window; }

short TextWindowSlotOf(WindowPtr window) {
  if (!window) return -1;
  for (short i = 0; i < kTextWindowCount; i++)
    if (textWindows[i].window == window) return i;
  return -1;
}

bool LayerValid(short l) { return l >= 0 && l <= lastLayerIndex; }

void SetToolMode(int16_t mode) {
  toolMode = mode;
  redrawFlags |= kRedrawToolWindow;
  dragHandler = mode == 1 ? DragTranslate : mode == 2 ? DragZoom : DragRotate;
}

// Gap editing of the Align window at the selected residue: by modifier, else
// by the kind of the hovered layer.
void EditAlignGap(short delta, bool shift, bool control) {
  if (shift)
    EditGapColumn(delta);
  else if (control)
    EditLayerGap(controlLayer, delta);
  else if (LayerValid(alignHoverRow) && alignHoverRow == referenceLayer)
    EditTemplateGap(delta);
  else if (LayerValid(alignHoverRow) && (layerTable[alignHoverRow].flags & kLayerRawSequence))
    EditModelGap(delta);
  else
    SysBeep(1);
}

void ShowNextCycleLayer() {
  if (lastLayerIndex < 0) return;
  short l = LayerValid(cycleLayer) ? cycleLayer : controlLayer;
  for (int step = 0; step <= lastLayerIndex; step++) {
    l = short(l + 1 > lastLayerIndex || l < 0 ? 0 : l + 1);
    if (!(layerTable[l].flags & kLayerCyc)) continue;
    cycleLayer = l;
    for (short k = 0; k <= lastLayerIndex; k++) layerTable[k].flags &= ~uint32_t(kLayerVisible);
    layerTable[l].flags |= kLayerVisible;
    controlPanelLayer = l;
    redrawFlags |= 0x27;
    return;
  }
}

// Return and Enter work on every layer from the Align window, else on the current one.
void LayerRange(bool fromAlign, short *first, short *last) {
  if (fromAlign) {
    *first = 0;
    *last = lastLayerIndex;
  } else if (LayerValid(controlLayer)) {
    *first = *last = controlLayer;
  } else {
    *first = 0;
    *last = -1;
  }
}

void ShowSelection(bool fromAlign, bool shift, bool control) {
  short first, last;
  LayerRange(fromAlign, &first, &last);
  if (first <= last) {
    for (short l = first; l <= last; l++)
      for (uint16_t g = 0; g < layerTable[l].groupCount; g++) {
        Group *grp = layerTable[l].groups[g];
        grp->flags = (grp->flags & ~uint32_t(kGroupSavedFlag)) | ((grp->flags & kGroupShown) ? uint32_t(kGroupSavedFlag) : 0u);
      }
    undoKind = 6;
    undoDisplayBits = kGroupShown;
    undoLayer = fromAlign ? 999 : controlLayer;
    redoKind = 0;
  }
  for (short l = first; l <= last; l++)
    for (uint16_t g = 0; g < layerTable[l].groupCount; g++) {
      Group *grp = layerTable[l].groups[g];
      bool selected = grp->flags & kGroupSelected;
      if (control && shift) {
        if (selected) grp->flags &= ~uint32_t(kGroupShown);
      } else if (control || shift) {
        if (selected) grp->flags |= kGroupShown;
      } else {
        grp->flags = selected ? grp->flags | kGroupShown : grp->flags & ~uint32_t(kGroupShown);
      }
    }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2b;
}

void InvertSelectedVisibility(bool fromAlign) {
  short first, last;
  LayerRange(fromAlign, &first, &last);
  for (short l = first; l <= last; l++)
    for (uint16_t g = 0; g < layerTable[l].groupCount; g++) {
      Group *grp = layerTable[l].groups[g];
      if (grp->flags & kGroupSelected) grp->flags ^= kGroupShown;
    }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2b;
}

void StepCentre(short delta) {
  if (!LayerValid(centreLayer) || layerTable[centreLayer].groupCount == 0) return;
  const uint16_t n = layerTable[centreLayer].groupCount;
  if (delta < 0)
    centreGroup = centreGroup == 0 || centreGroup > n ? uint16_t(n - 1) : uint16_t(centreGroup - 1);
  else
    centreGroup = centreGroup + 1 >= n ? 0 : uint16_t(centreGroup + 1);
  centreChosen = 1;
  CenterOnAtom(centreGroup, centreLayer, 1, true, true);
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2f;
}

bool ChangeContourLevels(bool up, bool shift) {
  if (currentMapSlot >= kMapSlotCount || !mapSlots[currentMapSlot].values) return false;
  MapSlot &m = mapSlots[currentMapSlot];
  if (m.kind == 0) {
    float &level = shift ? m.level2 : m.level1;
    level += up ? kDensityLevelStep : -kDensityLevelStep;
    ShowSigmaMessage(level);
    DrawEdmInfo();
  } else {
    // The positive and negative contours of a potential move apart or together.
    float d = up ? kPotentialLevelStep : -kPotentialLevelStep;
    m.level1 += d;
    m.level2 -= d;
    ShowSigmaMessage(m.level1);
    redrawFlags |= 0x40;
  }
  RedrawGL();
  return true;
}

// Home, End, Page Up and Page Down on a scroll bar with `page` rows or columns per page.
void ScrollByKey(ControlHandle bar, char c, short page) {
  if (!bar) return;
  int v = GetControlValue(bar);
  switch (c) {
    case kKeyHome: v = 0; break;
    case kKeyEnd: v = 32767; break;
    case kKeyPageUp: v -= page; break;
    default: v += page; break;
  }
  SetControlValue(bar, short(v < -32768 ? -32768 : v > 32767 ? 32767 : v));
}

}  // namespace

void DoKeyDown(WindowPtr window, char c, bool shift, bool control, bool option) {
  if (!toolbarSlot.window || !graphicWindowSlot.window) return;
  if (lastLayerIndex >= 0) rockAndRollOn = 0;
  const bool in3D = Is(window, graphicWindowSlot), inAlign = Is(window, alignWindowSlot),
             inPanel = Is(window, controlPanelSlot), inTool = Is(window, toolbarSlot),
             inRama = Is(window, ramaWindowSlot), inEdm = Is(window, edmInfoSlot),
             inLayersInfo = Is(window, layersInfoSlot);
  const short textSlot = TextWindowSlotOf(window);
  const bool arrow = c == kKeyLeft || c == kKeyRight || c == kKeyUp || c == kKeyDown;

  // 1. Above/below stereo: the vertical gap; the key goes on.
  if (stereoOn && stereoMode == 1 && arrow) {
    if (c == kKeyUp) stereoVerticalOffset++;
    if (c == kKeyDown) stereoVerticalOffset--;
    redrawFlags |= 0x1;
  }
  // 2. Align window: residues to ignore or use, the next mutation target.
  if (inAlign) {
    if (c == '-') return MarkIgnoredResidues(controlLayer, true);
    if (c == '+') return MarkIgnoredResidues(controlLayer, false);
    if (c == '*' && !mutationActive) {
      alignMutatePending = 1;
      return;
    }
  }
  // 3. Tab: Ramachandran zones, the layer cycle, the tool mode, the next layer.
  if (c == kKeyTab) {
    if (!control && inRama) {
      ramaZoneLevel = int16_t(ramaZoneLevel >= 2 ? 0 : ramaZoneLevel + 1);
      redrawFlags |= 0x8;
    }
    if (control) return ShowNextCycleLayer();
    if (shift) return SetToolMode(int16_t(toolMode <= 1 ? 3 : toolMode - 1));
    if (inPanel) {
      if (lastLayerIndex >= 0) {
        controlPanelLayer = short(controlLayer + 1 > lastLayerIndex || controlLayer < 0 ? 0 : controlLayer + 1);
        redrawFlags |= 0x26;
      }
    } else if (inTool || in3D) {
      SetToolMode(int16_t(toolMode >= 3 || toolMode < 1 ? 1 : toolMode + 1));
    }
    return;
  }
  // 4. Backspace removes a gap in the Align window.
  if (c == kKeyBackspace && inAlign) return EditAlignGap(-1, shift, control);
  // 5. Delete closes the current layer (option: every layer), or the current map.
  if (c == kKeyDelete && lastLayerIndex >= 0) {
    if (in3D || inPanel || inAlign || inLayersInfo) return CloseCurrentLayer(option);
    if (inEdm) return RemoveMapSlot(short(currentMapSlot));
  }
  // 6. Escape ends a pick mode.
  if (c == kKeyEscape) {
    if (pickMode != kNoPick) EndPickMode();
    return;
  }
  const unsigned char u = static_cast<unsigned char>(c);
  // 7, 8. Letters choose the type-ahead chain; capitals and blanks insert a gap in the Align window.
  if (u < 128 && islower(u)) {
    typeAheadChain = char(toupper(u));
    redrawFlags |= 0x80;
    return;
  }
  if ((u < 128 && isupper(u)) || c == ' ') {
    if (inAlign) return EditAlignGap(1, shift, control);
    typeAheadChain = c;
    redrawFlags |= 0x80;
    return;
  }
  // 9. Digits of the type-ahead number; IdleTasks searches after the pause.
  if (c >= '0' && c <= '9') {
    uint32_t now = TickCount();
    if (now - lastTypeAheadTick > kTypeAheadPause || typeAheadLength >= kTypeAheadDigits) typeAheadLength = 0;
    typeAheadText[typeAheadLength++] = c;
    lastTypeAheadTick = now;
    return;
  }
  // 10, 11. Return shows the selection, Enter inverts its visibility.
  if (c == kKeyReturn || c == kKeyEnter) {
    lastTypeAheadTick = 0;
    IdleTasks();
    if (c == kKeyReturn)
      ShowSelection(inAlign, shift, control);
    else
      InvertSelectedVisibility(inAlign);
    return;
  }
  // 12. Help or '=': hide the unaligned model residues and fit the view.
  if (c == kKeyHelp || c == '=') {
    if (HideUnalignedModelResidues()) {
      controlPanelLayer = controlLayer;
      redrawFlags |= 0x2e;
    }
    CenterAndFitVisible();
    redrawFlags |= 0x1;
    return;
  }
  // 13. Rock and Roll.
  if (c == '<' || c == '>') {
    rockAndRollOn = !rockAndRollOn;
    nextRockTick = TickCount() + uint32_t(rockFrameDelay) * 60 / 1000;
    return;
  }
  // 14. '*' steps the rotamers of an open mutation.
  if (c == '*' && mutationActive) {
    StepMutationRotamer(shift ? -1 : +1);
    return;
  }
  // 15. Left and right: shift the selected residues, or centre on the neighbouring group.
  if (c == kKeyLeft || c == kKeyRight) {
    short delta = c == kKeyLeft ? -1 : 1;
    if (inAlign)
      ShiftSelectedResidues(delta, alignHoverRow);
    else if (in3D || inPanel || inRama)
      StepCentre(delta);
    return;
  }
  // 16. Up and down: contour levels of the current map, or the line of a result list.
  if (c == kKeyUp || c == kKeyDown) {
    if ((in3D || inEdm) && ChangeContourLevels(c == kKeyUp, shift)) return;
    if (textSlot >= 0) MoveTextWindowSelection(textSlot, c == kKeyUp ? -1 : 1);
    return;
  }
  // 17. Home, End, Page Up, Page Down scroll a window.
  if (c == kKeyHome || c == kKeyEnd || c == kKeyPageUp || c == kKeyPageDown) {
    if (inAlign) {
      ScrollByKey(alignWindowSlot.hScroll, c, short(alignWindowSlot.visibleRows));
      redrawFlags |= 0x4;
    } else if (textSlot >= 0) {
      ScrollTextWindowByKey(textSlot, c);
    } else {
      if (controlPanelSlot.window) ScrollByKey(controlPanelSlot.vScroll, c, short(controlPanelSlot.visibleRows));
      controlPanelLayer = controlLayer;
      redrawFlags |= 0x2;
    }
  }
}
