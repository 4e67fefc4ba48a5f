// MSMS and GRASP surface files into a layer's surface records; vertices to
// atoms; potentials onto vertices.  A file is read whole and checked before
// the layer's old surface is replaced.
#include "surfaces/surfaceimport.h"
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Events.h"
#include "model/frames.h"
#include "model/celllist.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/textutil.h"
#include "surfaces/surface.h"

namespace {

const char kNoMemory[] = "not enough memory";

bool ReadWholeFile(const std::string &path, std::string *text) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  text->clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  fclose(f);
  return true;
}

// The new surface in place of the old one.
void InstallSurface(short layer, SurfaceVertex *vertices, uint32_t vertexCount, SurfaceTriangle *triangles,
                    uint32_t triangleCount) {
  // The old arrays go first, since their pointers are overwritten just below. From here the layer
  // holds both new arrays, so the readers call this last, once nothing can fail any more.
  DiscardSurface(layer);
  Layer &L = layerTable[layer];
  L.surfaceVertices = vertices;
  L.vertexCount = vertexCount;
  L.surfaceTriangles = triangles;
  L.triangleCount = triangleCount;
  L.cavityCount = 0;
}

// An MSMS file read a line at a time: a surface of hundreds of megabytes
// goes straight into the final arrays, never held whole as text.  Its
// lines end in CR, LF or CR LF, as the system it was copied on left them.
struct MsmsFile {
  FILE *f = nullptr;
  char line[kLineSize];
  long long size = 0;
  ~MsmsFile() {
    if (f) fclose(f);
  }
  bool Open(const std::string &path) {
    f = fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    size = fstat(fileno(f), &st) == 0 ? (long long)st.st_size : 0;
    return true;
  }
  const char *Next() { return ReadTextLine(f, line) == 0 ? line : nullptr; }
};

// The most an MSMS surface may hold; a larger one is refused with a message
// before anything is allocated (the two arrays then take some 600 MB).
constexpr long kMsmsMostVertices = 10000000, kMsmsMostTriangles = 20000000;

// The header of an MSMS file: its first 35 characters and the count of line 3.
// Every record is a line of its own of at least recordBytes characters: a
// count the file's size cannot hold is a damaged file, refused before
// anything is allocated.
enum { kMsmsOk, kMsmsEmpty, kMsmsWrongKind, kMsmsShort, kMsmsTooLarge };
int MsmsHeader(MsmsFile &in, const char *title, long recordBytes, long most, long *count) {
  const char *first = in.Next();
  if (!first) return kMsmsEmpty;
  // The 35 characters end three letters into "vertices" or "faces", just far enough to tell the
  // two kinds of file apart.
  if (strncmp(first, title, 35) != 0) return kMsmsWrongKind;
  int n = 0, spheres = 0;
  float density = 0, probe = 0;
  const char *third = in.Next() ? in.Next() : nullptr;
  if (!third || sscanf(third, "%d %d %f %f", &n, &spheres, &density, &probe) < 1 || n < 0) return kMsmsShort;
  *count = n;
  if (n > most) return kMsmsTooLarge;
  // At 12 bytes a record, a count of 1000 needs a file of at least 12000 bytes. The header lines
  // count towards in.size too, so a slightly short file passes here and is caught when its lines
  // run out.
  return (long long)n * recordBytes > in.size ? kMsmsShort : kMsmsOk;
}

void SayTooLarge(const char *what, long count, long most) {
  char text[200];
  snprintf(text, sizeof text, "This MSMS surface has %ld %s, more than the %ld this program takes.", count, what,
           most);
  ShowMessage(text, false);
}

uint32_t BigWord(const unsigned char *p) {
  // Built from single bytes, so the machine's byte order does not matter: 00 00 01 2C gives 300.
  // Each byte is widened first, as one of 128 or more shifted by 24 would overflow a signed int.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

float BigFloat(const unsigned char *p) {
  uint32_t w = BigWord(p);
  float f;
  memcpy(&f, &w, 4);
  return f;
}

}  // namespace

Point3D TransformSurfacePoint(float x, float y, float z, const FrameTransform *frame, Point3D t) {
  return FromFrame(Point3D{x, y, z}, frame, t);
}

