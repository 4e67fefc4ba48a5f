// Entry points of the 3D window, the colouring commands and the view fitting
// that the load and the layer life cycle call.  Headless stand-ins until the
// display lands: they draw and open nothing.
#pragma once

void OpenGLWindow(short width, short height);
void CloseGLWindow();
void RedrawGL();
void CenterAndFitVisible();
void ColorBySecondaryStructure(short firstLayer, short lastLayer);
void ColorByBFactor(short firstLayer, short lastLayer);
void ColorByThreadingEnergy(short firstLayer, short lastLayer, bool redraw);
void ColorByRMS(short layer);
