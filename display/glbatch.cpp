// Batched drawing for the OpenGL renderer: spheres and cylinders as instanced
// boxes whose fragment shader casts a ray onto the exact surface and lights it
// as the fixed-function pipeline lit the old display lists, and the solid
// ribbon's triangles as one vertex array.  Spheres are lit once per pixel:
// a first pass keeps the number of the nearest sphere at each pixel, a
// second lights that sphere there (lighting every hidden sphere fragment
// cost most of a space-filled frame).
#include "display/glbatch.h"
#include "display/facing.h"
#include "display/spherecull.h"
#include <algorithm>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <malloc.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

uint8_t impostorsAllowed = 1;
uint8_t facingChoiceAllowed = 1;
uint8_t sphereAreasAllowed = 1;
uint8_t sphereChoiceAllowed = 1;
uint8_t viewClearHeldAllowed = 1;

namespace {

// One sphere or cylinder: a = first end (centre) and radius; b = second end,
// or for a sphere b[0] the length of its shading normals and b[1] its number
// in the batch from 1.  Three whole texels of a buffer texture.
struct Instance {
  float a[4], b[4], colour[4];
};
struct TriangleVertex {
  float p[3], n[3], colour[3];
};

std::vector<Instance> spheres, cylinders;

std::vector<TriangleVertex> triangles;
std::vector<GLuint> triangleIndices;

// The view's clear held back, with the state it was asked for in.
struct HeldClear {
  bool held = false;
  GLfloat colour[4];
  GLdouble depth;
  GLboolean colourMask[4], depthMask, scissor;
  GLint box[4];
};
HeldClear heldClear;

// The state a clear depends on, read from the GL or put back into it.
void ReadClearState(HeldClear &c) {
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c.colour);
  glGetDoublev(GL_DEPTH_CLEAR_VALUE, &c.depth);
  glGetBooleanv(GL_COLOR_WRITEMASK, c.colourMask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &c.depthMask);
  c.scissor = glIsEnabled(GL_SCISSOR_TEST);
  glGetIntegerv(GL_SCISSOR_BOX, c.box);
}
void SetClearState(const HeldClear &c) {
  glClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
  glClearDepth(c.depth);
  glColorMask(c.colourMask[0], c.colourMask[1], c.colourMask[2], c.colourMask[3]);
  glDepthMask(c.depthMask);
  if (c.scissor)
    glEnable(GL_SCISSOR_TEST);
  else
    glDisable(GL_SCISSOR_TEST);
  glScissor(c.box[0], c.box[1], c.box[2], c.box[3]);
}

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
PFNGLUNIFORM1IPROC Uniform1i;
PFNGLUNIFORM3FVPROC Uniform3fv;
PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray;
PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor;
PFNGLDRAWELEMENTSINSTANCEDPROC DrawElementsInstanced;
PFNGLBINDBUFFERPROC BindBuffer;
PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
PFNGLCLEARBUFFERUIVPROC ClearBufferuiv;
PFNGLCLEARBUFFERFVPROC ClearBufferfv;
PFNGLTEXBUFFERPROC TexBuffer;
PFNGLACTIVETEXTUREPROC ActiveTexture;
PFNGLUNIFORM4FPROC Uniform4f;
PFNGLGENBUFFERSPROC GenBuffers;
PFNGLDELETEBUFFERSPROC DeleteBuffers;
PFNGLBUFFERDATAPROC BufferData;
PFNGLBUFFERSUBDATAPROC BufferSubData;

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
         Load(&Uniform1i, "glUniform1i") &&
         Load(&Uniform3fv, "glUniform3fv") && Load(&VertexAttribPointer, "glVertexAttribPointer") &&
         Load(&EnableVertexAttribArray, "glEnableVertexAttribArray") &&
         Load(&DisableVertexAttribArray, "glDisableVertexAttribArray") &&
         Load(&VertexAttribDivisor, "glVertexAttribDivisor") &&
         Load(&DrawElementsInstanced, "glDrawElementsInstanced") && Load(&BindBuffer, "glBindBuffer");
}

// What the spheres' two passes need besides the shaders (GL 3.1).
bool LoadTargetEntryPoints() {
  return Load(&GenFramebuffers, "glGenFramebuffers") && Load(&BindFramebuffer, "glBindFramebuffer") &&
         Load(&FramebufferTexture2D, "glFramebufferTexture2D") &&
         Load(&FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
         Load(&CheckFramebufferStatus, "glCheckFramebufferStatus") &&
         Load(&GenRenderbuffers, "glGenRenderbuffers") && Load(&BindRenderbuffer, "glBindRenderbuffer") &&
         Load(&RenderbufferStorage, "glRenderbufferStorage") && Load(&ClearBufferuiv, "glClearBufferuiv") &&
         Load(&ClearBufferfv, "glClearBufferfv") && Load(&TexBuffer, "glTexBuffer") &&
         Load(&ActiveTexture, "glActiveTexture") && Load(&Uniform4f, "glUniform4f") &&
         Load(&GenBuffers, "glGenBuffers") && Load(&DeleteBuffers, "glDeleteBuffers") &&
         Load(&BufferData, "glBufferData") && Load(&BufferSubData, "glBufferSubData");
}

// Everything is worked out in eye coordinates (the model view of a mono or
// hardware-stereo view turns and moves but does not scale).  A sphere is a
// square facing the eye that covers its outline, a cylinder a rectangle at
// its nearest depth covering the projections of its ends' spheres.
// What the vertex shader hands the fragment shader.
const char *const passedOn = R"(
SMOOTH vec3 eyePoint;
FLAT vec3 centre, fragmentColour;
#ifdef CYLINDER
FLAT vec3 otherEnd;
#endif
FLAT float radius, normalScale;
#ifdef NUMBERED
FLAT float number;
#endif
)";

const char *const vertexShader = R"(
#ifdef FETCHED
// Four vertices a sphere, read from the spheres' buffer texture: one draw
// without instances, which llvmpipe would run through one by one.
uniform samplerBuffer sphereData;
#else
attribute vec3 corner;
attribute vec4 endA;
attribute vec4 endB;
attribute vec3 colour;
#endif
void main() {
#ifdef FETCHED
  int at = gl_VertexID / 4 * 3;
  vec4 endA = texelFetch(sphereData, at), endB = texelFetch(sphereData, at + 1);
  vec3 colour = texelFetch(sphereData, at + 2).rgb;
  vec3 corner = vec3(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1), 0.0);
