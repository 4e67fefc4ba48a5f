// What the 3D window does with the user's presses, drags and keys.  The
// window only turns X events into these calls; the tools, picks, drags and
// menus that answer them belong to the layer above (shell/), which fills the
// table at start-up.  A null entry ignores the event (the headless default).
#pragma once
#include <cstdint>

struct ViewInputHandlers {
  // A button press at window pixel (x, y), y downwards; button 1 to 3.
  void (*press)(short button, short x, short y, bool shift, bool control, bool alt);
  // One step of a drag: phase 0 at every motion, 1 at the release; dx, dy in
  // pixels since the last step.
  void (*drag)(short phase, short dx, short dy, bool control, bool alt);
  // The drag is over and the view redrawn.
  void (*release)();
  // The window has opened: the next plain drag rotates.
  void (*resetDrag)();
  // A key typed in the 3D view as a Mac character and the window's modifier
  // bits (glwindow.h kGL...Key).
  void (*key)(char c, uint16_t modifiers);
};

extern ViewInputHandlers viewInput;
