// Entry points of the 3D window that the load and the layer life cycle call,
// with the colouring and view fitting they use.  The window calls are
// headless stand-ins until the OpenGL window exists: they open nothing.
#pragma once
#include "display/colouring.h"
#include "display/view.h"

void OpenGLWindow(short width, short height);
void CloseGLWindow();
void RedrawGL();
