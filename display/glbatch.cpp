// Batched drawing for the OpenGL renderer: spheres and cylinders as instanced
// boxes whose fragment shader casts a ray onto the exact surface and lights it
// as the fixed-function pipeline lit the old display lists, and the solid
// ribbon's triangles as one vertex array.
#include "display/glbatch.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

uint8_t impostorsAllowed = 1;

namespace {

// One sphere or cylinder: a = first end (centre) and radius; b = second end,
// or for a sphere b[0] the length of its shading normals.
struct Instance {
  float a[4], b[4], colour[3];
};
struct TriangleVertex {
  float p[3], n[3], colour[3];
};

std::vector<Instance> spheres, cylinders;
std::vector<TriangleVertex> triangles;

PFNGLCREATESHADERPROC CreateShader;
PFNGLSHADERSOURCEPROC ShaderSource;
PFNGLCOMPILESHADERPROC CompileShader;
PFNGLGETSHADERIVPROC GetShaderiv;
PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
PFNGLCREATEPROGRAMPROC CreateProgram;
PFNGLATTACHSHADERPROC AttachShader;
PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
PFNGLLINKPROGRAMPROC LinkProgram;
PFNGLGETPROGRAMIVPROC GetProgramiv;
PFNGLDELETESHADERPROC DeleteShader;
PFNGLISPROGRAMPROC IsProgram;
PFNGLUSEPROGRAMPROC UseProgram;
PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
PFNGLUNIFORM1IVPROC Uniform1iv;
PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray;
PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor;
PFNGLDRAWELEMENTSINSTANCEDPROC DrawElementsInstanced;
PFNGLBINDBUFFERPROC BindBuffer;

template <typename F>
bool Load(F *f, const char *name) {
  *f = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
  return *f != nullptr;
}

bool LoadEntryPoints() {
  return Load(&CreateShader, "glCreateShader") && Load(&ShaderSource, "glShaderSource") &&
         Load(&CompileShader, "glCompileShader") && Load(&GetShaderiv, "glGetShaderiv") &&
         Load(&GetShaderInfoLog, "glGetShaderInfoLog") && Load(&CreateProgram, "glCreateProgram") &&
         Load(&AttachShader, "glAttachShader") && Load(&BindAttribLocation, "glBindAttribLocation") &&
         Load(&LinkProgram, "glLinkProgram") && Load(&GetProgramiv, "glGetProgramiv") &&
         Load(&DeleteShader, "glDeleteShader") && Load(&IsProgram, "glIsProgram") &&
         Load(&UseProgram, "glUseProgram") && Load(&GetUniformLocation, "glGetUniformLocation") &&
         Load(&Uniform1iv, "glUniform1iv") && Load(&VertexAttribPointer, "glVertexAttribPointer") &&
         Load(&EnableVertexAttribArray, "glEnableVertexAttribArray") &&
         Load(&DisableVertexAttribArray, "glDisableVertexAttribArray") &&
         Load(&VertexAttribDivisor, "glVertexAttribDivisor") &&
         Load(&DrawElementsInstanced, "glDrawElementsInstanced") && Load(&BindBuffer, "glBindBuffer");
}

// The box around a sphere (a cube of side 2r) or a cylinder (a square prism
// along its axis), a little larger so that no edge pixel is lost.
const char *const vertexShader = R"(
attribute vec3 corner;
attribute vec4 endA;
attribute vec4 endB;
attribute vec3 colour;
varying vec3 modelPoint, eyeOrigin, fragmentColour;
varying vec4 a, b;
void main() {
#ifdef CYLINDER
  vec3 axis = endB.xyz - endA.xyz;
  float len = length(axis);
  vec3 u = len > 0.0 ? axis / len : vec3(0.0, 0.0, 1.0);
  vec3 v = normalize(cross(u, abs(u.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
  vec3 w = cross(u, v);
  vec3 p = (corner.z < 0.0 ? endA.xyz : endB.xyz) + (v * corner.x + w * corner.y) * (endA.w * 1.02);
#else
  vec3 p = endA.xyz + corner * (endA.w * 1.02);
#endif
  modelPoint = p;
  eyeOrigin = (gl_ModelViewMatrixInverse * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
  a = endA;
  b = endB;
  fragmentColour = colour;
  gl_Position = gl_ModelViewProjectionMatrix * vec4(p, 1.0);
}
)";

// Lighting as the fixed-function pipeline computes it for this renderer's
// material (colour material for ambient and diffuse, no emission,
// directional lights, local viewer, normals not renormalised).
const char *const fragmentShader = R"(
varying vec3 modelPoint, eyeOrigin, fragmentColour;
varying vec4 a, b;
uniform int lights[4];  // lighting on, then GL lights 0 to 2 enabled
vec3 Shade(vec3 n, vec3 eye, vec3 c) {
  if (lights[0] == 0) return c;
  vec3 sum = c * gl_LightModel.ambient.rgb;
  for (int i = 0; i < 3; i++) {
    if (lights[i + 1] == 0) continue;
    vec3 l = normalize(gl_LightSource[i].position.xyz);
    float d = dot(n, l);
    sum += c * gl_LightSource[i].ambient.rgb;
    if (d > 0.0) {
      sum += d * c * gl_LightSource[i].diffuse.rgb;
      float nh = dot(n, normalize(l + normalize(-eye)));
      if (nh > 0.0)
        sum += pow(nh, gl_FrontMaterial.shininess) * gl_FrontMaterial.specular.rgb * gl_LightSource[i].specular.rgb;
    }
  }
  return clamp(sum, 0.0, 1.0);
}
void Finish(vec3 hit, vec3 normal) {
  vec4 eye = gl_ModelViewMatrix * vec4(hit, 1.0);
  vec4 clip = gl_ProjectionMatrix * eye;
  gl_FragDepth = (gl_DepthRange.diff * clip.z / clip.w + gl_DepthRange.near + gl_DepthRange.far) * 0.5;
  gl_FragColor = vec4(Shade(gl_NormalMatrix * normal, eye.xyz, fragmentColour), 1.0);
}
void main() {
  vec3 dir = normalize(modelPoint - eyeOrigin);
  // From the point of the ray nearest the first end, so that the
  // arithmetic stays in small numbers.
  float t0 = dot(a.xyz - eyeOrigin, dir);
  vec3 oc = eyeOrigin + t0 * dir - a.xyz;
  float r = a.w;
#ifdef CYLINDER
  vec3 ba = b.xyz - a.xyz;
  float baba = dot(ba, ba), bard = dot(ba, dir), baoc = dot(ba, oc);
  float k2 = baba - bard * bard;
  if (k2 <= 1e-6 * baba) discard;
  float k1 = baba * dot(oc, dir) - baoc * bard;
  float k0 = baba * dot(oc, oc) - baoc * baoc - r * r * baba;
  float h = k1 * k1 - k2 * k0;
  if (h < 0.0) discard;
  h = sqrt(h);
  float t = (-k1 - h) / k2;
  float y = baoc + t * bard;
  if (y < 0.0 || y > baba) {
    // The inside of the open tube, seen through its end.
    t = (-k1 + h) / k2;
    y = baoc + t * bard;
    if (y < 0.0 || y > baba) discard;
  }
  Finish(a.xyz + oc + t * dir, (oc + t * dir - ba * (y / baba)) / r);
#else
  float s = dot(oc, dir);
  vec3 q = oc - s * dir;
  float h = r * r - dot(q, q);
  if (h < 0.0) discard;
  float t = -s - sqrt(h);
  vec3 hit = a.xyz + oc + t * dir;
  Finish(hit, (hit - a.xyz) / r * b.x);
#endif
}
)";

GLuint Compile(GLenum kind, const char *prefix, const char *body) {
  GLuint s = CreateShader(kind);
  const char *parts[3] = {"#version 120\n", prefix, body};
  ShaderSource(s, 3, parts, nullptr);
  CompileShader(s);
  GLint ok = 0;
  GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    GetShaderInfoLog(s, sizeof log, nullptr, log);
    fprintf(stderr, "The 3D view's shader did not compile (drawing without it): %s\n", log);
    DeleteShader(s);
    return 0;
  }
  return s;
}

GLuint BuildProgram(const char *prefix, GLint *lightsUniform) {
  GLuint vs = Compile(GL_VERTEX_SHADER, prefix, vertexShader);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, prefix, fragmentShader) : 0;
  if (!fs) return 0;
  GLuint p = CreateProgram();
  AttachShader(p, vs);
  AttachShader(p, fs);
  BindAttribLocation(p, 0, "corner");
  BindAttribLocation(p, 1, "endA");
  BindAttribLocation(p, 2, "endB");
  BindAttribLocation(p, 3, "colour");
  LinkProgram(p);
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = 0;
  GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) return 0;
  *lightsUniform = GetUniformLocation(p, "lights");
  return p;
}