#endif
  vec3 c = (gl_ModelViewMatrix * vec4(endA.xyz, 1.0)).xyz;
  float r = endA.w * 1.02;
  // Never nearer than the near plane, so that what lies beyond it is drawn.
  float nearest = -1.001 * gl_ProjectionMatrix[3][2] / (gl_ProjectionMatrix[2][2] - 1.0);
#ifdef CYLINDER
  // A rectangle at the cylinder's nearest depth around the projections of
  // the spheres about its two ends.
  vec3 e = (gl_ModelViewMatrix * vec4(endB.xyz, 1.0)).xyz;
  float front = min(max(c.z, e.z) + r, nearest);
  vec2 pc = c.xy * (front / c.z), pe = e.xy * (front / e.z);
  float rc = r * front / (c.z + r) + length(c.xy) * (front / (c.z + r) - front / (c.z - r));
  float re = r * front / (e.z + r) + length(e.xy) * (front / (e.z + r) - front / (e.z - r));
  vec2 along = pe - pc;
  float l = length(along);
  along = l > 1e-6 ? along / l : vec2(1.0, 0.0);
  vec2 across = vec2(-along.y, along.x) * max(rc, re);
  vec2 q = corner.x < 0.5 ? pc - along * rc : pe + along * re;
  vec3 p = vec3(q + (corner.y < 0.5 ? -across : across), front);
  otherEnd = e;
#else
  vec3 p;
  float d = length(c);
  if (c.z + r < nearest && d > r) {
    // The square across the cone of sight in the plane touching the sphere
    // at its nearest point: the tightest square whatever the direction.
    vec3 a = c / d;
    vec3 u = normalize(cross(a, abs(a.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 v = cross(u, a);
    float h = (d - r) * r / sqrt(d * d - r * r);
    p = a * (d - r) + (u * (corner.x * 2.0 - 1.0) + v * (corner.y * 2.0 - 1.0)) * h;
  } else {
    // Across the near plane: the rectangle there around the projection of
    // the bounding cube, whose far corners project nearer the axis of view.
    float front = min(c.z + r, nearest), k = front / (c.z - r);
    vec2 low = min(c.xy - r, (c.xy - r) * k), high = max(c.xy + r, (c.xy + r) * k);
    p = vec3(mix(low, high, corner.xy), front);
  }
#endif
  eyePoint = p;
  centre = c;
  radius = endA.w;
  normalScale = endB.x;
#ifdef NUMBERED
  number = endB.y;
#endif
  fragmentColour = colour;
  gl_Position = gl_ProjectionMatrix * vec4(p, 1.0);
}
)";

// Lighting as the fixed-function pipeline computes it for this renderer's
// material (colour material for ambient and diffuse, no emission,
// directional lights, local viewer, normals not renormalised), from the
// light terms the program works out once per batch.
static_assert(kMaterialShininess == 10, "the shaders' highlight raises to the 10th power");
const char *const lightingCode = R"(
uniform int lit;  // 0 draws the colour as it is
// Lights from lightCount on are off; an off light below it has no diffuse
// and no specular colour.
uniform int lightCount;
uniform vec3 ambient, lightDirection[3], lightDiffuse[3], lightSpecular[3];
float Highlight(vec3 n, vec3 toEye, int i, float d) {
  float nh = max(dot(n, normalize(lightDirection[i] + toEye)), 0.0);
  float x2 = nh * nh, x4 = x2 * x2;
  // The material's shininess, 10: multiplications instead of pow.
  float p = x4 * x4 * x2;
  return d > 0.0 ? p : 0.0;
}
float Depth(vec3 hit) {
  float ndc = (gl_ProjectionMatrix[2][2] * hit.z + gl_ProjectionMatrix[3][2]) / -hit.z;
  return (gl_DepthRange.diff * ndc + gl_DepthRange.near + gl_DepthRange.far) * 0.5;
}
#ifndef NUMBERED
void Finish(vec3 hit, vec3 n, vec3 c) {
  vec3 sum = c;
  if (lit != 0) {
    vec3 toEye = normalize(-hit);
    // The terms add up in the order of the lights, each off light adding 0.
    vec3 diffuse = ambient, specular = vec3(0.0);
    for (int i = 0; i < lightCount; i++) {
      float d = dot(n, lightDirection[i]);
      diffuse += max(d, 0.0) * lightDiffuse[i];
      specular += Highlight(n, toEye, i, d) * lightSpecular[i];
    }
    sum = c * diffuse + specular;
  }
  gl_FragColor = vec4(clamp(sum, 0.0, 1.0), 1.0);
  gl_FragDepth = Depth(hit);
}
#endif
)";

// A sphere or cylinder cast onto its rectangle; NUMBERED keeps only the
// depth and number of a sphere for the lighting pass.
const char *const fragmentShader = R"(
#ifdef NUMBERED
out uint sphereNumber;
#endif
void main() {
  vec3 dir = normalize(eyePoint);
  float r = radius;
#ifdef CYLINDER
  // From the point of the ray nearest the first end, so that the
  // arithmetic stays in small numbers.
  float t0 = dot(centre, dir);
  vec3 oc = t0 * dir - centre;
  vec3 ba = otherEnd - centre;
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
  Finish((t0 + t) * dir, (oc + t * dir - ba * (y / baba)) / r, fragmentColour);
#else
  float s = dot(centre, dir);
  vec3 q = centre - s * dir;
  float h = r * r - dot(q, q);
  if (h < 0.0) discard;
  vec3 hit = (s - sqrt(h)) * dir;
#ifdef NUMBERED
  sphereNumber = uint(number);
  gl_FragDepth = Depth(hit);
#else
  Finish(hit, (hit - centre) * (normalScale / r), fragmentColour);
#endif
#endif
}
)";

