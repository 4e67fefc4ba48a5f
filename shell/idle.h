// The idle tasks run before every event: the windows fitted to new frames,
// the POV-Ray renders that ended looked at, the redraw-request word served
// in its fixed order, the Control Panel type-ahead search and the Rock and
// Roll animation.
#pragma once
#include <cstdint>

// One redraw bit and the routine that serves it.
struct RedrawServer {
  uint32_t bit;
  void (*serve)();
};
constexpr int kRedrawServerCount = 13;
// In the order the bits are served; tests may swap the routines.
extern RedrawServer redrawServers[kRedrawServerCount];

extern char typeAheadText[16];       // digits typed so far
extern uint16_t typeAheadLength;     // 0: no search pending
extern uint32_t lastTypeAheadTick;   // TickCount of the last digit (0 after Return)
constexpr uint32_t kTypeAheadDelay = 30;  // ticks after the last digit

extern uint32_t nextRockTick;       // (the rock angle and direction are in model/settings.h)

extern int16_t textWindowToRedraw;   // text window of redraw bit 0x10

void IdleTasks();
// The windows fitted to frames a window manager drew anew (a manager that
// started late or took over), once the moves and closes it made of them
// have been taken; nothing while one waits.
void FitWindowsToNewFrames();
// The windows drawn as the event loop would draw them, where no event may be
// read (the splash's wait, a step of the start-up), and shown at once: each
// window's waiting update and the redraw requests, the 3D view's left
// waiting unless withView.
void DrawWindowsNow(bool withView);
// Serves the bits set in redrawFlags in the fixed order, then clears it;
// nothing while drawingBusy.
void ServeRedrawRequests();
// The type-ahead search when its time has come: true when it found the
// group (the digits are forgotten either way).
bool RunTypeAheadSearch();
// One animation step when it is due.
void StepRockAndRoll();
