// The OpenGL renderer: one redraw of every visible layer per eye, the shared
// display lists, the lights, and the primitives the scene walk draws with.
#include "display/glrender.h"
#include "PortingKit.h"
#include "surfaces/cubecases.h"
#include "model/records.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>
#include "display/colours.h"
#include "display/contourdraw.h"
#include "display/glbatch.h"
#include "display/glwindow.h"
#include "display/gldraw.h"
#include "display/ribbons.h"
#include "display/scene.h"
#include "model/session.h"
#include "model/settings.h"
#include "display/viewinput.h"

uint8_t openGLRendering;
uint32_t viewPicturesDrawn;
float sphereColour[3], bondColour[3];
float glColourTable[11][3];

// Spheres and cylinders of this eye go to the impostor batches.
static bool drawWithImpostors;
// The last whole picture with its depths, kept for drawing a group again
// over it; empty when another picture has been drawn since.
static struct {
  int width = 0, height = 0;
  std::vector<uint32_t> colour, depth;
} keptPicture;

static void DropKeptPicture() {
  std::vector<uint32_t>().swap(keptPicture.colour);
  std::vector<uint32_t>().swap(keptPicture.depth);
}

// Display lists of one eye's drawing.
enum : GLuint { kListCylinder = 1, kListAtomSphere = 2, kListUnitSphere = 3 };

static void ColourOfIndex(int32_t index, float out[3]) {
  RGBColor c;
  Index2Color(index, &c);
  out[0] = c.red / 65535.0f;
  out[1] = c.green / 65535.0f;
  out[2] = c.blue / 65535.0f;
}

static const float *ElementColourGL(unsigned element) {
  switch (element) {
    case 6: return glColourTable[0];
    case 1: return glColourTable[1];
    case 7: return glColourTable[2];
    case 8: return glColourTable[3];
    case 15: return glColourTable[4];
    case 16: return glColourTable[5];
    default: return glColourTable[6];
  }
}

double VdwRadius(unsigned element) { return elementTable[element < kElementCount ? element : 0].vdwRadius; }

void LoadViewMatricesGL() {
  if (!GLContextReady()) return;
  const ViewMatrices &v = viewMatrices;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(v.projection);
  glViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(v.modelView);
}

void UpdateElementColoursGL() {
  static const int slots[11] = {kColourC, kColourH, kColourN, kColourO, kColourP, kColourS,
                                kColourOtherAtom, kColourSSBond, kColourStrongHBond, kColourWeakHBond, kColourClash};
  if (!colourSettings) return;
  for (int i = 0; i < 11; i++) {
    const RGBColor &c = colourSettings[slots[i]];
    glColourTable[i][0] = c.red / 65535.0f;
    glColourTable[i][1] = c.green / 65535.0f;
    glColourTable[i][2] = c.blue / 65535.0f;
  }
}

void ResetGLDrawState() {
  if (viewInput.resetDrag) viewInput.resetDrag();
  byElementColourIndex = ByElementMarker();
  UpdateElementColoursGL();
}