// The lighting pass: a rectangle over the view lights, at each pixel, the
// sphere whose number the first pass kept there, with the arithmetic of the
// one-pass sphere above.
const char *const litSphereVertexShader = R"(
in vec2 corner;  // device coordinates
void main() { gl_Position = vec4(corner, 0.0, 1.0); }
)";
const char *const litSphereShader = R"(
uniform usampler2D numbers;
uniform samplerBuffer sphereData;  // three texels of each sphere's instance
uniform vec4 viewport;
void main() {
  uint k = texelFetch(numbers, ivec2(gl_FragCoord.xy), 0).r;
  if (k == 0u) discard;
  int at = int(k - 1u) * 3;
  vec4 a = texelFetch(sphereData, at);
  float normalScale = texelFetch(sphereData, at + 1).x;
  vec3 colour = texelFetch(sphereData, at + 2).rgb;
  vec2 ndc = (gl_FragCoord.xy - viewport.xy) / viewport.zw * 2.0 - 1.0;
  vec4 e = gl_ProjectionMatrixInverse * vec4(ndc, -1.0, 1.0);
  vec3 dir = normalize(e.xyz / e.w);
  vec3 centre = (gl_ModelViewMatrix * vec4(a.xyz, 1.0)).xyz;
  float r = a.w;
  float s = dot(centre, dir);
  vec3 q = centre - s * dir;
  // The first pass hit the sphere here: rounding must leave no hole at its rim.
  float h = max(r * r - dot(q, q), 0.0);
  vec3 hit = (s - sqrt(h)) * dir;
  Finish(hit, (hit - centre) * (normalScale / r), colour);
}
)";

// The shader of parts (version, definitions, code ...), 0 when it fails.
GLuint CompileParts(GLenum kind, const char *const *parts, GLsizei count) {
  GLuint s = CreateShader(kind);
  ShaderSource(s, count, parts, nullptr);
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

GLuint Compile(GLenum kind, const char *prefix, const char *body) {
  // What stays the same over a sphere or cylinder is not interpolated.
  // The spheres' buffer texture needs GLSL 1.40.
  const char *parts[6] = {strstr(prefix, "FETCHED") ? "#version 140\n" : "#version 130\n",
                          kind == GL_VERTEX_SHADER ? "#define SMOOTH out\n#define FLAT flat out\n"
                                                   : "#define SMOOTH in\n#define FLAT flat in\n",
                          prefix, passedOn, kind == GL_VERTEX_SHADER ? "" : lightingCode, body};
  return CompileParts(kind, parts, 6);
}

struct LightUniforms {
  GLint lit, lightCount, ambient, direction, diffuse, specular;
};

GLuint Link(GLuint vs, GLuint fs, LightUniforms *u) {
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
  u->lit = GetUniformLocation(p, "lit");
  u->lightCount = GetUniformLocation(p, "lightCount");
  u->ambient = GetUniformLocation(p, "ambient");
  u->direction = GetUniformLocation(p, "lightDirection");
  u->diffuse = GetUniformLocation(p, "lightDiffuse");
  u->specular = GetUniformLocation(p, "lightSpecular");
  return p;
}

GLuint BuildProgram(const char *prefix, LightUniforms *u) {
  GLuint vs = Compile(GL_VERTEX_SHADER, prefix, vertexShader);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, prefix, fragmentShader) : 0;
  if (!fs) return 0;
  return Link(vs, fs, u);
}

// The lighting pass of the spheres (GLSL 1.40 for the buffer texture).
GLuint BuildLitSphereProgram(LightUniforms *u, GLint *viewportAt) {
  const char *vertexParts[2] = {"#version 140\n", litSphereVertexShader};
  const char *fragmentParts[3] = {"#version 140\n", lightingCode, litSphereShader};
  GLuint vs = CompileParts(GL_VERTEX_SHADER, vertexParts, 2);
  GLuint fs = vs ? CompileParts(GL_FRAGMENT_SHADER, fragmentParts, 3) : 0;
  if (!fs) return 0;
  GLuint p = Link(vs, fs, u);
  if (!p) return 0;
  UseProgram(p);
  Uniform1i(GetUniformLocation(p, "numbers"), 0);
  Uniform1i(GetUniformLocation(p, "sphereData"), 1);
  UseProgram(0);
  *viewportAt = GetUniformLocation(p, "viewport");
  return p;
}

struct Programs {
  GLXContext context = nullptr;
  bool ok = false;
  GLuint sphere = 0, cylinder = 0;
  LightUniforms sphereLights{}, cylinderLights{};
  // The two passes of the spheres (0 where the GL cannot): the numbering
  // program, the lighting program, and the off-screen target of numbers.
  GLuint numbered = 0, litSpheres = 0;
  LightUniforms numberedLights{}, litSphereLights{};
  GLint viewportAt = -1;
  GLuint framebuffer = 0, numbers = 0, depth = 0;
  GLint width = 0, height = 0;
  GLuint sphereBuffer = 0, sphereTexture = 0;
  GLuint cornerIndices = 0;  // two triangles of each sphere's four vertices
  size_t cornerSpheres = 0;   // spheres the corner indices cover
  GLuint shownIndices = 0;    // the same for the spheres a pixel can show
  size_t shownBytes = 0;
  // Bytes the sphere and cylinder buffers hold room for: they only grow, so
  // a frame refills them instead of handing the GL new storage, which Mesa
  // took from the system and gave back every frame.
  size_t sphereBytes = 0, cylinderBytes = 0;
  GLuint cylinderBuffer = 0;
} programs;

// Draws of many spheres or cylinders go to the GL in runs of this many:
// Mesa's vertex stage takes working memory for the whole of a draw, and
// above about 32 MB the C library maps it fresh and unmaps it each frame
// (a sudden slowdown above about 121,000 spheres).
constexpr size_t kDrawRun = 32768;

// Copies bytes of data into buffer (bound to target, GL_ARRAY_BUFFER unless
// given, on return), giving it more room only when it holds too little.
void FillKeptBuffer(GLuint buffer, size_t *room, const void *data, size_t bytes, GLenum target = GL_ARRAY_BUFFER) {
  BindBuffer(target, buffer);
  if (bytes > *room) {
    *room = std::max(bytes, *room + *room / 2);
    BufferData(target, GLsizeiptr(*room), nullptr, GL_DYNAMIC_DRAW);
  }
  BufferSubData(target, 0, GLsizeiptr(bytes), data);
}

bool VersionAtLeast(int major, int minor) {
  const char *v = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  int M = 0, m = 0;
  if (!v || sscanf(v, "%d.%d", &M, &m) != 2) return false;
  return M > major || (M == major && m >= minor);
}

