// The surfaces of the POV-Ray scene: accessible-surface dots computed as
// they are written, and the molecular surface of a layer in the view.
#include <cmath>
#include <initializer_list>
#include "model/frames.h"
#include "display/colours.h"
#include "display/glrender.h"
#include "display/povwrite.h"
#include "display/scene.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/settings.h"

// Two separate writers put a layer's surfaces into povFile, and both return at once when no file
// is open or the layer index is out of range. The dot writer spreads points over each atom's
// sphere, widened by the probe radius, and drops those inside another atom's widened sphere;
// MarkDotNeighbours has to run for a group before DotBuried is asked about its dots. The surface
// writer walks the stored triangles, moves them by the layer's frame transform and writes them in
// the form surfaceDrawStyle selects. Slab tests use z as the model has it; it is negated only in
// the output.
constexpr double kProbeRadius = 1.4;
// Widened spheres can overlap only when the atoms are closer than both radii plus two probes, so
// 6.6 A suffices for radii that sum to 3.8 A or less (3.8 + 2 * 1.4).
constexpr double kNeighbourDistance2 = 43.56;  // 6.6 A
constexpr uint32_t kDotNeighbour = 0x20000;    // temporary mark of the dot neighbours

static bool InSlab(double z) { return !slabOn || (z >= slabNear && z <= slabFar); }

// The dot step of a density and the atoms' radii are the view's (display/glrender.h).
static double VdwRadius(const AtomRecord &r) { return VdwRadius(unsigned(r.element)); }

// Marks (kDotNeighbour) every group with an atom within 6.6 A of an atom of g.
static void MarkDotNeighbours(Layer &L, uint16_t gi) {
  // Marks left from the previous group are wiped first, so they describe one group at a time.
  for (int n = 0; n < L.groupCount; n++) L.groups[n]->flags &= ~kDotNeighbour;
  Group *g = L.groups[gi];
  // The group is its own neighbour, because its other atoms can bury a dot too.
  g->flags |= kDotNeighbour;
  for (int a = 0; a < g->atomCount; a++) {
    Point3D pa = GroupAtoms(g)[a];
    if (IsMissing(pa)) continue;
    for (int n = 0; n < L.groupCount; n++) {
      Group *h = L.groups[n];
      if (h->flags & kDotNeighbour) continue;
      for (int b = 0; b < h->atomCount; b++) {
        Point3D pb = GroupAtoms(h)[b];
        if (!IsMissing(pb) && SquaredDistance(pa, pb) <= kNeighbourDistance2) {
          h->flags |= kDotNeighbour;
          break;
        }
      }
    }
  }
}

// Looks only at groups marked for gi. The dot's own atom is left out, since rounding could put the
// dot just inside its own sphere; a dot exactly on another sphere counts as exposed.
static bool DotBuried(const Layer &L, const Point3D &d, uint16_t gi, int atom) {
  for (int n = 0; n < L.groupCount; n++) {
    const Group *h = L.groups[n];
    if (!(h->flags & kDotNeighbour)) continue;
    for (int b = 0; b < h->atomCount; b++) {
      if (n == gi && b == atom) continue;
      Point3D pb = GroupAtoms(h)[b];
      if (IsMissing(pb)) continue;
      double r = VdwRadius(L.atomRecords[n][b]) + kProbeRadius;
      if (SquaredDistance(d, pb) < r * r) return true;
    }
  }
  return false;
}

void WritePovAccessibleDots(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !povFile) return;
  Layer &L = layerTable[layer];
  double s = DegToRad(DotStepDegrees(surfaceDotDensity));
  for (uint16_t gi = 0; gi < L.groupCount; gi++) {
    Group *g = L.groups[gi];
    if (!(g->flags & kGroupAccessDots)) continue;
    bool amino = g->code < 90, nucleotide = g->code >= 90 && g->code <= 126;
    if (slabOn && (amino || nucleotide)) {
      // The whole group stands or falls with one key atom here; when that atom is missing the
      // group stays, and its dots are still tested one by one below.
      Point3D key = GroupAtom(g, amino ? 1 : 10);
      if (!IsMissing(key) && !InSlab(key.z)) continue;
    }
    MarkDotNeighbours(L, gi);
    // Atoms from this index on take the side-chain colour; -1 gives the backbone colour to the
    // whole group.
    int sideStart = amino ? 4 : nucleotide ? 11 : -1;
    for (int a = 0; a < g->atomCount; a++) {
      int32_t c = (sideStart >= 0 && a >= sideStart) ? g->colourSideChain : g->colourBackbone;
      bool byElem = c == byElementColourIndex;
      Point3D pa = GroupAtoms(g)[a];
      if (IsMissing(pa)) continue;
      if (g->code == kHeteroCode && !InSlab(pa.z)) continue;
      const AtomRecord &rec = L.atomRecords[gi][a];
      double R = VdwRadius(rec) + kProbeRadius;
      for (double phi = -kPi / 2; phi <= kPi / 2; phi += s) {
        double cosPhi = std::cos(phi);
        // The longitude step grows as the circle of latitude shrinks, which keeps the dots about R
        // * s apart. At 60 degrees the cosine is 0.5, so the step is 2 * s; at the poles it
        // exceeds a full turn and leaves a single dot.
        double t = cosPhi > 0 ? s / cosPhi : cosPhi < 0 ? s / -cosPhi : 100000;
        for (double theta = 2 * kPi; theta >= 0; theta -= t) {
          Point3D d = {pa.x + R * cosPhi * std::cos(theta), pa.y + R * std::sin(phi),
                       pa.z + R * cosPhi * std::sin(theta)};
          if (DotBuried(L, d, gi, a) || !InSlab(d.z)) continue;
          uint16_t e = rec.element < kElementCount ? rec.element : 0;
          // WritePovDot takes its colour from this global, so it must be set before the call.
          currentColourIndex = byElem ? elementTable[e].colourIndex : c;
          WritePovDot(d.x, d.y, d.z);
        }
      }
    }
  }
}

