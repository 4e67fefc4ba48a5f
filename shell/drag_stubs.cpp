// Stand-in until the drag tools are built: the callbacks do nothing yet.
#include "shell/drag.h"

DragHandler dragHandler = DragRotate;

int32_t DragRotate(short, short, short, bool, bool, bool) { return 0; }
int32_t DragTranslate(short, short, short, bool, bool, bool) { return 0; }
int32_t DragZoom(short, short, short, bool, bool, bool) { return 0; }
int32_t DragSlab(short, short, short, bool, bool, bool) { return 0; }