// The rectangle of a sphere or a cylinder, facing the eye.
const GLfloat squareCorners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const GLubyte squareTriangles[6] = {0, 1, 2, 2, 1, 3};

// The fixed-function light terms of the current GL state, as uniforms.
void SetLightUniforms(const LightUniforms &u) {
  Uniform1i(u.lit, glIsEnabled(GL_LIGHTING));
  if (!glIsEnabled(GL_LIGHTING)) return;
  GLfloat ambient[4], specular[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  GLfloat direction[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, diffuse[3][3] = {}, lightSpecular[3][3] = {};
  int count = 0;
  for (int n = 0; n < 3; n++) {
    GLenum light = GLenum(GL_LIGHT0 + n);
    if (!glIsEnabled(light)) continue;
    count = n + 1;
    GLfloat a[4], d[4], s[4], p[4];
    glGetLightfv(light, GL_AMBIENT, a);
    glGetLightfv(light, GL_DIFFUSE, d);
    glGetLightfv(light, GL_SPECULAR, s);
    glGetLightfv(light, GL_POSITION, p);  // eye coordinates, w 0
    float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int k = 0; k < 3; k++) {
      ambient[k] += a[k];
      direction[n][k] = length > 0 ? p[k] / length : 0;
      diffuse[n][k] = d[k];
      lightSpecular[n][k] = s[k] * specular[k];
    }
  }
  Uniform1i(u.lightCount, count);
  Uniform3fv(u.ambient, 1, ambient);
  Uniform3fv(u.direction, 3, direction[0]);
  Uniform3fv(u.diffuse, 3, diffuse[0]);
  Uniform3fv(u.specular, 3, lightSpecular[0]);
}

// Draws the instances of list, or with source a buffer holding a copy of
// them, from that buffer.
void DrawInstances(const std::vector<Instance> &list, GLuint program, const LightUniforms &lights,
                   const GLfloat (*corners)[3], const GLubyte *triangles, GLsizei indexCount,
                   GLuint source = 0) {
  if (list.empty()) return;
  ClearHeldViewGL();
  UseProgram(program);
  SetLightUniforms(lights);
  BindBuffer(GL_ARRAY_BUFFER, 0);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EnableVertexAttribArray(0);
  VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
  const GLsizei stride = sizeof(Instance);
  const Instance *first = source ? nullptr : list.data();
  for (GLuint i = 1; i <= 3; i++) {
    EnableVertexAttribArray(i);
    VertexAttribDivisor(i, 1);
  }
  GLboolean culling = glIsEnabled(GL_CULL_FACE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (size_t start = 0; start < list.size(); start += kDrawRun) {
    size_t count = std::min(kDrawRun, list.size() - start);
    if (source) BindBuffer(GL_ARRAY_BUFFER, source);
    const char *base = reinterpret_cast<const char *>(first) + start * sizeof(Instance);
    VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, a));
    VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, b));
    VertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, colour));
    if (source) BindBuffer(GL_ARRAY_BUFFER, 0);
    DrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, triangles, GLsizei(count));
  }
  if (!culling) glDisable(GL_CULL_FACE);
  for (GLuint i = 1; i <= 3; i++) {
    VertexAttribDivisor(i, 0);
    DisableVertexAttribArray(i);
  }
  DisableVertexAttribArray(0);
  UseProgram(0);
}

// The off-screen numbers and depth of at least width x height pixels.
bool SizeSphereTargets(GLint width, GLint height) {
  Programs &p = programs;
  if (p.framebuffer && p.width >= width && p.height >= height) return true;
  if (!p.framebuffer) {
    p.cornerSpheres = 0;
    GenFramebuffers(1, &p.framebuffer);
    glGenTextures(1, &p.numbers);
    GenRenderbuffers(1, &p.depth);
    GenBuffers(1, &p.sphereBuffer);
    p.sphereBytes = 0;
    GenBuffers(1, &p.cornerIndices);
    glGenTextures(1, &p.sphereTexture);
  }
  p.width = std::max(width, p.width);
  p.height = std::max(height, p.height);
  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glBindTexture(GL_TEXTURE_2D, p.numbers);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, p.width, p.height, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
  glBindTexture(GL_TEXTURE_2D, GLuint(texture));
  BindRenderbuffer(GL_RENDERBUFFER, p.depth);
  RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, p.width, p.height);
  BindRenderbuffer(GL_RENDERBUFFER, 0);
  GLint drawn = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, p.framebuffer);
  FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.numbers, 0);
  FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  bool complete = CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
  if (!complete) p.numbered = 0;  // the one-pass spheres from now on
  return complete;
}

// Up to this many spheres the lighting pass is cut to the tiles their
// outlines touch; more (small spheres cover a large structure's view
// densely) take one rectangle around them all.
constexpr size_t kTiledSphereCount = 20000;
constexpr int kAreaTile = 16;  // pixels