// Both files are read into arrays held here and handed over by InstallSurface at the end, so each
// earlier return has to free what it allocated and leaves the layer as it was.
short ReadMsmsSurface(short layer, const char *facePath) {
  if (layer < 0 || layer > lastLayerIndex || !facePath) return 1;
  std::string base(facePath);
  const size_t dot = base.rfind('.');
  base = dot == std::string::npos ? std::string() : base.substr(0, dot);
  long nv = 0;
  SurfaceVertex *vertices = nullptr;
  {
    MsmsFile in;
    if (!in.Open(base + ".ver") && !in.Open(base + ".vert")) {
      ShowMessage("Can't open MSMS-VERTEX file. Please make sure file extensions are .face and .vert", false);
      return 1;
    }
    // "x x x x x x" and its line end.
    switch (MsmsHeader(in, "# MSMS solvent excluded surface vertices for", 12, kMsmsMostVertices, &nv)) {
      case kMsmsEmpty: ShowMessage("Can't read file", false); return 1;
      case kMsmsWrongKind: ShowMessage("No valid MSMS-Vertex file !", false); return 1;
      case kMsmsShort: ShowMessage("This MSMS-Vertex file is shorter than its header says.", false); return 1;
      case kMsmsTooLarge: SayTooLarge("vertices", nv, kMsmsMostVertices); return 1;
    }
    // At least one element is asked for, because calloc of 0 may return null and would look like a
    // lack of memory. The zeros also leave potential, atom and group at 0 until something sets
    // them.
    vertices = static_cast<SurfaceVertex *>(calloc(size_t(std::max(nv, 1L)), sizeof(SurfaceVertex)));
    if (!vertices) {
      ShowMessage(kNoMemory, false);
      return 1;
    }
    for (long i = 0; i < nv; i++) {
      float *p = vertices[i].position, *n = vertices[i].normal;
      const char *line = in.Next();
      if (!line || sscanf(line, "%f %f %f %f %f %f", &p[0], &p[1], &p[2], &n[0], &n[1], &n[2]) != 6) {
        free(vertices);
        ShowMessage("This MSMS-Vertex file is shorter than its header says.", false);
        return 1;
      }
    }
  }
  MsmsFile in;
  if (!in.Open(facePath)) {
    free(vertices);
    ShowMessage("Cannot open MSMS-FACE - file", false);
    return 1;
  }
  long nt = 0;
  // From here a problem is noted in fault, which skips the remaining steps and leads to the one
  // cleanup below. Only the too-large case returns by itself, as its message needs the count.
  const char *fault = nullptr;
  // "1 1 1" and its line end.
  switch (MsmsHeader(in, "# MSMS solvent excluded surface faces for", 6, kMsmsMostTriangles, &nt)) {
    case kMsmsEmpty: fault = "Can't read FACE - file."; break;
    case kMsmsWrongKind: fault = "No valid MSMS-FACE file format."; break;
    case kMsmsShort: fault = "This MSMS-FACE file is shorter than its header says."; break;
    case kMsmsTooLarge:
      free(vertices);
      SayTooLarge("triangles", nt, kMsmsMostTriangles);
      return 1;
  }
  SurfaceTriangle *triangles = nullptr;
  if (!fault && !(triangles = static_cast<SurfaceTriangle *>(calloc(size_t(std::max(nt, 1L)), sizeof(SurfaceTriangle)))))
    fault = kNoMemory;
  for (long i = 0; !fault && i < nt; i++) {
    // Read as long and compared with nv before they are narrowed to 32 bits.
    long a, b, c;
    const char *line = in.Next();
    if (!line || sscanf(line, "%ld %ld %ld", &a, &b, &c) != 3) {
      fault = "This MSMS-FACE file is shorter than its header says.";
    } else if (a < 1 || b < 1 || c < 1 || a > nv || b > nv || c > nv) {
      fault = "This MSMS-FACE file names a vertex its vertex file does not hold.";
    } else {
      // The file counts vertices from 1 and the arrays from 0: with nv = 3, the numbers 1 to 3 are
      // accepted and stored as 0 to 2.
      triangles[i].vertex[0] = int32_t(a - 1), triangles[i].vertex[1] = int32_t(b - 1);
      triangles[i].vertex[2] = int32_t(c - 1);
    }
  }
  if (fault) {
    free(vertices);
    // Still null when the fault came before the allocation or from it, which free accepts.
    free(triangles);
    ShowMessage(fault, false);
    return 1;
  }
  InstallSurface(layer, vertices, uint32_t(nv), triangles, uint32_t(nt));
  return 0;
}

