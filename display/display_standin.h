// Entry points of the 3D window that the load and the layer life cycle call,
// with the colouring and view fitting they use.  Without an X display the
// window does not open and the redraw draws nothing.
#pragma once
#include "display/colouring.h"
#include "display/view.h"

// Opens the 3D window with a drawing area of that size (nothing when it is
// open and in use).
void OpenGLWindow(short width, short height);
void CloseGLWindow();
void RedrawGL();