// Device coordinates (lower left x, y, upper right x, y) of the projection
// of the eye-space box lo..hi; false when the box reaches the eye's plane.
bool ProjectedBox(const double projection[16], const double lo[3], const double hi[3], double out[4]) {
  out[0] = out[1] = HUGE_VAL;
  out[2] = out[3] = -HUGE_VAL;
  for (int corner = 0; corner < 8; corner++) {
    const double e[3] = {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
    double clip[4];
    for (int row = 0; row < 4; row++)
      clip[row] = projection[row] * e[0] + projection[4 + row] * e[1] + projection[8 + row] * e[2] + projection[12 + row];
    if (!(clip[3] > 1e-9)) return false;
    for (int k = 0; k < 2; k++) {
      double v = clip[k] / clip[3];
      if (!std::isfinite(v)) return false;
      out[k] = std::min(out[k], v);
      out[2 + k] = std::max(out[2 + k], v);
    }
  }
  return true;
}

// Two triangles (device coordinates) for each rectangle of the viewport that
// holds pixels the spheres of the batch can cover (those numbered in shown,
// or all of them when shown is null): the tiles touched by the projection of
// each sphere's eye-space box, or for many spheres the one rectangle around
// all of them, two pixels wider; the whole viewport when a box reaches the
// eye's plane.  The lighting pass runs only there.
void SphereAreas(const GLint viewport[4], const std::vector<uint32_t> *shown, std::vector<GLfloat> &corners) {
  corners.clear();
  auto rectangle = [&](double x0, double y0, double x1, double y1) {
    const GLfloat r[12] = {GLfloat(x0), GLfloat(y0), GLfloat(x1), GLfloat(y0), GLfloat(x0), GLfloat(y1),
                           GLfloat(x0), GLfloat(y1), GLfloat(x1), GLfloat(y0), GLfloat(x1), GLfloat(y1)};
    corners.insert(corners.end(), r, r + 12);
  };
  if (!sphereAreasAllowed) return rectangle(-1, -1, 1, 1);
  double modelView[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // A scaled view scales a radius by at most its longest axis.
  double scale = 0;
  for (int c = 0; c < 3; c++)
    scale = std::max(scale, std::sqrt(modelView[4 * c] * modelView[4 * c] + modelView[4 * c + 1] * modelView[4 * c + 1] +
                                      modelView[4 * c + 2] * modelView[4 * c + 2]));
  auto eyeBox = [&](const Instance &s, double lo[3], double hi[3]) {
    double r = s.a[3] * scale;
    for (int k = 0; k < 3; k++) {
      double e = modelView[k] * s.a[0] + modelView[4 + k] * s.a[1] + modelView[8 + k] * s.a[2] + modelView[12 + k];
      lo[k] = std::min(lo[k], e - r);
      hi[k] = std::max(hi[k], e + r);
    }
  };
  const double margin[2] = {4.0 / viewport[2], 4.0 / viewport[3]};
  const size_t count = shown ? shown->size() : spheres.size();
  auto sphere = [&](size_t i) -> const Instance & { return spheres[shown ? (*shown)[i] : i]; };
  if (count > kTiledSphereCount) {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, box[4];
    for (size_t i = 0; i < count; i++) eyeBox(sphere(i), lo, hi);
    if (!ProjectedBox(projection, lo, hi, box)) return rectangle(-1, -1, 1, 1);
    double x0 = std::max(-1.0, box[0] - margin[0]), y0 = std::max(-1.0, box[1] - margin[1]);
    double x1 = std::min(1.0, box[2] + margin[0]), y1 = std::min(1.0, box[3] + margin[1]);
    if (x0 < x1 && y0 < y1) rectangle(x0, y0, x1, y1);
    return;
  }
  const int columns = (viewport[2] + kAreaTile - 1) / kAreaTile, rows = (viewport[3] + kAreaTile - 1) / kAreaTile;
  static std::vector<uint8_t> touched;  // kept between frames
  touched.assign(size_t(columns) * rows, 0);
  // Device x or y to its tile, clamped to the grid.
  auto tile = [](double v, double margin, int pixels, int count) {
    double pixel = (v + 1 + margin) * 0.5 * pixels;
    return int(std::min(double(count - 1), std::max(0.0, std::floor(pixel / kAreaTile))));
  };
  for (size_t i = 0; i < count; i++) {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, box[4];
    eyeBox(sphere(i), lo, hi);
    if (!ProjectedBox(projection, lo, hi, box)) return rectangle(-1, -1, 1, 1);
    if (box[2] + margin[0] < -1 || box[0] - margin[0] > 1 || box[3] + margin[1] < -1 || box[1] - margin[1] > 1)
      continue;
    int c0 = tile(box[0], -margin[0], viewport[2], columns), c1 = tile(box[2], margin[0], viewport[2], columns);
    int r0 = tile(box[1], -margin[1], viewport[3], rows), r1 = tile(box[3], margin[1], viewport[3], rows);
    for (int r = r0; r <= r1; r++) std::fill(&touched[size_t(r) * columns + c0], &touched[size_t(r) * columns + c1] + 1, 1);
  }
  // Each row's runs of touched tiles, as rectangles.
  auto device = [](int t, int pixels) { return std::min(1.0, -1 + 2.0 * t * kAreaTile / pixels); };
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < columns;) {
      if (!touched[size_t(r) * columns + c]) {
        c++;
        continue;
      }
      int end = c;
      while (end < columns && touched[size_t(r) * columns + end]) end++;
      rectangle(device(c, viewport[2]), device(r, viewport[3]), device(end, viewport[2]), device(r + 1, viewport[3]));
      c = end;
    }
}

// Writes to shown the numbers (from 0) of the spheres a pixel of viewport
// can show; false when all are to be drawn: the depth test does not keep the
// nearest fragment with its depth written, or the view is not one the
// choice reasons about.
bool ChooseSpheres(const GLint viewport[4], std::vector<uint32_t> &shown) {
  // A large structure's spheres are seen small and many: choosing would
  // take the processor longer than the GL's threads save.
  if (!sphereChoiceAllowed || spheres.size() > kTiledSphereCount || !glIsEnabled(GL_DEPTH_TEST)) return false;
  GLboolean depthMask = GL_FALSE;
  GLint depthTest = 0;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glGetIntegerv(GL_DEPTH_FUNC, &depthTest);
  if (!depthMask || (depthTest != GL_LESS && depthTest != GL_LEQUAL)) return false;
  SphereView view;
  glGetDoublev(GL_MODELVIEW_MATRIX, view.modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
  glGetDoublev(GL_DEPTH_RANGE, view.depthRange);
  for (int k = 0; k < 4; k++) view.viewport[k] = viewport[k];
  return ChooseShownSpheres(spheres[0].a, sizeof(Instance) / sizeof(float), spheres.size(), view, shown);
}

// The spheres in two passes; false (nothing drawn) where the GL cannot.
bool DrawNumberedSpheres() {
  Programs &p = programs;
  if (!p.numbered || spheres.empty()) return false;
  GLint maxTexels = 0, viewport[4];
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
  if (spheres.size() * 3 > size_t(maxTexels)) return false;
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return true;
  if (!SizeSphereTargets(viewport[0] + viewport[2], viewport[1] + viewport[3])) return false;
  FillKeptBuffer(p.sphereBuffer, &p.sphereBytes, spheres.data(), spheres.size() * sizeof(Instance));
  BindBuffer(GL_ARRAY_BUFFER, 0);

  // The nearest sphere's number at each pixel, under the depth test and
  // depth writing the one-pass drawing would have had.
  GLint drawn = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
  GLboolean colourMask[4], depthMask = GL_TRUE;
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, p.framebuffer);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const GLuint none[4] = {0, 0, 0, 0};
  const GLfloat farthest = 1;
  ClearBufferuiv(GL_COLOR, 0, none);
  ClearBufferfv(GL_DEPTH, 0, &farthest);
  glDepthMask(depthMask);
  GLint unit = 0, texture = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  ActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, p.sphereTexture);
  TexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, p.sphereBuffer);
  ActiveTexture(GL_TEXTURE0);
  if (p.cornerSpheres < spheres.size()) {
    p.cornerSpheres = std::max(spheres.size(), 2 * p.cornerSpheres);
    std::vector<GLuint> corners(6 * p.cornerSpheres);
    for (size_t s = 0; s < p.cornerSpheres; s++)
      for (int k = 0; k < 6; k++) corners[6 * s + k] = GLuint(4 * s + squareTriangles[k]);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.cornerIndices);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(GLuint)), corners.data(), GL_STATIC_DRAW);
  }
  // Only the spheres a pixel can show, where the depth test keeps the
  // nearest of them (as the one-pass drawing's does).
  static std::vector<uint32_t> shown;
  static std::vector<GLuint> shownCorners;
  const bool chosen = ChooseSpheres(viewport, shown);
  size_t drawnSpheres = spheres.size();
  if (chosen) {
    shownCorners.resize(6 * shown.size());
    for (size_t i = 0; i < shown.size(); i++)
      for (int k = 0; k < 6; k++) shownCorners[6 * i + k] = GLuint(4 * shown[i] + squareTriangles[k]);
    if (!p.shownIndices) GenBuffers(1, &p.shownIndices);
    FillKeptBuffer(p.shownIndices, &p.shownBytes, shownCorners.data(), shownCorners.size() * sizeof(GLuint),
                   GL_ELEMENT_ARRAY_BUFFER);
    drawnSpheres = shown.size();
  }
  UseProgram(p.numbered);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, chosen ? p.shownIndices : p.cornerIndices);
  GLboolean culling = glIsEnabled(GL_CULL_FACE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (size_t start = 0; start < drawnSpheres; start += kDrawRun)
    glDrawElements(GL_TRIANGLES, GLsizei(6 * std::min(kDrawRun, drawnSpheres - start)), GL_UNSIGNED_INT,
                   reinterpret_cast<const void *>(6 * start * sizeof(GLuint)));
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
  glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);

  // Each pixel's sphere lit, at its depth, against what was drawn before.
  UseProgram(p.litSpheres);
  SetLightUniforms(p.litSphereLights);
  Uniform4f(p.viewportAt, float(viewport[0]), float(viewport[1]), float(viewport[2]), float(viewport[3]));
  // Only where a sphere can be: the rest of the view has no number to light.
  static std::vector<GLfloat> areas;
  SphereAreas(viewport, chosen ? &shown : nullptr, areas);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glBindTexture(GL_TEXTURE_2D, p.numbers);
  glDisable(GL_CULL_FACE);
  EnableVertexAttribArray(0);
  if (heldClear.held) {
    // Reading the numbers, which the numbering pass still writes, makes
    // Mesa's software renderer flush what it has gathered for the view: a
    // draw wholly outside the view takes that flush while nothing is
    // gathered, and the held clear then goes into the lighting's pass
    // instead of a pass of its own.
    static const GLfloat outside[6] = {3, 3, 3, 3, 3, 3};
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, outside);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ClearHeldViewGL();
  }
  VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, areas.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(areas.size() / 2));
  DisableVertexAttribArray(0);
  if (culling) glEnable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, GLuint(texture));
  ActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  ActiveTexture(GLenum(unit));
  UseProgram(0);
  return true;
}

