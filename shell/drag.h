// Mouse drags in the 3D view: the drag callback in force and the callbacks.
#pragma once
#include <cstdint>

// (phase, dx, dy, controlOnly, altOnly, controlAndAlt); phase 1 at press and
// release, 0 at every motion step.
typedef int32_t (*DragHandler)(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                               bool controlAndAlt);

extern DragHandler dragHandler;

int32_t DragRotate(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                   bool controlAndAlt);
int32_t DragTranslate(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                      bool controlAndAlt);
int32_t DragZoom(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                 bool controlAndAlt);
int32_t DragSlab(short phase, short dx, short dy, bool controlOnly, bool altOnly,
                 bool controlAndAlt);
