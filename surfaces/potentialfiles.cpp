// The program's own potential-map and surface files.  Each begins with the
// 32-bit integer 1 in the writer's byte order, then a text header (one key
// and value a line), binary data from byte 300.  A reader that finds the 1
// byte-reversed swaps what it reads.
#include "surfaces/potentialfiles.h"
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "model/layers.h"
#include "model/notices.h"
#include "model/replacefile.h"
#include "model/records.h"
#include "surfaces/surface.h"

namespace {

// Saves a map slot or a layer's surface to a file and loads it back. Writers put the text header
// together first, pad it to the data start, then append the binary blocks and, for maps, a text
// trailer. On loading, a Reader holds the entire file; the byte order is settled first, then
// header lines are taken strictly in written order from one shared cursor, while blocks are
// fetched by absolute position. Internal readers return a ReadError code and leave cleanup and
// messages to the two public read functions.
constexpr long kDataStart = 300;
constexpr uint32_t kMaxFileVertices = 65536;  // the triangles keep 16-bit indices
const char kMapType[] = "ElectrostaticPotentialMap35b1";
const char kSurfaceType[] = "MolecularSurfaceFile35b1";

// kOk has to stay 0, because callers test a code with a plain "if (code)" and pass it on
// unchanged.
enum ReadError { kOk = 0, kEndOfFile, kNoMemory, kNotOpened, kNotRecognised, kByteSize, kOther };

void ReportReadError(int code) {
  switch (code) {
    case kEndOfFile: ShowMessage("Unexpected End Of File reached.", false); break;
    case kNoMemory: ShowMessage("Not enough Memory to read Map. ", false); break;
    case kNotOpened: ShowMessage("Can not open file. ", false); break;
    case kNotRecognised: ShowMessage("File format not recognized. ", false); break;
    case kByteSize: ShowMessage("File format not recognized (Byte Order Problem?). ", false); break;
    default: ShowMessage("Sorry. Can't open this file.", false); break;
  }
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211, and 0x01000000 becomes 1.
uint32_t Swap32(uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

// The header block: the byte-order word and the text lines up to byte 300
// padded with blanks.
void WriteHeader(FILE *f, const std::string &text) {
  // The word is written in host order without swapping; that is what lets a reader on another
  // machine notice the difference.
  const int32_t one = 1;
  fwrite(&one, 4, 1, f);
  fwrite(text.data(), 1, text.size(), f);
  // Counting starts at 4 for the word already written, so 196 bytes of text get 100 blanks.
  // Padding cannot shorten anything: word and text together must stay within 300 bytes, or the
  // data would start later than the header says.
  for (long at = 4 + long(text.size()); at < kDataStart; at++) fputc(' ', f);
}

// The attribute makes the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...) {
  // One formatted piece holds at most 255 characters; vsnprintf cuts the rest, so long headers are
  // built by appending several pieces.
  char buf[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// A whole file in memory, read line by line from a cursor, binary blocks
// taken from any position.
struct Reader {
  std::vector<unsigned char> data;
  size_t at = 0;
  bool swap = false;

  // Appends to data and leaves the cursor alone, so it is meant for a fresh Reader. An empty file
  // opens successfully and is refused later by CheckOrder.
  bool Open(const char *path) {
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
    return true;
  }
  // The byte-order word: kOk (and swap set) or kNotRecognised.
  int CheckOrder() {
    if (data.size() < 4) return kEndOfFile;
    uint32_t word;
    memcpy(&word, data.data(), 4);
    // A file from a machine of the other byte order shows 0x01000000 here, which Swap32 turns into
    // 1. When neither form is 1 the file is not of this family.
    if (word != 1 && Swap32(word) != 1) return kNotRecognised;
    swap = word != 1;
    // The text header follows the word directly, so the cursor has to stand here before the first
    // Line call.
    at = 4;
    return kOk;
  }
  // The next line without its end; false at the end of the data.
  bool Line(std::string *line) {
    if (at >= data.size()) return false;
    size_t end = at;
    while (end < data.size() && data[end] != '\n') end++;
    line->assign(reinterpret_cast<const char *>(data.data()) + at, end - at);
    // Steps over the newline, or stops at the end of the data when the last line has none; such a
    // line still counts as read.
    at = end < data.size() ? end + 1 : end;
    return true;
  }
  // Compares by subtraction because from + bytes could wrap around for a damaged header. Float and
  // U16 do no checking of their own, so callers must clear the whole block with this first.
  bool Has(size_t from, size_t bytes) const { return from <= data.size() && bytes <= data.size() - from; }
  float Float(size_t from) const {
    // The bytes are copied into an integer since a block may start at an unaligned position, and
    // are swapped there before being viewed as a float.
    uint32_t u;
    memcpy(&u, &data[from], 4);
    if (swap) u = Swap32(u);
    float f;
    memcpy(&f, &u, 4);
    return f;
  }
  uint16_t U16(size_t from) const {
    uint16_t u;
    memcpy(&u, &data[from], 2);
    return swap ? uint16_t(u >> 8 | u << 8) : u;
  }
};

// A header line "Key value...": the value text, or false when the line does
// not begin with key.
bool KeyValue(const std::string &line, const char *key, const char **value) {
  // The value pointer handed back points into line's own buffer, so it is good only while that
  // string lives unchanged. A line shorter than the key simply does not match.
  size_t n = strlen(key);
  if (line.compare(0, n, key) != 0) return false;
  *value = line.c_str() + n;
  return true;
}

// Consumes a line even when the key is wrong, so there is no searching: keys must be asked for in
// the order the writer puts them.
bool HeaderNumber(Reader &r, const char *key, long long *value) {
  std::string line;
  const char *text;
  return r.Line(&line) && KeyValue(line, key, &text) && sscanf(text, "%lld", value) == 1;
}

bool HeaderPair(Reader &r, const char *key, long long *a, long long *b) {
  std::string line;
  const char *text;
  return r.Line(&line) && KeyValue(line, key, &text) && sscanf(text, "%lld %lld", a, b) == 2;
}

// The type line "QORTA_FileType <type>".
bool TypeLine(Reader &r, const char *type) {
  // The line is used up whether or not it carries the type key, so the next header read always
  // starts at the second line.
  std::string line;
  char word[64];
  const char *text;
  if (!r.Line(&line)) return false;
  if (!KeyValue(line, "QORTA_FileType", &text)) return true;  // no type key: not checked
  return sscanf(text, "%63s", word) == 1 && strcmp(word, type) == 0;
}

// The parameter lines after "QORTA_PARAMS", in the order written.
struct ParamReader {
  // Shares the cursor of the caller's Reader, so parameters and ordinary lines can be read in
  // turn.
  Reader &r;
  // Stays false after the first failure: later calls then take no line and return 0. ReadMap can
  // therefore read the whole list and test this once at the end.
  bool ok = true;
  double Real() {
    std::string line;
    double v = 0;
    ok = ok && r.Line(&line) && sscanf(line.c_str(), "%lf", &v) == 1;
    return v;
  }
  // A value kept as a float: one beyond its range is damage (its conversion
  // would be undefined).
  float Float() {
    double v = Real();
    ok = ok && !(std::fabs(v) > FLT_MAX);
    return ok ? float(v) : 0;
  }
  long long Int() {
    std::string line;
    long long v = 0;
    ok = ok && r.Line(&line) && sscanf(line.c_str(), "%lld", &v) == 1;
    return v;
  }
};

// Fills the slot as it goes. After a failure the slot may hold a grid and some new parameters;
// ReadPotentialMapFile frees the grid and clears the kind.
int ReadMap(MapSlot &s, Reader &r) {
  int code = r.CheckOrder();
  if (code) return code;
  long long count, start, byteSize, lo[3], hi[3];
  if (!TypeLine(r, kMapType) || !HeaderNumber(r, "NbGridPts", &count) || count < 100) return kNotRecognised;
  // The values may not begin before the cursor, which also rules out a negative position before it
  // is converted to size_t.
  if (!HeaderNumber(r, "StartGrid", &start) || start < (long long)r.at) return kNotRecognised;
  if (!HeaderNumber(r, "ByteSize", &byteSize)) return kNotRecognised;
  // Reported apart from a missing key, so that the user is told about a possible byte-order
  // problem.
  if (byteSize != 4) return kByteSize;
  const char *keys[3] = {"MinX MaxX", "MinY MaxY", "MinZ MaxZ"};
  size_t points = 1;
  for (int a = 0; a < 3; a++) {
    // The bounds first: their difference is taken only once it cannot overflow.
    if (!HeaderPair(r, keys[a], &lo[a], &hi[a]) || lo[a] < -1000000 || hi[a] > 1000000 || hi[a] < lo[a] ||
        hi[a] - lo[a] >= 100000)
      return kNotRecognised;
    points *= size_t(hi[a] - lo[a] + 1);  // at most 10^15: no overflow
  }
  // The count is stored separately from the bounds and must agree: bounds of -10 to 10 on each
  // axis need 21 * 21 * 21 = 9261 points.
  if (size_t(count) != points) return kNotRecognised;
  // The first test keeps points * 4 from wrapping where size_t is 32 bits; only then is the block
  // checked against the file's length, before any memory is requested.
  if (points > SIZE_MAX / 4 || !r.Has(size_t(start), points * 4)) return kEndOfFile;
  s.values = static_cast<float *>(malloc(points * 4));
  if (!s.values) return kNoMemory;
  for (size_t i = 0; i < points; i++) s.values[i] = r.Float(size_t(start) + 4 * i);
  // Blocks are fetched without moving the cursor, so it is set past the values by hand to continue
  // with the trailer. The header lines after the bounds are never read; steps and midpoint come
  // from the parameters.
  r.at = size_t(start) + points * 4;
  std::string line;
  if (!r.Line(&line)) return kEndOfFile;  // the rest of the data line: "MAP_END"
  if (!r.Line(&line)) return kEndOfFile;
  if (line.compare(0, 12, "QORTA_PARAMS") != 0) return kNotRecognised;
  ParamReader p{r};
  // From here to the name the order must match WritePotentialMapFile line for line, since the
  // parameters carry no keys.
  s.kind = int16_t(p.Int());
  s.potentialScale = p.Float();
  for (float &m : s.potentialMidpoint) m = p.Float();
  for (double &g : s.gridStep) g = p.Real();
  for (int32_t &v : s.firstIndex) v = int32_t(p.Int());
  for (int32_t &v : s.lastIndex) v = int32_t(p.Int());
  for (int32_t &v : s.intervals) v = int32_t(p.Int());
  for (int32_t &v : s.size) v = int32_t(p.Int());
  for (double &c : s.cell) c = p.Real();
  s.spaceGroup = int16_t(p.Int());
  s.level1 = p.Float();
  s.level2 = p.Float();
  s.level1Shown = p.Int() != 0;
  s.level2Shown = p.Int() != 0;
  s.sigma = p.Float();
  s.displayMode = int32_t(p.Int());
  for (int32_t &v : s.shownFirst) v = int32_t(p.Int());
  for (int32_t &v : s.shownLast) v = int32_t(p.Int());
  if (!p.ok || !r.Line(&line)) return kEndOfFile;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  snprintf(s.name, sizeof s.name, "%s", line.c_str());
  // The file does not store an owner, so the map goes to the layer in control at the time of
  // reading.
  s.ownerLayer = controlLayer;
  // The parameters must describe the grid that was read, with steps that
  // place it.
  for (int a = 0; a < 3; a++)
    if (s.firstIndex[a] != lo[a] || s.lastIndex[a] != hi[a] || s.size[a] != hi[a] - lo[a] + 1 ||
        !(s.gridStep[a] > 0 && s.gridStep[a] < 1000) || !std::isfinite(s.potentialMidpoint[a]))
      return kNotRecognised;
  // A bad shown range is repaired, not refused. The first index is settled before the last is
  // compared with it: on a grid of -10 to 10, a stored range of 15 to 12 becomes -10 to 10.
  for (int a = 0; a < 3; a++) {
    if (s.shownFirst[a] < s.firstIndex[a] || s.shownFirst[a] > s.lastIndex[a]) s.shownFirst[a] = s.firstIndex[a];
    if (s.shownLast[a] < s.shownFirst[a] || s.shownLast[a] > s.lastIndex[a]) s.shownLast[a] = s.lastIndex[a];
  }
  return kOk;
}

// A surface read from a file, kept apart until it is whole.
struct ReadSurfaceRecords {
  SurfaceVertex *vertices = nullptr;
  SurfaceTriangle *triangles = nullptr;
  uint32_t vertexCount = 0, triangleCount = 0;
};

const char kPatchesKey[] = "ChargesHold";

// The potentials are minus the patch numbers the cavity colouring gave: the
// table of cavities exists and every triangle's patch is its first vertex's.
bool HoldsPatches(const Layer &L) {
  if (!L.cavities) return false;
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    // With 5 cavities, -3 and 0 pass, while 0.5, -2.5 and -6 show that the values are real
    // potentials. A NaN fails too, as it never equals its own floor.
    const float p = L.surfaceVertices[v].potential;
    if (p > 0 || p < -float(L.cavityCount) || p != std::floor(p)) return false;
  }
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    const SurfaceTriangle &tri = L.surfaceTriangles[t];
    const int32_t v = tri.vertex[0];
    // Triangles the labelling passed over keep patch 0 whatever their vertices hold.
    if (tri.patch && v >= 0 && uint32_t(v) < L.vertexCount && float(tri.patch) != -L.surfaceVertices[v].potential)
      return false;
  }
  return true;
}

// Leaves whatever it allocated in out even on failure; the caller frees it. The counts are set
// only at the end.
int ReadSurface(ReadSurfaceRecords &out, Reader &r, bool *patches) {
  int code = r.CheckOrder();
  if (code) return code;
  long long vertices, triangles, at[4];
  if (!TypeLine(r, kSurfaceType)) return kNotRecognised;
  if (!HeaderNumber(r, "NbOfVertices", &vertices) || !HeaderNumber(r, "NbOfTriangles", &triangles) ||
      vertices < 20 || triangles < 20 || vertices > kMaxFileVertices || triangles > 100000000)
    return kNotRecognised;
  const char *keys[4] = {"StartVertices", "StartNormals", "StartCharges", "StartTriangle"};
  for (int i = 0; i < 4; i++)
    if (!HeaderNumber(r, keys[i], &at[i])) return kNotRecognised;
  // Together these tests put all four positions at 300 or later, so none is negative when
  // converted to size_t below.
  if (at[0] < kDataStart || at[1] < at[0] || at[2] < at[0] || at[3] < at[2]) return kNotRecognised;
  // An optional line after the positions; older files have blanks there.
  std::string line;
  const char *value;
  // The cursor test avoids looking for the line once the header is used up. In a file without it,
  // Line runs through the blanks into binary data; that does no harm, because the blocks are read
  // by position and not from the cursor.
  char word[16] = "";
  *patches = r.at < size_t(kDataStart) && r.Line(&line) && KeyValue(line, kPatchesKey, &value) &&
             sscanf(value, "%15s", word) == 1 && strcmp(word, "Patches") == 0;
  const size_t nv = size_t(vertices), nt = size_t(triangles);
  // Sizes per record: 12 bytes for three floats, 4 for one float, 6 for three 16-bit indices.
  if (!r.Has(size_t(at[0]), nv * 12) || !r.Has(size_t(at[1]), nv * 12) || !r.Has(size_t(at[2]), nv * 4) ||
      !r.Has(size_t(at[3]), nt * 6))
    return kEndOfFile;
  // Zeroed memory matters: fields the file does not hold, such as a triangle's patch, start at 0.
  out.vertices = static_cast<SurfaceVertex *>(calloc(nv, sizeof(SurfaceVertex)));
  out.triangles = static_cast<SurfaceTriangle *>(calloc(nt, sizeof(SurfaceTriangle)));
  if (!out.vertices || !out.triangles) return kNoMemory;
  for (size_t v = 0; v < nv; v++) {
    SurfaceVertex &sv = out.vertices[v];
    for (int a = 0; a < 3; a++) {
      sv.position[a] = r.Float(size_t(at[0]) + 12 * v + 4 * a);
      sv.normal[a] = r.Float(size_t(at[1]) + 12 * v + 4 * a);
    }
    sv.potential = r.Float(size_t(at[2]) + 4 * v);
  }
  for (size_t t = 0; t < nt; t++)
    for (int k = 0; k < 3; k++) {
      uint16_t index = r.U16(size_t(at[3]) + 6 * t + 2 * k);
      // Every index is checked here so that later users of the triangles cannot reach past the
      // vertex array.
      if (index >= nv) return kNotRecognised;
      out.triangles[t].vertex[k] = index;
    }
  out.vertexCount = uint32_t(nv);
  out.triangleCount = uint32_t(nt);
  return kOk;
}

}  // namespace

short WritePotentialMapFile(unsigned short slot, const char *path) {
  if (slot >= kMapSlotCount || !mapSlots[slot].values) return 1;
  const MapSlot &s = mapSlots[slot];
  // Written aside and renamed over the old file when whole.
  std::string temp;
  FILE *f = OpenReplacementOrSay(path, &temp);
  if (!f) return 1;
  // Widened before multiplying, so the product of three 32-bit sizes is formed in 64 bits.
  const long long points = (long long)s.size[0] * s.size[1] * s.size[2];
  std::string h = Format("QORTA_FileType %s \n", kMapType);
  h += Format("NbGridPts     %lld \n", points);
  h += Format("StartGrid     %ld \n", kDataStart);
  h += Format("ByteSize      %d \n", 4);
  h += Format("MinX MaxX     %d %d \n", s.firstIndex[0], s.lastIndex[0]);
  h += Format("MinY MaxY     %d %d \n", s.firstIndex[1], s.lastIndex[1]);
  h += Format("MinZ MaxZ     %d %d \n", s.firstIndex[2], s.lastIndex[2]);
  h += Format("CubeSizeXYZ   %6.3f %6.3f %6.3f \n", s.gridStep[0], s.gridStep[1], s.gridStep[2]);
  h += Format("MidPointXYZ   %f %f %f \n", s.potentialMidpoint[0], s.potentialMidpoint[1], s.potentialMidpoint[2]);
  const int32_t one = 1;
  h += "ByteOrder1L:";
  // Appended with an explicit length because the integer's bytes include zeros, which would end a
  // C string.
  h.append(reinterpret_cast<const char *>(&one), 4);
  h += " \n";
  WriteHeader(f, h);
  fwrite(s.values, 4, size_t(points), f);
  // MAP_END follows the last value without a newline between them; ReadMap relies on this when it
  // takes the rest of that line first.
  std::string t = "MAP_END      \nQORTA_PARAMS \n";
  t += Format("%2d \n", s.kind);
  t += Format("%10.6f \n", s.potentialScale);
  for (float m : s.potentialMidpoint) t += Format("%10.6f \n", m);
  // Six decimals here against three in the header's CubeSizeXYZ line; reading uses these.
  for (double g : s.gridStep) t += Format("%10.6f \n", g);
  for (int32_t v : s.firstIndex) t += Format("%6d  \n", v);
  for (int32_t v : s.lastIndex) t += Format("%6d  \n", v);
  for (int32_t v : s.intervals) t += Format("%6d  \n", v);
  for (int32_t v : s.size) t += Format("%6d  \n", v);
  for (double c : s.cell) t += Format("%10.6f \n", c);
  t += Format("%5d   \n", s.spaceGroup);
  t += Format("%8.3f \n", s.level1);
  t += Format("%8.3f \n", s.level2);
  t += Format("%d    \n", s.level1Shown);
  t += Format("%d    \n", s.level2Shown);
  t += Format("%8.3f \n", s.sigma);
  t += Format("%d   \n", s.displayMode);
  for (int32_t v : s.shownFirst) t += Format("%5d  \n", v);
  for (int32_t v : s.shownLast) t += Format("%5d  \n", v);
  // The three blanks after the name are dropped again by ReadMap, along with any the name itself
  // ended in.
  t += Format("%s   \n", s.name);
  t += "END_OF_QORTA_FILE \n";
  fwrite(t.data(), 1, t.size(), f);
  return FinishReplacementOrSay(f, temp, path);
}

short ReadPotentialMapFile(unsigned short slot, const char *path) {
  if (slot >= kMapSlotCount) return -1;
  MapSlot &s = mapSlots[slot];
  // The old grid is given up before the file is even opened, so a failed read leaves the slot
  // empty. ReadSurfaceFile, in contrast, keeps the old surface.
  free(s.values);
  s.values = nullptr;
  Reader r;
  int code = r.Open(path) ? ReadMap(s, r) : kNotOpened;
  if (code == kOk) return 0;
  ReportReadError(code);
  free(s.values);
  s.values = nullptr;
  s.kind = 0;
  return -1;
}

short WriteSurfaceFile(short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  const Layer &L = layerTable[layer];
  if (!L.surfaceVertices || L.vertexCount == 0) return 1;
  if (L.vertexCount > kMaxFileVertices) {
    ShowMessage("This surface has more than 65536 vertices: the surface file cannot hold it.", false);
    return 1;
  }
  // Written aside and renamed over the old file when whole.
  std::string temp;
  FILE *f = OpenReplacementOrSay(path, &temp);
  if (!f) return 1;
  const long long nv = L.vertexCount, nt = L.triangleCount;
  // Each block is followed by a 20-byte marker, hence the + 20. For 100 vertices the positions are
  // 300, 1520, 2740 and 3160. A change to a marker or record size has to be made here as well as
  // in the writes below.
  const long long vertices = kDataStart, normals = vertices + 12 * nv + 20, charges = normals + 12 * nv + 20,
                  triangles = charges + 4 * nv + 20;
  std::string h = Format("QORTA_FileType %s \n", kSurfaceType);
  h += Format("NbOfVertices   %lld \n", nv);
  h += Format("NbOfTriangles  %lld \n", nt);
  h += Format("StartVertices %lld \n", vertices);
  h += Format("StartNormals  %lld \n", normals);
  h += Format("StartCharges  %lld \n", charges);
  h += Format("StartTriangle %lld \n", triangles);
  // Must come straight after the four positions, the only place where ReadSurface looks for it.
  if (HoldsPatches(L)) h += Format("%s    Patches \n", kPatchesKey);
  WriteHeader(f, h);
  for (uint32_t v = 0; v < L.vertexCount; v++) fwrite(L.surfaceVertices[v].position, 4, 3, f);
  // Writes exactly 20 bytes of the longer literal, to match the gap counted in the positions
  // above.
  fwrite("-------NORMALS-------", 1, 20, f);
  for (uint32_t v = 0; v < L.vertexCount; v++) fwrite(L.surfaceVertices[v].normal, 4, 3, f);
  fwrite("-------CHARGES-------", 1, 20, f);
  for (uint32_t v = 0; v < L.vertexCount; v++) fwrite(&L.surfaceVertices[v].potential, 4, 1, f);
  fwrite("-----TRIANGLES-------", 1, 20, f);
  for (uint32_t t = 0; t < L.triangleCount; t++)
    for (int k = 0; k < 3; k++) {
      // Fits in 16 bits because at most 65536 vertices were let through, making 65535 the highest
      // index.
      uint16_t index = uint16_t(L.surfaceTriangles[t].vertex[k]);
      fwrite(&index, 2, 1, f);
    }
  fwrite("-END_OF_QORTA_SURFACE_FILE-", 1, 20, f);
  return FinishReplacementOrSay(f, temp, path);
}

short ReadSurfaceFile(short layer, const char *path, bool *patches) {
  // A local result, so that ReadSurface always has somewhere to write even when the caller passes
  // no patches pointer.
  bool holds = false;
  if (patches) *patches = false;
  if (layer < 0 || layer > lastLayerIndex) return -1;
  Layer &L = layerTable[layer];
  Reader r;
  if (!r.Open(path)) {
    ShowMessage("Cannot read file", false);
    return 1;
  }
  // Read whole before the layer's surface is given up: a damaged file
  // leaves the surface on screen as it was.
  ReadSurfaceRecords read;
  int code = ReadSurface(read, r, &holds);
  if (code != kOk) {
    free(read.vertices);
    free(read.triangles);
    ReportReadError(code);
    return -1;
  }
  // Has to come before the assignments, while the layer still points at its old arrays. The new
  // arrays then belong to the layer; read has no destructor, so they are not freed on return.
  DiscardSurface(layer);
  L.surfaceVertices = read.vertices;
  L.surfaceTriangles = read.triangles;
  L.vertexCount = read.vertexCount;
  L.triangleCount = read.triangleCount;
  if (patches) *patches = holds;
  return 0;
}