// The cylinders from the kept buffer where the GL offers the spheres' two
// passes (and so buffers), else from the batch's own memory.
void DrawKeptCylinders() {
  Programs &p = programs;
  if (cylinders.empty()) return;
  GLuint source = 0;
  if (p.numbered && !p.cylinderBuffer) {
    GenBuffers(1, &p.cylinderBuffer);
    p.cylinderBytes = 0;
  }
  if (p.numbered && p.cylinderBuffer) {
    FillKeptBuffer(p.cylinderBuffer, &p.cylinderBytes, cylinders.data(), cylinders.size() * sizeof(Instance));
    BindBuffer(GL_ARRAY_BUFFER, 0);
    source = p.cylinderBuffer;
  }
  DrawInstances(cylinders, p.cylinder, p.cylinderLights, squareCorners, squareTriangles, 6, source);
}

void DrawTriangles() {
  if (triangleIndices.empty()) return;
  ClearHeldViewGL();
  const GLsizei stride = sizeof(TriangleVertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, triangles[0].p);
  glNormalPointer(GL_FLOAT, stride, triangles[0].n);
  glColorPointer(3, GL_FLOAT, stride, triangles[0].colour);
  glDrawElements(GL_TRIANGLES, GLsizei(triangleIndices.size()), GL_UNSIGNED_INT, triangleIndices.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

// Mesa's software renderer takes its working memory for a frame (the
// binned triangles of a scene, the vertex stage's outputs: over 100 MB for
// 136,000 spheres) from the C library and frees it when the frame is done.
// By default the C library hands memory freed at the top of the heap back
// to the system, and maps blocks above its threshold afresh: each frame then
// faulted its memory in again, page by page (a large space-filled frame took
// four times as long, sticks of 1tii twice).  Freed memory is kept for the
// next frame instead, up to the largest block the library lets the heap
// hold.
bool KeepFreedMemoryForFrames() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}

bool ImpostorsAvailableGL() {
  static const bool memoryKept = KeepFreedMemoryForFrames();
  (void)memoryKept;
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
  static const bool targetEntryPoints = LoadTargetEntryPoints();
  if (programs.ok && targetEntryPoints) {
    programs.numbered = BuildProgram("#define NUMBERED\n#define FETCHED\n", &programs.numberedLights);
    programs.litSpheres = programs.numbered ? BuildLitSphereProgram(&programs.litSphereLights, &programs.viewportAt) : 0;
    if (!programs.litSpheres) programs.numbered = 0;
    if (programs.numbered) {
      UseProgram(programs.numbered);
      Uniform1i(GetUniformLocation(programs.numbered, "sphereData"), 1);
      UseProgram(0);
    }
  }
  return programs.ok;
}

void ClearViewGL() {
  if (!viewClearHeldAllowed) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  ReadClearState(heldClear);
  heldClear.held = true;
}

void ClearHeldViewGL() {
  if (!heldClear.held) return;
  heldClear.held = false;
  HeldClear now;
  ReadClearState(now);
  SetClearState(heldClear);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetClearState(now);
}

void AddSphereGL(float x, float y, float z, float r, float normalScale, const float rgb[3]) {
  spheres.push_back({{x, y, z, r}, {normalScale, float(spheres.size() + 1), 0, 0}, {rgb[0], rgb[1], rgb[2], 0}});
}

void AddCylinderGL(const float p1[3], const float p2[3], float r, const float rgb[3]) {
  cylinders.push_back({{p1[0], p1[1], p1[2], r}, {p2[0], p2[1], p2[2], 0}, {rgb[0], rgb[1], rgb[2], 0}});
}

uint32_t AddTriangleVertexGL(const double p[3], const double n[3], const float rgb[3]) {
  triangles.push_back({{float(p[0]), float(p[1]), float(p[2])},
                       {float(n[0]), float(n[1]), float(n[2])},
                       {rgb[0], rgb[1], rgb[2]}});
  return uint32_t(triangles.size() - 1);
}

void AddTriangleGL(uint32_t a, uint32_t b, uint32_t c) {
  triangleIndices.push_back(a);
  triangleIndices.push_back(b);
  triangleIndices.push_back(c);
}

void FlushBatchesGL() {
  if (!spheres.empty() || !cylinders.empty()) {
    if (ImpostorsAvailableGL()) {
      if (!DrawNumberedSpheres())
        DrawInstances(spheres, programs.sphere, programs.sphereLights, squareCorners, squareTriangles, 6);
      DrawKeptCylinders();
    }
  }
  DrawTriangles();
  DropBatchesGL();
}

// ---- Kept triangles ---------------------------------------------------------

namespace {

struct KeptTriangles {
  GLXContext context = nullptr;
  GLuint buffer = 0;                       // vertices (0: the client array below)
  std::vector<TriangleVertex> vertices;    // only when there is no buffer
  GLuint vertexCount = 0;
  std::vector<FacingFace> faces;           // planes from origin
  double origin[3] = {0, 0, 0};
  std::vector<GLuint> shown;               // this frame's indices
};
std::vector<KeptTriangles> kept;

bool BuffersAvailable() {
  static const bool loaded = Load(&GenBuffers, "glGenBuffers") && Load(&DeleteBuffers, "glDeleteBuffers") &&
                             Load(&BufferData, "glBufferData") && Load(&BindBuffer, "glBindBuffer");
  return loaded && VersionAtLeast(1, 5);
}

// Index of vertex v in out, added when no equal vertex is there yet.
struct VertexMerger {
  std::vector<uint32_t> table;  // open addressing, ~0u free
  size_t mask = 0;
  explicit VertexMerger(size_t expected) {
    size_t size = 16;
    while (size < expected * 2) size *= 2;
    table.assign(size, ~0u);
    mask = size - 1;
  }
  uint32_t Add(const TriangleVertex &v, std::vector<TriangleVertex> &out) {
    uint32_t words[9];
    memcpy(words, &v, sizeof words);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t w : words) h = (h ^ w) * 1099511628211ull;
    for (size_t at = h & mask;; at = (at + 1) & mask) {
      uint32_t i = table[at];
      if (i == ~0u) {
        table[at] = uint32_t(out.size());
        out.push_back(v);
        return table[at];
      }
      if (memcmp(&out[i], &v, sizeof v) == 0) return i;
    }
  }
};

}  // namespace