// ---- Molecular surface ---------------------------------------------------------

static void WriteSurfaceTexture(int32_t colourIndex) {
  RGBColor c;
  Index2Color(colourIndex, &c);
  fprintf(povFile, "texture{ pigment{ colour red %.2f green %.2f blue %.2f filter %.2f} finish{ SURF_FINISH }}",
          c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, surfaceTransparency / 100.0);
}

void WritePovSurface(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !povFile) return;
  Layer &L = layerTable[layer];
  if (!L.surfaceVertices || !L.surfaceTriangles) return;
  Point3D t;
  FitAngles f = GetLayerFrameTransform(layer, &t);
  FrameTransform m{};
  EulerMatrix(f.a1, f.a2, f.a3, m.m);
  fputs("\n//-------- surface -------\n", povFile);
  for (uint32_t ti = 0; ti < L.triangleCount; ti++) {
    const SurfaceTriangle &tri = L.surfaceTriangles[ti];
    const SurfaceVertex *v[3];
    bool usable = true;
    for (int k = 0; k < 3 && usable; k++) {
      // A damaged table never reads outside the vertices or the groups.
      int32_t vi = tri.vertex[k];
      usable = vi >= 0 && uint32_t(vi) < L.vertexCount;
      if (usable) {
        v[k] = &L.surfaceVertices[vi];
        usable = v[k]->group < L.groupCount && (L.groups[v[k]->group]->flags & kGroupMolSurface);
      }
    }
    if (!usable) continue;
    // Patch numbers up to and including cavityCount are looked up, so the table needs cavityCount
    // + 1 entries.
    if (L.cavities && (tri.patch > L.cavityCount || !L.cavities[tri.patch].shown)) continue;
    // The first vertex's group decides the slab test and the colour for the whole triangle, even
    // where the corners belong to different groups.
    const Group *ga = L.groups[v[0]->group];
    if (slabOn) {
      Point3D ca = GroupAtom(ga, 1);
      if (!IsMissing(ca) && !InSlab(ca.z)) continue;
    }
    bool byVertex = ga->colourSurface == byElementColourIndex;
    auto colourOf = [&](int k) { return byVertex ? v[k]->colourIndex : ga->colourSurface; };
    Point3D p[3], n[3];
    for (int k = 0; k < 3; k++) {
      p[k] = TransformPointF(v[k]->position[0], v[k]->position[1], v[k]->position[2], &m, t);
      // Normals are rotated but not translated, as they are directions.
      n[k] = RotateVectorF(v[k]->normal[0], v[k]->normal[1], v[k]->normal[2], &m);
    }
    if (surfaceDrawStyle == 2) {
      fputs("smooth_triangle {", povFile);
      for (int k = 0; k < 3; k++) {
        if (k) fputc(',', povFile);
        WritePovVector(p[k].x, p[k].y, p[k].z);
        fputc(',', povFile);
        WritePovVector(n[k].x, n[k].y, n[k].z);
      }
      WriteSurfaceTexture(colourOf(0));
      fputs("}\n", povFile);
    } else if (surfaceDrawStyle == 1) {
      static const int kEdges[3][2] = {{1, 2}, {0, 1}, {2, 0}};
      for (const auto &e : kEdges) {
        const Point3D &a1 = p[e[0]], &a2 = p[e[1]];
        // An edge this short on all three axes is skipped, because its ends could print as the
        // same point and POV-Ray rejects a cylinder without length.
        if (std::fabs(a1.x - a2.x) <= 0.1 && std::fabs(a1.y - a2.y) <= 0.1 && std::fabs(a1.z - a2.z) <= 0.1) continue;
        fprintf(povFile, "cylinder{<%.2f,%.2f,%.2f>,<%.2f,%.2f,%.2f>,rSURF open ", a1.x, a1.y, -a1.z, a2.x, a2.y,
                -a2.z);
        WriteSurfaceTexture(colourOf(e[0]));
        fputs("}\n", povFile);
      }
    } else if (surfaceDrawStyle == 0) {
      for (int k : {1, 0, 2}) {
        fprintf(povFile, "sphere{<%.2f,%.2f,%.2f>,rSURF ", p[k].x, p[k].y, -p[k].z);
        WriteSurfaceTexture(colourOf(k));
        fputs("}\n", povFile);
      }
    }
  }
}
