// X side of the 3D window for the other X files of display/ (the splash,
// the picture and the mutation pop-up).  Include after XToolkit.h.
#pragma once
#include <GL/glx.h>

extern Widget glShell, glDrawingArea, toolWindowWidget, applicationShellWidget;
extern GLXContext glContext;
extern uint8_t doubleBuffered, waitingForExpose;
// The 3D window's display; null while it is closed.
Display *GLDisplay();