void ClearGL() {
  if (!GLWindowOpen() || !GLContextReady()) return;
  DropKeptPicture();
  glClearColor(defaultColour.red / 65535.0f, defaultColour.green / 65535.0f, defaultColour.blue / 65535.0f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SwapGL();
}

// Every eye into the back buffers; false when a redraw is already running.
static bool DrawAllEyes() {
  if (drawingBusy || !GLWindowOpen() || !GLContextReady()) return false;
  EndDragWithoutButton();
  HeldValue<uint8_t> busy(drawingBusy, 1);
  // A redraw can come in the middle of another pass (an expose while a
  // density fit shows its progress): that pass gets its target back.
  HeldValue<uint16_t> target(renderTarget, kRenderGL);
  openGLRendering = 1;
  viewPicturesDrawn++;
  if (!StereoDrawn()) {
    currentEye = 0;
    DrawEyeGL();
  } else if (stereoMode > 1) {
    currentEye = 0;
    glDrawBuffer(GL_BACK_RIGHT);
    DrawEyeGL();
    glFinish();
    currentEye = 1;
    glDrawBuffer(GL_BACK_LEFT);
    DrawEyeGL();
    glFinish();
  } else {
    glDrawBuffer(GL_BACK);
    currentEye = 0;
    DrawEyeGL();
    currentEye = 1;
    DrawEyeGL();
  }
  currentEye = 0;
  return true;
}

void RedrawGL() {
  DropKeptPicture();
  if (!DrawAllEyes()) return;
  SwapGL();
}

bool RedrawGLUnswapped() {
  DropKeptPicture();
  if (!DrawAllEyes()) return false;
  glFinish();
  return true;
}

static void BuildDrawLists();
static void SetMaterial();

void RedrawGLKeepingPicture() {
  DropKeptPicture();
  if (!DrawAllEyes()) return;
  if (!StereoDrawn() && viewWidth > 0 && viewHeight > 0) {
    keptPicture.width = viewWidth;
    keptPicture.height = viewHeight;
    const size_t n = size_t(viewWidth) * size_t(viewHeight);
    keptPicture.colour.resize(n);
    keptPicture.depth.resize(n);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, viewWidth, viewHeight, GL_RGBA, GL_UNSIGNED_BYTE, keptPicture.colour.data());
    glReadPixels(0, 0, viewWidth, viewHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, keptPicture.depth.data());
  }
  SwapGL();
}

// The box (x, y from the bottom left, width, height) of the window that
// groups first..last and their hydrogens cover, with room for the lines'
// width; false where a group shows more than its atoms and bonds or a point
// has no place.
static bool GroupsBox(const Layer &l, int first, int last, int box[4]) {
  int left = viewWidth, right = -1, bottom = viewHeight, top = -1;
  auto add = [&](Point3D p) {
    short at[2];
    ProjectPointGL(at, &p);
    if (at[0] <= -32768 || at[0] >= 32767 || at[1] <= -32768 || at[1] >= 32767) return false;
    const int x = at[0], y = viewHeight - at[1];
    left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    return true;
  };
  for (int i = first; i <= last; i++) {
    const Group *g = l.groups[i];
    // A ribbon is built along the chain, dots and labels are drawn after
    // the groups.
    if (g->flags & (kGroupVdwDots | kGroupAccessDots | kGroupRibbon | kGroupLabelShown)) return false;
    for (int a = 0; a < g->atomCount; a++)
      if (!IsMissing(GroupAtoms(g)[a]) && !add(GroupAtoms(g)[a])) return false;
  }
  for (int i = 0; i < l.hydrogenCount; i++)
    if (l.hydrogens[i].group >= first && l.hydrogens[i].group <= last && !add(l.hydrogens[i].position)) return false;
  const int margin = int(lineWidth) + 4;
  box[0] = std::max(0, left - margin);
  box[1] = std::max(0, bottom - margin);
  box[2] = std::min(int(viewWidth), right + margin + 1) - box[0];
  box[3] = std::min(int(viewHeight), top + margin + 1) - box[1];
  return true;
}

// The kept picture and its depths back in the box of the buffer drawn into.
static void RestoreKeptPicture(const int box[4]) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, keptPicture.width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, box[0]);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, box[1]);
  // The box's bottom left corner as the raster position, a quarter pixel in.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRasterPos2f(-1 + (2 * box[0] + 0.5f) / keptPicture.width, -1 + (2 * box[1] + 0.5f) / keptPicture.height);
  LoadViewMatricesGL();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDrawPixels(box[2], box[3], GL_RGBA, GL_UNSIGNED_BYTE, keptPicture.colour.data());
  // Depths are written only through the depth test.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDrawPixels(box[2], box[3], GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, keptPicture.depth.data());
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

