// Headless stand-in of the 3D window's drawing area: a test sets where it is.
#pragma once

struct StandinGLArea {
  bool realized;  // the drawing area exists
  short x, y, width, height;
};
extern StandinGLArea standinGLArea;
