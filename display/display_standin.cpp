// Headless stand-ins for the 3D window, colouring and view fitting.
#include "display/display_standin.h"

void OpenGLWindow(short, short) {}
void CloseGLWindow() {}
void RedrawGL() {}
void CenterAndFitVisible() {}
void ColorBySecondaryStructure(short, short) {}
void ColorByBFactor(short, short) {}
void ColorByThreadingEnergy(short, short, bool) {}
void ColorByRMS(short) {}