uint32_t TriangleMarkGL() { return uint32_t(triangleIndices.size()); }

void ForgetKeptTrianglesGL(int slot) {
  if (slot < 0 || size_t(slot) >= kept.size()) return;
  KeptTriangles &k = kept[slot];
  // Buffers of another (closed) window's context went with it.
  if (k.buffer && k.context == glXGetCurrentContext()) DeleteBuffers(1, &k.buffer);
  k = KeptTriangles();
}

void KeepTrianglesGL(int slot, uint32_t mark) {
  // Without a context nothing could draw them: they stay in the batch.
  if (slot < 0 || mark > triangleIndices.size() || !glXGetCurrentContext()) return;
  if (size_t(slot) >= kept.size()) kept.resize(size_t(slot) + 1);
  ForgetKeptTrianglesGL(slot);
  KeptTriangles &k = kept[slot];
  k.context = glXGetCurrentContext();
  size_t count = (triangleIndices.size() - mark) / 3 * 3;
  uint32_t lowest = uint32_t(triangles.size());
  VertexMerger merger(count);
  std::vector<GLuint> indices;
  indices.reserve(count);
  for (size_t i = mark; i < mark + count; i++) {
    uint32_t v = triangleIndices[i];
    if (v < lowest) lowest = v;
    indices.push_back(merger.Add(triangles[v], k.vertices));
  }
  for (size_t i = mark + count; i < triangleIndices.size(); i++) lowest = std::min(lowest, triangleIndices[i]);
  // The ribbon's vertices follow every vertex of the batch's earlier triangles.
  triangleIndices.resize(mark);
  triangles.resize(lowest);
  k.vertexCount = GLuint(k.vertices.size());
  // Planes taken from the middle of the mesh keep their float minors exact enough.
  for (const TriangleVertex &v : k.vertices)
    for (int i = 0; i < 3; i++) k.origin[i] += v.p[i];
  for (int i = 0; i < 3; i++) k.origin[i] /= std::max<double>(1, k.vertexCount);
  k.faces.resize(count / 3);
  for (size_t f = 0; f < k.faces.size(); f++) {
    double corner[3][3];
    for (int c = 0; c < 3; c++) {
      k.faces[f].v[c] = indices[3 * f + c];
      for (int i = 0; i < 3; i++) corner[c][i] = double(k.vertices[indices[3 * f + c]].p[i]) - k.origin[i];
    }
    FacingPlane(corner[0], corner[1], corner[2], k.faces[f].plane);
  }
  k.shown.resize(count);
  if (k.context && BuffersAvailable()) {
    GenBuffers(1, &k.buffer);
    BindBuffer(GL_ARRAY_BUFFER, k.buffer);
    BufferData(GL_ARRAY_BUFFER, GLsizeiptr(k.vertices.size() * sizeof(TriangleVertex)), k.vertices.data(),
               GL_STATIC_DRAW);
    BindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<TriangleVertex>().swap(k.vertices);
  }
}