struct Programs {
  GLXContext context = nullptr;
  bool ok = false;
  GLuint sphere = 0, cylinder = 0;
  GLint sphereLights = -1, cylinderLights = -1;
} programs;

bool VersionAtLeast(int major, int minor) {
  const char *v = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  int M = 0, m = 0;
  if (!v || sscanf(v, "%d.%d", &M, &m) != 2) return false;
  return M > major || (M == major && m >= minor);
}

// The unit box: corner i has x, y, z = -1 or +1 from its bits 0, 1, 2;
// triangles wound counter-clockwise seen from outside.
const GLfloat boxCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
const GLubyte boxTriangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

void DrawInstances(const std::vector<Instance> &list, GLuint program, GLint lightsUniform) {
  if (list.empty()) return;
  UseProgram(program);
  GLint lights[4] = {glIsEnabled(GL_LIGHTING), glIsEnabled(GL_LIGHT0), glIsEnabled(GL_LIGHT1),
                     glIsEnabled(GL_LIGHT2)};
  Uniform1iv(lightsUniform, 4, lights);
  BindBuffer(GL_ARRAY_BUFFER, 0);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EnableVertexAttribArray(0);
  VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, boxCorners);
  const GLsizei stride = sizeof(Instance);
  const Instance *first = list.data();
  VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, first->a);
  VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, first->b);
  VertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, first->colour);
  for (GLuint i = 1; i <= 3; i++) {
    EnableVertexAttribArray(i);
    VertexAttribDivisor(i, 1);
  }
  GLboolean culling = glIsEnabled(GL_CULL_FACE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  DrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, boxTriangles, GLsizei(list.size()));
  if (!culling) glDisable(GL_CULL_FACE);
  for (GLuint i = 1; i <= 3; i++) {
    VertexAttribDivisor(i, 0);
    DisableVertexAttribArray(i);
  }
  DisableVertexAttribArray(0);
  UseProgram(0);
}