short ReadGraspSurface(short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex || !path) return 1;
  std::string data;
  if (!ReadWholeFile(path, &data)) {
    ShowMessage("Can't open GRASP file", false);
    return 1;
  }
  const auto *b = reinterpret_cast<const unsigned char *>(data.data());
  const size_t size = data.size();
  // Five header records of 80 characters, each between two length words.
  constexpr size_t kFirstBlock = 444;
  // Each header record takes 4 + 80 + 4 = 88 bytes, so the texts start at 4, 92, 180, 268 and 356.
  // The five end at 440, and the first block's length word brings its data to 444. The size test
  // must stay first, as compare and substr throw when started past the end.
  if (size < kFirstBlock || data.compare(4, 8, "format=2") != 0) {
    ShowMessage("Sorry, file format not supported.", false);
    return 1;
  }
  // Record 2 lists the blocks that follow, in order; the potentials come
  // last when record 3 names them.
  std::vector<std::string> blocks;
  {
    std::string list = data.substr(92, 80);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(start, end - start);
      name.erase(0, name.find_first_not_of(" \t"));
      name.erase(name.find_last_not_of(" \t\r\n") + 1);
      if (!name.empty()) blocks.push_back(name);
      start = end + 1;
    }
  }
  if (std::find(blocks.begin(), blocks.end(), "vertices") == blocks.end() ||
      std::find(blocks.begin(), blocks.end(), "triangles") == blocks.end())
    blocks = {"vertices", "accessibles", "normals", "triangles"};
  const bool potentials = data.compare(180, 9, "potential") == 0;
  if (potentials) blocks.push_back("potentials");
  int nv = 0, nt = 0, gridSize = 0;
  float spacing = 0;
  const std::string counts = data.substr(268, 80);
  // The grid size and spacing may be missing, but one vertex at least is needed: the range of the
  // potentials starts from the first value.
  if (sscanf(counts.c_str(), "%d %d %d %f", &nv, &nt, &gridSize, &spacing) < 2 || nv <= 0 || nt < 0) {
    ShowMessage("This GRASP file is shorter than its header says.", false);
    return 1;
  }
  // Every block's place and length, checked against the file before anything
  // is allocated.
  struct Block {
    std::string name;
    size_t at, bytes;
  };
  std::vector<Block> places;
  size_t at = kFirstBlock;
  for (const std::string &name : blocks) {
    // Three 4-byte values for a triangle or a vertex, one for a potential: 50 vertices give 600
    // bytes of positions and 200 of potentials. An unfamiliar name is taken as 12 bytes a vertex.
    size_t bytes = name == "triangles" ? size_t(nt) * 12 : name == "potentials" ? size_t(nv) * 4 : size_t(nv) * 12;
    // The length word in front of the data must agree with the counts. The block's end is tested
    // first, which keeps that word inside the file.
    if (at + bytes > size || BigWord(b + at - 4) != bytes) {
      ShowMessage("This GRASP file is shorter than its header says.", false);
      return 1;
    }
    places.push_back({name, at, bytes});
    // The 8 bytes are the length word that closes this block and the one that opens the next.
    at += bytes + 8;
  }
  auto *vertices = static_cast<SurfaceVertex *>(calloc(size_t(nv), sizeof(SurfaceVertex)));
  auto *triangles = static_cast<SurfaceTriangle *>(calloc(size_t(std::max(nt, 1)), sizeof(SurfaceTriangle)));
  if (!vertices || !triangles) {
    free(vertices);
    free(triangles);
    ShowMessage(kNoMemory, false);
    return 1;
  }
  for (const Block &k : places) {
    const unsigned char *p = b + k.at;
    if (k.name == "vertices" || k.name == "normals") {
      for (int i = 0; i < nv; i++)
        for (int c = 0; c < 3; c++)
          (k.name == "vertices" ? vertices[i].position : vertices[i].normal)[c] = BigFloat(p + 12 * size_t(i) + 4 * c);
    } else if (k.name == "triangles") {
      for (int i = 0; i < nt; i++)
        for (int c = 0; c < 3; c++) {
          // A word above the signed range turns negative and is refused with the other numbers
          // below 1.
          int32_t n = int32_t(BigWord(p + 12 * size_t(i) + 4 * c));
          if (n < 1 || n > nv) {
            free(vertices);
            free(triangles);
            ShowMessage("This GRASP file names a vertex it does not hold.", false);
            return 1;
          }
          triangles[i].vertex[c] = n - 1;
        }
    } else if (k.name == "potentials") {
      // The block that record 3 adds comes last, so a bad triangle is refused before the user is
      // asked. After a no, the vertices keep the 0 that calloc gave them.
      float lo = BigFloat(p), hi = lo;
      for (int i = 1; i < nv; i++) lo = std::min(lo, BigFloat(p + 4 * size_t(i))), hi = std::max(hi, BigFloat(p + 4 * size_t(i)));
      char question[256], number[32];
      snprintf(question, sizeof question, "Note: This GRASP-File contains electrostatic potential. Min: ");
      RealToText(lo, number, 2);
      strncat(question, number, sizeof question - strlen(question) - 1);
      strncat(question, " Max: ", sizeof question - strlen(question) - 1);
      RealToText(hi, number, 2);
      strncat(question, number, sizeof question - strlen(question) - 1);
      strncat(question, "  - Read it now?", sizeof question - strlen(question) - 1);
      if (AskYesNo(question))
        for (int i = 0; i < nv; i++) vertices[i].potential = BigFloat(p + 4 * size_t(i));
    }
  }
  InstallSurface(layer, vertices, uint32_t(nv), triangles, uint32_t(nt));
  return 0;
}