bool RedrawGroupGL(short layer, uint16_t index) {
  if (keptPicture.colour.empty() || keptPicture.width != viewWidth || keptPicture.height != viewHeight) return false;
  if (drawingBusy || !GLWindowOpen() || !GLAreaSwappable() || StereoDrawn()) return false;
  if (layer < 0 || layer > lastLayerIndex || layer >= kLayerSlots) return false;
  Layer &l = layerTable[layer];
  if (!(l.flags & kLayerVisible) || index >= l.groupCount) return false;
  // A surface is blended over the groups and labels drawn over them: those
  // are drawn whole.
  if ((l.surfaceVertices && l.vertexCount && (l.flags & kLayerVdwDots)) || labelKind == 2 || labelKind == 3 ||
      (l.labels && l.labelCount))
    return false;
  // Its neighbours draw their bonds to it, half in its colour.
  const int first = std::max(0, index - 1), last = std::min(l.groupCount - 1, index + 1);
  HeldValue<uint8_t> busy(drawingBusy, 1);
  HeldValue<uint16_t> target(renderTarget, kRenderGL);
  currentEye = 0;
  SetViewGL();
  int box[4];
  if (!GroupsBox(l, first, last, box)) return false;
  if (box[2] <= 0 || box[3] <= 0) return true;
  RestoreKeptPicture(box);
  glEnable(GL_SCISSOR_TEST);
  glScissor(box[0], box[1], box[2], box[3]);
  drawWithImpostors = ImpostorsAvailableGL();
  DropBatchesGL();
  glShadeModel(useMeshes ? GL_SMOOTH : GL_FLAT);
  // The same primitives at the same depths pass where the groups show and
  // nowhere else.
  glDepthFunc(GL_LEQUAL);
  SetLightsGL();
  BuildDrawLists();
  const uint32_t mask = StartLayerWalk(layer);
  SetMaterial();
  glLineWidth(lineWidth);
  for (int i = first; i <= last; i++) {
    Group *g = l.groups[i];
    previousGroup = i > 0 ? l.groups[i - 1] : nullptr;
    nextGroup = i + 1 < l.groupCount ? l.groups[i + 1] : nullptr;
    if (!(g->flags & mask)) continue;
    SetGroupColourGL(g->colourBackbone);
    EmitGroup(layer, g, uint16_t(i));
  }
  walkGroup = -1;
  FlushBatchesGL();
  if (l.hydrogens && l.hydrogenCount && (l.flags & kLayerShowHydrogens))
    for (int i = first; i <= last; i++) EmitLayerHydrogens(layer, i);
  FlushBatchesGL();
  glLineWidth(1.0f);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_SCISSOR_TEST);
  glDeleteLists(1, 4);
  SwapGLArea(box[0], box[1], box[2], box[3]);
  return true;
}

static GLint Slices(int16_t quality) { return 2 * quality + 3; }

static void BuildSphereList(GLuint id, double radius, GLint slices) {
  GLUquadric *q = gluNewQuadric();
  glNewList(id, GL_COMPILE);
  gluSphere(q, radius, slices, slices);
  glEndList();
  gluDeleteQuadric(q);
}

// The sphere and cylinder lists the scene walk draws with.
static void BuildDrawLists() {
  BuildSphereList(kListAtomSphere, atomSphereRadius, Slices(atomSmoothness));
  BuildSphereList(kListUnitSphere, 1.0, Slices(spacefillSmoothness));
  GLUquadric *q = gluNewQuadric();
  glNewList(kListCylinder, GL_COMPILE);
  gluCylinder(q, bondCylinderRadius, bondCylinderRadius, 1.0, Slices(cylinderSmoothness), 1);
  glEndList();
  gluDeleteQuadric(q);
}

void DrawEyeGL() {
  SetViewGL();
  // The impostors work in eye coordinates, which the side-by-side squeeze would distort.
  drawWithImpostors = !(StereoDrawn() && stereoMode == 0) && ImpostorsAvailableGL();
  DropBatchesGL();
  if (StereoDrawn() && stereoMode == 0) ScaleViewMatrix(1, 0.5, 1);
  glShadeModel(useMeshes ? GL_SMOOTH : GL_FLAT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClearDepth(1.0);
  SetLightsGL();
  BuildDrawLists();
  bool secondSplitImage = StereoDrawn() && stereoMode <= 1 && currentEye == 1;
  if (!secondSplitImage) {
    glClearColor(defaultColour.red / 65535.0f, defaultColour.green / 65535.0f, defaultColour.blue / 65535.0f, 0);
    ClearViewGL();
  }
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) DrawLayerGL(l);
  FlushBatchesGL();
  // A view with nothing drawn is cleared all the same.
  ClearHeldViewGL();
  glDeleteLists(1, 4);
}

