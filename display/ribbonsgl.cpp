// The OpenGL forms of the solid ribbon's primitives: the band between two
// sections and the flat cap, lit with the sections' own normals.
#include <GL/gl.h>
#include "display/ribbons.h"

static void Vertex(const RibbonSection *s, int point, int normal) {
  glNormal3d(s->p[normal].x, s->p[normal].y, s->p[normal].z);
  glVertex3d(s->p[point].x, s->p[point].y, s->p[point].z);
}

void DrawRibbonBandGL(const RibbonSection *a, const RibbonSection *b, uint16_t kind) {
  double colours[3][3];
  for (int f = 0; f < 3; f++) RibbonFaceColour(kind, f, colours[f]);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 10; i++) {
    int j = i == 9 ? 0 : i + 1;
    const double *c = colours[RibbonFaceGroup(i)];
    glColor3d(c[0], c[1], c[2]);
    Vertex(a, i, i + kSectionLeaving);
    Vertex(a, j, j + kSectionArriving);
    Vertex(b, j, j + kSectionArriving);
    Vertex(b, j, j + kSectionArriving);
    Vertex(b, i, i + kSectionLeaving);
    Vertex(a, i, i + kSectionLeaving);
  }
  glEnd();
}

void DrawRibbonCapGL(const RibbonSection *s, uint16_t kind, bool end) {
  double side[3];
  RibbonFaceColour(kind, 1, side);
  int normal = (end ? kSectionLeaving : kSectionArriving) + kSectionCentre;
  glColor3d(side[0], side[1], side[2]);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 10; i++) {
    int j = i == 9 ? 0 : i + 1;
    Vertex(s, kSectionCentre, normal);
    Vertex(s, i, normal);
    Vertex(s, j, normal);
  }
  glEnd();
}