short AssignSurfaceToAtoms(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  Layer &L = layerTable[layer];
  if (!L.surfaceVertices) return 0;
  UpdateLayerMatrix(layer);
  CellList cells;
  BuildCellList(&cells, layer, 5.0);
  uint32_t far = 0;
  SetUpProgressWindow(99, L.vertexCount, 0);
  // Ticks are sixtieths of a second, so the progress window is refreshed about twice a second and
  // not at every vertex.
  UInt32 next = TickCount() + 30;
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    SurfaceVertex &s = L.surfaceVertices[v];
    if (TickCount() > next) {
      next = TickCount() + 30;
      if (ShowProgress(99, L.vertexCount, v)) {
        DisposeProgressWindow();
        // Assignments already made are undone too, so a cancelled run does not leave a mixture of
        // new and old atoms on the surface.
        for (uint32_t i = 0; i < L.vertexCount; i++) L.surfaceVertices[i].atom = L.surfaceVertices[i].group = 0;
        return 1;
      }
    }
    Point3D p = TransformSurfacePoint(s.position[0], s.position[1], s.position[2], &L.orientation, L.orientationShift);
    double best = 9999.0;
    uint32_t bestOrder = UINT32_MAX;
    CellAtom found = {};
    ForEachNearbyAtom(cells, p, 5.0, [&](const CellAtom &a) {
      if (a.group >= L.groupCount || a.atom >= L.groups[a.group]->atomCount) return;  // hydrogens
      double dx = a.p.x - p.x, dy = a.p.y - p.y, dz = a.p.z - p.z, d = dx * dx + dy * dy + dz * dz;
      // Group in the high half, atom in the low one: group 1 atom 0 is 65536 and comes after group
      // 0 atom 40, which is 40. Ties are thus settled the same way whatever order the cells are
      // visited in.
      uint32_t order = uint32_t(a.group) << 16 | a.atom;
      // The first atom in layer order wins among equally near ones.
      if (d < best || (d == best && order < bestOrder)) best = d, bestOrder = order, found = a;
    });
    // A squared distance, so the limit of 5 is 25: an atom at 4.9 (24.01) is taken, one at exactly
    // 5 is not.
    if (best < 25.0) {
      s.atom = found.atom, s.group = found.group;
    } else {
      s.atom = s.group = 0;
      far++;
    }
  }
  DisposeProgressWindow();
  if (far > L.vertexCount / 2)
    ShowMessage("WARNING: This surface does probably not belong to the currently active molecule.", false);
  else if (far > 0)
    ShowMessage("Warning: Parts of this surface do not cover the currently active molecule.", false);
  return 0;
}

// Positions are used as stored, without the layer's orientation that AssignSurfaceToAtoms applies,
// so the grid must be in the same frame as those positions.
short MapPotentialToSurface(short slot, short layer) {
  if (layer < 0 || layer > lastLayerIndex || slot < 0 || slot >= kMapSlotCount) return 1;
  Layer &L = layerTable[layer];
  const MapSlot &s = mapSlots[slot];
  if (!L.surfaceVertices || L.vertexCount == 0 || !s.values) return 1;
  // In the values x runs fastest, then y, then z: with 10 x 20 points in a section, index 3, 2, 1
  // lies at 1 * 200 + 2 * 10 + 3 = 223.
  const size_t sx = size_t(s.size[0]), sxy = sx * size_t(s.size[1]);
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    SurfaceVertex &sv = L.surfaceVertices[v];
    int64_t index[3];
    bool inside = true;
    for (int a = 0; a < 3; a++) {
      // Adding 0.5 before floor rounds to the nearest grid point: 3.4 with a step of 0.5 gives 6.8
      // and so index 7. A step that is not positive yields an index far below the grid instead of
      // a division by zero.
      double i = s.gridStep[a] > 0 ? std::floor(sv.position[a] / s.gridStep[a] + 0.5) : -1e18;
      inside = inside && i >= s.firstIndex[a] && i <= s.lastIndex[a];
      // Converted only while inside, since a double beyond the range of int64_t has no defined
      // conversion. Once one axis is outside, the remaining ones stay at 0 and the vertex gets 0.
      index[a] = inside ? int64_t(i) - s.firstIndex[a] : 0;
    }
    sv.potential = inside ? s.values[size_t(index[2]) * sxy + size_t(index[1]) * sx + size_t(index[0])] : 0.0f;
  }
  return 0;
}