void SetLightsGL() {
  int first = -1;
  for (int i = 0; i < kLightCount; i++)
    if (lights[i].on) {
      first = i;
      break;
    }
  for (int k = 0; k < 3; k++) {
    GLenum light = GLenum(GL_LIGHT0 + k);
    int i = first < 0 ? kLightCount : first + k;
    if (i >= kLightCount || (k > 0 && !lights[i].on)) {
      glDisable(light);
      continue;
    }
    const LightSetting &s = lights[i];
    GLfloat position[4] = {s.x, s.y, s.z, 0};
    GLfloat ambient[4] = {0.4f * s.intensity, 0.4f * s.intensity, 0.4f * s.intensity, 1};
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_AMBIENT, ambient);
    glEnable(light);
  }
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glEnable(GL_LIGHTING);
}

static void SetMaterial() {
  GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.1f, 0.1f, 0.1f, 1}, ambient[4] = {0.1f, 0.1f, 0.1f, 1};
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, kMaterialShininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
}

// The contours of the current map slot, drawn with every visible layer.
static void DrawCurrentMapContoursGL() {
  if (currentMapSlot >= kMapSlotCount) return;
  const MapSlot &m = mapSlots[currentMapSlot];
  if (!m.values && !m.drawUnitCell) return;
  if (m.level1Shown) {
    currentColourIndex = Color2Index(&m.colour1);
    contourDashed = m.level1Dotted;
    DrawMapContourGL(m.sigma * m.level1);
  }
  if (m.level2Shown && (!mouseDragging || motionDensity)) {
    currentColourIndex = Color2Index(&m.colour2);
    contourDashed = m.level2Dotted;
    DrawMapContourGL(m.sigma * m.level2);
  }
}

