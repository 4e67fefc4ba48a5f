// Hardware stereo switching.  The windows trade places with their stereo
// places slot by slot, so a window moved during stereo keeps that place for
// the next time and returns to its normal place when stereo ends.
#include "shell/hwstereo.h"

#include "Windows.h"
#include "display/glwindow.h"
#include "display/splash.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/pendingservices.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

int16_t savedViewWidth, savedViewHeight, savedGraphicLeft;
bool ramaWasOpen, panelWasOpen, alignWasOpen;

void MoveIfOpen(const WindowSlot &s) {
  if (s.window) MoveWindow(s.window, s.savedLeft, s.savedTop, false);
}

void CloseTextWindows() {
  for (short i = 0; i < kTextWindowCount; i++) CloseTextWindow(i);
}

// Windows that stay open and are moved to their other place.
WindowSlot *const kMovedSlots[] = {&layersInfoSlot, &edmInfoSlot, &cavitiesSlot};

// Closes a layer window on the way in, noting whether it was open.
bool SwapInAndClose(WindowSlot *s) {
  SwapSlotIntoStereo(s);
  bool open = s->window != nullptr;
  if (open) DisposeWindowRef(s);
  return open;
}

// Closes a layer window opened during stereo; true when it is to be reopened.
bool SwapOutAndClose(WindowSlot *s, bool wasOpen) {
  SwapSlotOutOfStereo(s);
  DisposeWindowRef(s);
  return wasOpen && controlLayer >= 0;
}

}  // namespace

void HardwareStereoViewSize(short screenW, short screenH, uint16_t mode, short *width, short *height) {
  *width = screenW;
  *height = short(mode == 2 ? screenH / 2 - 24 : screenH + 35);
}

void SwapSlotIntoStereo(WindowSlot *s) {
  s->normalTop = s->savedTop;
  s->normalRect = s->rect;
  s->savedTop = s->stereoTop;
  s->rect = s->stereoRect;
}

void SwapSlotOutOfStereo(WindowSlot *s) {
  s->stereoTop = s->savedTop;
  s->stereoRect = s->rect;
  s->savedTop = s->normalTop;
  s->rect = s->normalRect;
}

bool HardwareStereoActive() { return slotsAtStereoPlaces; }

void EnterHardwareStereo() {
  if (slotsAtStereoPlaces) return;
  // Stereo is off while the screen is asked: a refusal's alert covers a
  // view drawn as before, and refused it stays off, so that a later Stereo
  // View does not give back places never taken.
  stereoOn = 0;
  if (VideoModeExtensionMissing()) {
    ShowMessage(kNoVideoModesMessage, false);
    return;
  }
  if (hardwareStereo == 2 && !StereoVisualAvailable()) {
    ShowMessage("This screen offers no stereo visual: hardware stereo cannot be shown here.", false);
    return;
  }
  if (!SetStereoVideoMode()) {
    ShowMessage("Could not find a video mode line in your XF86Config file that matches. Please add a line to this "
                "file with a different resolution than you are using and which has at most 60 Hz refresh time.",
                false);
    return;
  }
  stereoOn = 1;
  ShowMessage("It is safe now to turn on the Hardware Stereo.", false);
  if (hardwareStereo == 1 || hardwareStereo == 2) stereoMode = hardwareStereo;
  PlaceWindowsForStereo();
}

void PlaceWindowsForStereo() {
  slotsAtStereoPlaces = true;
  CloseTextWindows();
  DisposeOffscreenAndGLWindow();
  linkWindowsSaved = linkToolAndGraphicWindow;
  savedGraphicLeft = graphicWindowSlot.savedLeft;
  savedViewWidth = viewWidth;
  savedViewHeight = viewHeight;
  SwapSlotIntoStereo(&toolbarSlot);
  linkToolAndGraphicWindow = 0;
  MoveIfOpen(toolbarSlot);
  for (WindowSlot *s : kMovedSlots) {
    SwapSlotIntoStereo(s);
    MoveIfOpen(*s);
  }
  for (WindowSlot &t : textWindows) SwapSlotIntoStereo(&t);
  ramaWasOpen = SwapInAndClose(&ramaWindowSlot);
  panelWasOpen = SwapInAndClose(&controlPanelSlot);
  alignWasOpen = SwapInAndClose(&alignWindowSlot);
  SwapSlotIntoStereo(&graphicWindowSlot);  // closed above
  HardwareStereoViewSize(screenWidth, screenHeight, stereoMode, &viewWidth, &viewHeight);
  graphicWindowSlot.savedLeft = 0;
  graphicWindowSlot.savedTop = -10;
  OpenGLWindow(viewWidth, viewHeight);
  redrawFlags |= 0x146f;
}

void LeaveHardwareStereo() {
  if (!slotsAtStereoPlaces) {
    // Stereo was never switched on by hardware: nothing to give back.
    stereoOn = 0;
    return;
  }
  if (AskNoYes("WARNING: you must turn off the Hardware Stereo device before changeing back the screen frequency. "
               "Did you already do so?") &&
      !RestoreVideoMode())
    ShowMessage("Could not find your old setting for the video mode.", false);
  PlaceWindowsAfterStereo();
}

void PlaceWindowsAfterStereo() {
  slotsAtStereoPlaces = false;
  CloseTextWindows();
  DisposeOffscreenAndGLWindow();
  SwapSlotOutOfStereo(&toolbarSlot);
  viewWidth = savedViewWidth;
  viewHeight = savedViewHeight;
  MoveIfOpen(toolbarSlot);
  for (WindowSlot *s : kMovedSlots) {
    SwapSlotOutOfStereo(s);
    MoveIfOpen(*s);
  }
  for (WindowSlot &t : textWindows) SwapSlotOutOfStereo(&t);
  if (SwapOutAndClose(&ramaWindowSlot, ramaWasOpen)) OpenRamaWindow(controlLayer);
  if (SwapOutAndClose(&controlPanelSlot, panelWasOpen)) OpenControlPanel(controlLayer);
  if (SwapOutAndClose(&alignWindowSlot, alignWasOpen)) OpenAlignWindow(0);
  SwapSlotOutOfStereo(&graphicWindowSlot);
  stereoOn = 0;
  DisposeOffscreenAndGLWindow();
  graphicWindowSlot.savedLeft = savedGraphicLeft;
  linkToolAndGraphicWindow = linkWindowsSaved;
  OpenGLWindow(viewWidth, viewHeight);
}
