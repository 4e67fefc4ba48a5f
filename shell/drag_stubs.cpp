// Stand-in until the drag tools are built: the callback does nothing yet.
#include "shell/drag.h"

DragHandler dragHandler = DragRotate;

int32_t DragRotate(short, short, short, bool, bool, bool) { return 0; }
