// Batched drawing for the OpenGL renderer: the atom spheres, bond cylinders
// and ribbon triangles of a layer are gathered while the scene walk runs and
// drawn in a few calls (spheres and cylinders as ray-cast impostors where the
// GL offers shaders) instead of one call per atom.
#pragma once
#include <cstddef>
#include <cstdint>

// 0 draws spheres and cylinders through the per-atom display lists even where
// shaders are offered (the pictures of both ways are compared in the tests).
extern uint8_t impostorsAllowed;
// The one material the renderer lights with has this shininess; the
// impostors' shaders compute its highlight without pow.
constexpr float kMaterialShininess = 10;
// 0 hands every face of a kept set to the GL instead of only those that can
// face the eye (the pictures of both ways are compared in the tests).
extern uint8_t facingChoiceAllowed;
// 0 runs the spheres' lighting pass over the whole viewport instead of only
// the tiles their outlines touch (compared in the tests as above).
extern uint8_t sphereAreasAllowed;
// 0 hands the spheres' numbering pass every sphere instead of only those a
// pixel can show (compared in the tests as above).
extern uint8_t sphereChoiceAllowed;
// 0 draws a closed opaque filled surface with its far side too instead of
// culling it (compared in the tests as above).
extern uint8_t surfaceCullingAllowed;

// 0 clears the view at the start of each picture as it is asked for; 1
// holds that clear back until something is first drawn into the view (the
// pictures of both ways are compared in the tests).
extern uint8_t viewClearHeldAllowed;
// The clear of the view's colour and depth at the start of a picture, with
// the clear values, masks and scissor in force now: Mesa's software
// renderer rasterises what is drawn into one target as one pass of its
// threads, and a clear left alone when the spheres' numbering pass turns to
// its own target became a pass of its own; held back, it goes into the pass
// that lights the spheres.  Everything that draws into the view calls
// ClearHeldViewGL first.
void ClearViewGL();
// Makes the held clear, if there is one, under the state it was asked for
// in (the current state is kept).
void ClearHeldViewGL();

// True when spheres and cylinders are drawn as shader impostors in the
// current context (GL 3.3 or later with the shaders compiled); false keeps
// the per-atom display lists.  Finds out once per context.
bool ImpostorsAvailableGL();
// A sphere of radius r (angstroms) at (x, y, z) in colour rgb (0..1);
// normalScale is the length the fixed-function normals of the scaled display
// list had (1 / the list's scale), so the shading stays as it was.
void AddSphereGL(float x, float y, float z, float r, float normalScale, const float rgb[3]);
// An open cylinder of radius r from (x1, y1, z1) to (x2, y2, z2).
void AddCylinderGL(const float p1[3], const float p2[3], float r, const float rgb[3]);
// A vertex of the triangle batch: position, normal (as given, not
// normalised) and colour; returns its number for AddTriangleGL.
uint32_t AddTriangleVertexGL(const double p[3], const double n[3], const float rgb[3]);
// A triangle of three vertices added before; the last one's normal and
// colour light it under flat shading.
void AddTriangleGL(uint32_t a, uint32_t b, uint32_t c);
// Draws and empties every batch.  Called before anything whose result
// depends on the drawing order (blending) and at the end of every layer.
void FlushBatchesGL();
// Forgets every batch without drawing it.
void DropBatchesGL();

// Kept triangles: a layer's solid ribbon is built once and drawn again frame
// after frame from a vertex buffer while only rigid moves change it.
// The number of triangle indices in the batch so far (where a kept set starts).
uint32_t TriangleMarkGL();
// Moves the batch's triangles from mark on into kept set slot (replacing what
// it held), with repeated vertices merged, and takes them out of the batch.
void KeepTrianglesGL(int slot, uint32_t mark);
// Draws kept set slot under the extra model transform delta (column-major
// 4x4, a rigid move): false when the slot holds nothing for this context.
bool DrawKeptTrianglesGL(int slot, const double delta[16]);
// Empties kept set slot.
void ForgetKeptTrianglesGL(int slot);

// A vertex of a smooth-shaded triangle list drawn in one call: position,
// normal and colour with alpha, as the GL's immediate calls would take them.
struct ListVertexGL {
  float p[3], n[3], colour[4];
};
// Draws count vertices (count / 3 triangles) of list from a buffer kept
// between frames (it only grows), or from list itself where the GL has no
// buffers.
void DrawTriangleListGL(const ListVertexGL *list, size_t count);
// Kept triangle lists: a layer's filled surface is handed to the GL once in
// the layer's own frame and drawn frame after frame under that frame's move.
// Replaces what slot held with the triangles of indexCount indices into the
// vertexCount vertices of list (each corner shared by its triangles is
// handed over and shaded once); false where the GL has no buffers.
bool KeepTriangleListGL(int slot, const ListVertexGL *list, size_t vertexCount, const uint32_t *indices,
                        size_t indexCount);
// Draws slot under the extra model transform move (column-major 4x4, a rigid
// move): false when the slot holds nothing for this context.
bool DrawKeptTriangleListGL(int slot, const double move[16]);
