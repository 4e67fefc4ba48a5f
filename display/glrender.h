// The OpenGL renderer of the 3D view: its state, the redraw of every layer,
// the view matrices kept in memory and the small rules the redraw follows.
#pragma once
#include <cstdint>
#include "Quickdraw.h"

// Projection, model view (column-major, as GL keeps them) and viewport of the
// last SetViewGL.
struct ViewMatrices {
  double projection[16];
  double modelView[16];
  int32_t viewport[4];  // x, y, width, height from the bottom left
};
extern ViewMatrices viewMatrices;

extern int32_t currentEye;        // 0 first (or only) image, 1 second stereo image
extern uint8_t openGLRendering;   // set by every RedrawGL
extern uint32_t viewPicturesDrawn;  // pictures of the view drawn since start (tests count frames by it)
// contourDashed (surfaces/cubecases.h): the contour being drawn is dashed.
extern float sphereColour[3], bondColour[3];  // 0..1
extern float glColourTable[11][3];            // C H N O P S other, SS-bond, strong/weak H-bond, clash

// Van der Waals radius of an element index (0 for an unknown index).
double VdwRadius(unsigned element);
// gluPerspective and gluLookAt as matrices.
void ComputePerspective(double fovy, double aspect, double zNear, double zFar, double m[16]);
// Near and far planes for an eye (view coordinates): 10 and 1000 from the eye
// where they hold every shown layer's box, else widened so that they do.
void SceneDepthRange(const double eye[3], double *zNear, double *zFar);
void ComputeLookAt(const double eye[3], const double centre[3], const double up[3], double m[16]);
// Multiplies the stored model view by a scale (and loads it when drawing).
void ScaleViewMatrix(double x, double y, double z);
// Puts viewMatrices into GL when a context is current.
void LoadViewMatricesGL();
// Stereo is drawn: on, and not a drag without real-time stereo.
bool StereoDrawn();
// Groups are thinned while dragging: 15 lines per taking-part group exceed
// motionLineLimit.
bool MotionThinning(uint32_t takingPart);
// Angular step of a dot-density setting, in degrees.
double DotStepDegrees(uint16_t density);

void RedrawGL();
// RedrawGL, keeping the picture with its depths so that a group can be
// drawn again over it.
void RedrawGLKeepingPicture();
// Draws one group again over the picture RedrawGLKeepingPicture kept, in
// the colours it has now (the hovered residue's blink): false where only a
// whole redraw shows it right (another picture drawn since, stereo, a
// ribbon, dots, a surface or labels in its layer, GLX unable to show part
// of the picture), and nothing is drawn.
bool RedrawGroupGL(short layer, uint16_t group);
// Draws as RedrawGL does but leaves the image in the draw buffer unswapped,
// for reading it back: false when nothing was drawn.
bool RedrawGLUnswapped();
void DrawEyeGL();
void SetLightsGL();
void DrawLayerGL(short layer);
void DrawPointGL(double x, double y, double z);
void UpdateElementColoursGL();
void ResetGLDrawState();
void ClearGL();
void DrawSurfaceGL(short layer, uint16_t style);
void DrawVdwDotsGL(short layer);
void DrawHydrogenDotsGL(short layer);
void DrawAccessibleDotsGL(short layer);
void DrawAtomLabelsGL(short layer);
void DrawUserLabelsGL(short layer);
void DrawForcesGL(short layer);
void DrawLayerAxesGL(short layer, bool global);

// Window services the renderer uses (display/glwindow.cpp).
// True while the 3D window's context is current and can be drawn into.
bool GLContextReady();
void SwapGL();
// Whether SwapGLArea can show part of the back buffer (double buffered,
// and GLX copies part of a buffer).
bool GLAreaSwappable();
// Copies the rectangle (x, y from the bottom left) of the back buffer to
// the window.
void SwapGLArea(int x, int y, int width, int height);
// Whether a key press waits for the 3D window's own window: a first press
// is taken off the queue, a repeat of a key held there left for the view.
bool TakeWaitingKeyPressGL();
// First display list of label font 0..2, 0 when it could not be loaded.
uint32_t LabelFontListBase(int font);
// The X font label font 0..2 is made from (its name), null past the last.
const char *LabelFontName(int font);
