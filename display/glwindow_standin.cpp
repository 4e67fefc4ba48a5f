// Stand-in until the OpenGL window exists: the geometry a test put in
// standinGLArea is copied as the real drawing area's would be.
#include "display/glwindow.h"
#include "display/glwindow_standin.h"
#include "model/settings.h"
#include "windows/windowslots.h"

StandinGLArea standinGLArea;

void ReadGLWindowGeometry() {
  if (!standinGLArea.realized) return;
  graphicWindowSlot.savedLeft = standinGLArea.x;
  graphicWindowSlot.savedTop = standinGLArea.y;
  pictureWidth = glWindowWidth = viewWidth = graphicWindowSlot.rect.right = standinGLArea.width;
  pictureHeight = glWindowHeight = viewHeight = graphicWindowSlot.rect.bottom =
      standinGLArea.height;
}
