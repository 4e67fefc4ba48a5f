// Stand-in until the auxiliary windows close themselves: closing a slot
// disposes its Toolbox window (the 3D view's marker is no Toolbox window) and
// forgets it.
#include "Windows.h"
#include "windows/windowslots.h"

void DisposeWindowRef(WindowSlot *slot) {
  if (!slot || !slot->window) return;
  if (slot->window != reinterpret_cast<WindowPtr>(1)) DisposeWindow(slot->window);
  slot->window = nullptr;
}