void DrawLayerGL(short layer) {
  if (layer < 0 || layer > lastLayerIndex || layer >= kLayerSlots) return;
  Layer &l = layerTable[layer];
  if (!(l.flags & kLayerVisible)) return;
  uint32_t mask = StartLayerWalk(layer);
  SetMaterial();
  glLineWidth(lineWidth);

  uint32_t takingPart = 0;
  for (int i = 0; i < l.groupCount; i++) {
    PrefetchGroupAhead(l, i);
    if (l.groups[i]->flags & mask) takingPart++;
  }
  bool thin = MotionThinning(takingPart);
  // A stride of 0 would divide by zero: it draws every group.
  uint32_t stride = motionGroupStride ? motionGroupStride : 1, counter = 0;
  previousGroup = nextGroup = nullptr;
  // Asking X for a key press costs a round to the server: asked after the
  // first group and then every 2 ms, which answers a key as soon.
  auto lastKeyCheck = std::chrono::steady_clock::now();
  bool firstKeyCheck = true;
  for (int i = 0; i < l.groupCount; i++) {
    if (thin && counter++ % stride != 0) continue;
    PrefetchGroupAhead(l, i);
    Group *g = l.groups[i];
    nextGroup = i + 1 < l.groupCount ? l.groups[i + 1] : nullptr;
    previousGroup = i > 0 ? l.groups[i - 1] : nullptr;
    if (g->flags & mask) {
      spaceFillGroup = (g->flags & kGroupVdwDots) && render3D ? 1 : 0;
      SetGroupColourGL(g->colourBackbone);
      EmitGroup(layer, g, uint16_t(i));
      spaceFillGroup = 0;
    }
    if (!rockAndRollOn) {
      auto now = std::chrono::steady_clock::now();
      if (firstKeyCheck || now - lastKeyCheck >= std::chrono::milliseconds(2)) {
        firstKeyCheck = false;
        lastKeyCheck = now;
        if (TakeWaitingKeyPressGL()) break;
      }
    }
  }
  walkGroup = -1;
  FlushBatchesGL();
  glDisable(GL_CULL_FACE);
  glLineWidth(1.0f);

  DrawCurrentMapContoursGL();
  if (l.flags & kLayerAxes) DrawLayerAxesGL(layer, false);
  if (!mouseDragging || (motionSideChains && liveRotationLabels)) {
    if (labelKind == 2 || labelKind == 3) DrawAtomLabelsGL(layer);
    if (l.labels && l.labelCount) DrawUserLabelsGL(layer);
  }
  if (l.flags & kLayerShowForces) DrawForcesGL(layer);
  if ((!mouseDragging || motionHydrogens) && l.hydrogens && l.hydrogenCount && (l.flags & kLayerShowHydrogens)) {
    glLineWidth(lineWidth);
    EmitLayerHydrogens(layer, -1);
    glLineWidth(1.0f);
  }
  if ((!mouseDragging || (motionSideChains && motionHBonds)) && l.hbonds && l.hbondCount &&
      (l.flags & kLayerShowHBonds))
    EmitLayerHBonds(layer);
  if ((l.flags & kLayerAccessDots) && !mouseDragging) DrawAccessibleDotsGL(layer);
  if ((l.flags & kLayerVdwDots) && !render3D) DrawVdwDotsGL(layer);
  if (l.flags & kLayerHasRibbon) {
    if (ribbonSettings && ribbonSettings->solidRibbon)
      DrawSolidRibbon(layer);
    else
      BuildRibbon(layer);
  }
  // The surface may be blended over what is drawn before it.
  FlushBatchesGL();
  if (l.surfaceVertices && l.vertexCount && (l.flags & kLayerVdwDots)) {
    if (!mouseDragging)
      DrawSurfaceGL(layer, surfaceDrawStyle);
    else if (cavityDrawStyle != 0)
      DrawSurfaceGL(layer, uint16_t(cavityDrawStyle - 1));
  }
  glDisable(GL_COLOR_MATERIAL);
}

// ---- Primitives of the scene walk -------------------------------------------------

void SetGroupColourGL(int32_t c) {
  byElementDraw = c == byElementColourIndex;
  if (byElementDraw) return;
  ColourOfIndex(c, sphereColour);
  if (!spaceFillGroup) ColourOfIndex(c, bondColour);
}

void SetSphereColourGL(int32_t c) { ColourOfIndex(c, sphereColour); }
void SetBondColourGL(int32_t c) { ColourOfIndex(c, bondColour); }

static void CopyColour(const float *from, float *to) {
  for (int i = 0; i < 3; i++) to[i] = from[i];
}

// One line in colour c with the normal (nx, ny, nz).
static void Line(const float c[3], float nx, float ny, float nz, double x1, double y1, double z1, double x2,
                 double y2, double z2) {
  ClearHeldViewGL();
  glColor3fv(c);
  glNormal3f(nx, ny, nz);
  glBegin(GL_LINES);
  glVertex3d(x1, y1, z1);
  glVertex3d(x2, y2, z2);
  glEnd();
}

void DrawAtomSphereGL(double x, double y, double z) {
  if (!GLContextReady()) return;
  if (render3D && mouseDragging && !solidInMotion) return;
  if (!showAtomSpheres && !spaceFillGroup) return;
  if (byElementDraw) CopyColour(ElementColourGL(currentElement), sphereColour);
  double s = 1;
  if (keepAtomProportions || spaceFillGroup) {
    s = VdwRadius(currentElement);
    if (caAtomDrawn && !spaceFillGroup) s *= caSizePercent / 100.0;
  } else if (caAtomDrawn && caSizePercent > 100) {
    s = caSizePercent / 100.0;
  }
  if (drawWithImpostors) {
    // The list's sphere scaled by s, with the normals the scaling shortened.
    if (s > 0) AddSphereGL(float(x), float(y), float(z), float(s * (spaceFillGroup ? 1.0 : atomSphereRadius)),
                           float(1.0 / s), sphereColour);
    return;
  }
  ClearHeldViewGL();
  glPushMatrix();
  glColor3fv(sphereColour);
  glTranslatef(float(x), float(y), float(z));
  glScalef(float(s), float(s), float(s));
  glCallList(spaceFillGroup ? kListUnitSphere : kListAtomSphere);
  glPopMatrix();
}