void DrawTriangles() {
  if (triangles.empty()) return;
  const GLsizei stride = sizeof(TriangleVertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, triangles[0].p);
  glNormalPointer(GL_FLOAT, stride, triangles[0].n);
  glColorPointer(3, GL_FLOAT, stride, triangles[0].colour);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(triangles.size()));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

bool ImpostorsAvailableGL() {
  if (!impostorsAllowed) return false;
  GLXContext current = glXGetCurrentContext();
  if (!current) return false;
  // A new window has a new context with none of the old programs.
  if (current == programs.context && (!programs.ok || IsProgram(programs.sphere))) return programs.ok;
  programs = Programs();
  programs.context = current;
  static const bool entryPoints = LoadEntryPoints();
  if (!entryPoints || !VersionAtLeast(3, 3)) return false;
  programs.sphere = BuildProgram("", &programs.sphereLights);
  programs.cylinder = programs.sphere ? BuildProgram("#define CYLINDER\n", &programs.cylinderLights) : 0;
  programs.ok = programs.sphere && programs.cylinder;
  return programs.ok;
}

void AddSphereGL(float x, float y, float z, float r, float normalScale, const float rgb[3]) {
  spheres.push_back({{x, y, z, r}, {normalScale, 0, 0, 0}, {rgb[0], rgb[1], rgb[2]}});
}

void AddCylinderGL(const float p1[3], const float p2[3], float r, const float rgb[3]) {
  cylinders.push_back({{p1[0], p1[1], p1[2], r}, {p2[0], p2[1], p2[2], 0}, {rgb[0], rgb[1], rgb[2]}});
}

void AddTriangleVertexGL(const double p[3], const double n[3], const float rgb[3]) {
  triangles.push_back({{float(p[0]), float(p[1]), float(p[2])},
                       {float(n[0]), float(n[1]), float(n[2])},
                       {rgb[0], rgb[1], rgb[2]}});
}

void FlushBatchesGL() {
  if (!spheres.empty() || !cylinders.empty()) {
    if (ImpostorsAvailableGL()) {
      DrawInstances(spheres, programs.sphere, programs.sphereLights);
      DrawInstances(cylinders, programs.cylinder, programs.cylinderLights);
    }
  }
  DrawTriangles();
  DropBatchesGL();
}

void DropBatchesGL() {
  spheres.clear();
  cylinders.clear();
  triangles.clear();
}
