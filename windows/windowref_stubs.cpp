// Stand-in until the Window Manager is there: no Toolbox window can be open
// yet, so closing a slot only forgets it.
#include "windows/windowslots.h"

void DisposeWindowRef(WindowSlot *slot) {
  if (slot) slot->window = nullptr;
}
