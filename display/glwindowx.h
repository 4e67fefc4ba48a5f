// X side of the 3D window for the other X files of display/ (the splash,
// the picture and the mutation pop-up).  Include after XToolkit.h.
#pragma once
#include <GL/glx.h>

extern Widget glShell, glDrawingArea, toolWindowWidget, applicationShellWidget;
extern GLXContext glContext;
extern uint8_t doubleBuffered, waitingForExpose;
// The 3D window's display; null while it is closed.
Display *GLDisplay();
// A Motif drawing area of that size in the shell, for OpenGL to draw into:
// its colours given, not made (Motif asks the X server for each shade it
// makes, a wait each over a display far away), black, as OpenGL covers it.
Widget MakeGLArea(const char *name, Widget shell, short width, short height);