bool DrawKeptTrianglesGL(int slot, const double delta[16]) {
  if (slot < 0 || size_t(slot) >= kept.size()) return false;
  KeptTriangles &k = kept[slot];
  if (!k.context || k.context != glXGetCurrentContext()) return false;
  if (k.faces.empty()) return true;
  ClearHeldViewGL();
  const GLsizei stride = sizeof(TriangleVertex);
  // Offsets into the bound buffer, or addresses of the client array.
  uintptr_t base = 0;
  if (k.buffer)
    BindBuffer(GL_ARRAY_BUFFER, k.buffer);
  else
    base = reinterpret_cast<uintptr_t>(k.vertices.data());
  glPushMatrix();
  glMultMatrixd(delta);
  // The faces the GL would cull are left out before it shades their corners.
  GLint frontFace = GL_CCW;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  double minors[4] = {0, 0, 0, 0};  // all zero: every face goes on
  if (facingChoiceAllowed) {
    double projection[16], modelView[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    FacingCoefficients(projection, modelView, k.origin, minors);
  }
  // Front faces counter-clockwise: the front (culled below) winds +1.
  size_t shown = ChooseFacingFaces(k.faces.data(), k.faces.size(), minors, frontFace == GL_CW ? -1 : 1,
                                   k.shown.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void *>(base + offsetof(TriangleVertex, p)));
  glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void *>(base + offsetof(TriangleVertex, n)));
  glColorPointer(3, GL_FLOAT, stride, reinterpret_cast<const void *>(base + offsetof(TriangleVertex, colour)));
  // The ribbon is closed and wound clockwise seen from outside: its far side
  // is hidden anyway, and culling it halves what llvmpipe rasterises.
  GLboolean culling = glIsEnabled(GL_CULL_FACE);
  GLint culled = GL_BACK;
  glGetIntegerv(GL_CULL_FACE_MODE, &culled);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  if (shown) glDrawRangeElements(GL_TRIANGLES, 0, k.vertexCount - 1, GLsizei(shown), GL_UNSIGNED_INT, k.shown.data());
  glCullFace(GLenum(culled));
  if (!culling) glDisable(GL_CULL_FACE);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopMatrix();
  if (k.buffer) BindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

namespace {
struct KeptList {
  GLXContext context = nullptr;
  GLuint buffer = 0, indexBuffer = 0;
  size_t vertexCount = 0, count = 0;  // count: indices
};
std::vector<KeptList> keptLists;

// Draws count vertices from base, or with vertices (not 0) the triangles
// of the count indices of the bound element buffer into that many vertices.
void DrawListArrays(uintptr_t base, size_t count, size_t vertices = 0) {
  ClearHeldViewGL();
  const GLsizei stride = sizeof(ListVertexGL);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void *>(base + offsetof(ListVertexGL, p)));
  glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void *>(base + offsetof(ListVertexGL, n)));
  glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(base + offsetof(ListVertexGL, colour)));
  if (vertices)
    glDrawRangeElements(GL_TRIANGLES, 0, GLuint(vertices - 1), GLsizei(count), GL_UNSIGNED_INT, nullptr);
  else
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}
}  // namespace

void DrawTriangleListGL(const ListVertexGL *list, size_t count) {
  if (!count || !glXGetCurrentContext()) return;
  // One buffer for the current context; a new context starts it again.
  static GLXContext context = nullptr;
  static GLuint buffer = 0;
  static size_t room = 0;
  static const bool subData = Load(&BufferSubData, "glBufferSubData");
  if (context != glXGetCurrentContext()) {
    context = glXGetCurrentContext();
    buffer = 0;
    room = 0;
    if (subData && BuffersAvailable()) GenBuffers(1, &buffer);
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(list);
  if (buffer) {
    FillKeptBuffer(buffer, &room, list, count * sizeof(ListVertexGL));
    base = 0;
  }
  DrawListArrays(base, count);
  if (buffer) BindBuffer(GL_ARRAY_BUFFER, 0);
}


bool KeepTriangleListGL(int slot, const ListVertexGL *list, size_t vertexCount, const uint32_t *indices,
                        size_t indexCount) {
  GLXContext current = glXGetCurrentContext();
  if (slot < 0 || !current || !BuffersAvailable()) return false;
  if (size_t(slot) >= keptLists.size()) keptLists.resize(size_t(slot) + 1);
  KeptList &k = keptLists[slot];
  // Buffers of another (closed) window's context went with it.
  if (k.context != current) k = KeptList();
  if (!k.buffer) GenBuffers(1, &k.buffer);
  if (!k.indexBuffer) GenBuffers(1, &k.indexBuffer);
  k.context = current;
  k.vertexCount = vertexCount;
  k.count = indexCount;
  BindBuffer(GL_ARRAY_BUFFER, k.buffer);
  BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(ListVertexGL)), list, GL_STATIC_DRAW);
  BindBuffer(GL_ARRAY_BUFFER, 0);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, k.indexBuffer);
  BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(uint32_t)), indices, GL_STATIC_DRAW);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return true;
}

bool DrawKeptTriangleListGL(int slot, const double move[16]) {
  if (slot < 0 || size_t(slot) >= keptLists.size()) return false;
  const KeptList &k = keptLists[slot];
  if (!k.buffer || k.context != glXGetCurrentContext()) return false;
  if (!k.count) return true;
  glPushMatrix();
  glMultMatrixd(move);
  BindBuffer(GL_ARRAY_BUFFER, k.buffer);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, k.indexBuffer);
  DrawListArrays(0, k.count, k.vertexCount);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  BindBuffer(GL_ARRAY_BUFFER, 0);
  glPopMatrix();
  return true;
}

void DropBatchesGL() {
  spheres.clear();
  cylinders.clear();
  triangles.clear();
  triangleIndices.clear();
}
