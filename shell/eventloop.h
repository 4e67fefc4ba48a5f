// The event loop: fetching events, the idle step, and routing every event to
// the window and routine it belongs to (clicks, drags, grows, keys, updates).
#pragma once
#include <cstdint>
#include "Windows.h"

extern uint8_t eventsBlocked;  // while set, clicks, keys and Apple events are dropped

// Runs until quitRequested is set.
void RunEventLoop();
// Pointer tracking between events (the cursor).
void DoIdle();
// Dispatches currentEvent.
void DispatchEvent();
void DoMouseDown();
void DoContentClick(WindowPtr window);
void DoDragWindow(WindowPtr window);
// Where the window was moved to (a drag, or the window manager's move)
// becomes its slot's place; the 3D view follows the tool window.
void KeepMovedPlace(WindowPtr window);
// The window manager's moves that wait as clicks, followed as their drags
// would be but bringing no window forward: for a wait that takes no click
// (the splash's), which would leave every fit to new frames waiting for them.
void FollowWindowManagerMoves();
void DoGrowWindow(WindowPtr window);
void DoUpdate(WindowPtr window);
void RedrawWindowContent(WindowPtr window);
// A click in the tool window's button strip (4 <= v <= 37) at local h.
void ToolbarClick(short h);

// Tool-window buttons: 0 display attributes, 1..3 the drag modes translate,
// zoom, rotate, 4..12 the pick tools (pick modes 0..8); -1 between buttons.
short ToolbarButtonAt(short h);

// The size a grow ends with.  Align window: width to a multiple of 10 (at
// least 250), visible columns (width - 90) / 10.  Control Panel: height to a
// multiple of 12 (at least 180), visible rows (height - top - 78) / 12 + 1.
// Text window: height to a multiple of 10 (at least 100), visible lines
// height / 10, 4 fewer for the loop-result kinds.
short AlignGrowWidth(short width);
short AlignVisibleColumns(short width);
short ControlPanelGrowHeight(short height);
short ControlPanelVisibleRows(short height, short top);
short TextGrowHeight(short height);
// A text window's scrolling: the first visible line after a step (arrow
// +-1, page +-visible lines), kept within 0..largest; the scroll-bar value
// (0..10000) of a first line, 0 when the whole text fits (largest 0); and
// the first line of a thumb value.
short ScrolledFirstLine(short first, short step, short largest);
short TextScrollValue(short first, short largest);
short FirstLineOfScrollValue(short value, short largest);
short TextVisibleLines(short height, bool loopResults);