void DrawBondGL(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!GLContextReady()) return;
  if (spaceFillGroup && !mouseDragging) return;
  if (byElementDraw) CopyColour(ElementColourGL(currentElement), bondColour);
  if (!render3D || (mouseDragging && !solidInMotion)) {
    Line(bondColour, 0, 0, 1, x1, y1, z1, x2, y2, z2);
    return;
  }
  if (drawWithImpostors) {
    const float p1[3] = {float(x1), float(y1), float(z1)}, p2[3] = {float(x2), float(y2), float(z2)};
    AddCylinderGL(p1, p2, float(bondCylinderRadius), bondColour);
    return;
  }
  Point3D d = {x2 - x1, y2 - y1, z2 - z1};
  double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), angle, axis[2];
  CylinderRotation(d, &angle, axis);
  ClearHeldViewGL();
  glPushMatrix();
  glColor3fv(bondColour);
  glTranslated(x1, y1, z1);
  glRotated(angle, axis[0], axis[1], 0);
  glScaled(1, 1, length);
  glCallList(kListCylinder);
  glPopMatrix();
}

static void LineInCurrentColour(double x1, double y1, double z1, double x2, double y2, double z2) {
  float c[3];
  ColourOfIndex(currentColourIndex, c);
  Line(c, 0, 1, 0, x1, y1, z1, x2, y2, z2);
}

void DrawLineGL(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!GLContextReady()) return;
  LineInCurrentColour(x1, y1, z1, x2, y2, z2);
}

void DrawDashedLineGL(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!GLContextReady()) return;
  glLineStipple(1, 0xF0F0);
  glEnable(GL_LINE_STIPPLE);
  LineInCurrentColour(x1, y1, z1, x2, y2, z2);
  glDisable(GL_LINE_STIPPLE);
}

void DrawPointGL(double x, double y, double z) {
  if (!GLContextReady()) return;
  float c[3];
  ColourOfIndex(currentColourIndex, c);
  ClearHeldViewGL();
  glColor3fv(c);
  glBegin(GL_POINTS);
  glVertex3d(x, y, z);
  glEnd();
}

void DrawTextGL(double x, double y, double z, const char *text, RGBColor colour) {
  if (!GLContextReady() || !text) return;
  int font = labelTextSize < 9 ? 0 : labelTextSize <= 11 ? 1 : 2;
  GLuint base = LabelFontListBase(font);
  if (!base) return;
  ClearHeldViewGL();
  // A label is never lit (its raster colour would come from the lights), and
  // the colour and lighting of the primitives around it are theirs: the line
  // after a label must not be drawn in the label's colour.
  GLboolean lit = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  GLfloat before[4];
  glGetFloatv(GL_CURRENT_COLOR, before);
  glColor3f(colour.red / 65535.0f, colour.green / 65535.0f, colour.blue / 65535.0f);
  glRasterPos3d(x, y, z);
  static const GLenum names[6] = {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH,
                                  GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};
  static const GLint wanted[6] = {0, 0, 0, 0, 0, 1};
  GLint saved[6];
  for (int i = 0; i < 6; i++) {
    glGetIntegerv(names[i], &saved[i]);
    glPixelStorei(names[i], wanted[i]);
  }
  // The text is Mac Roman (distances end in 0x81, angles in 0xA1), the
  // label fonts' lists ISO 8859-1: a character the font lacks is left out.
  for (const char *c = text; *c; c++) {
    const UInt32 code = LatitudeUnicodeOf(static_cast<unsigned char>(*c));
    if (code <= 0xFF) glCallList(base + GLuint(code));
  }
  for (int i = 0; i < 6; i++) glPixelStorei(names[i], saved[i]);
  glColor4fv(before);
  if (lit) glEnable(GL_LIGHTING);
}
