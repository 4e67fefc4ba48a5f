// Headless stand-ins for the 3D window.
#include "display/display_standin.h"

void OpenGLWindow(short, short) {}
void CloseGLWindow() {}
void RedrawGL() {}
