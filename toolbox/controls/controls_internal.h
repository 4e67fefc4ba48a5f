// Control Manager internals shared by its files and the Dialog Manager.
#pragma once
#include "Controls.h"

namespace tbctl {

bool IsScrollBar(ControlHandle c);
bool IsVertical(ControlHandle c);
// Scroll-bar geometry, local to the owner: arrows, the track between them,
// and the thumb at the control's value.
struct ScrollParts {
  Rect upArrow, downArrow, track, thumb;
};
ScrollParts ScrollGeometry(ControlHandle c);
// True when the scroll bar has somewhere to go and is not inactive.
bool ScrollActive(ControlHandle c);
// The value a thumb whose leading edge stands at `pos` (along the track) shows.
short ValueAtThumb(ControlHandle c, short pos);

}  // namespace tbctl
