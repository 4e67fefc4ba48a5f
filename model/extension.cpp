// The extension block: read back into a freshly built layer, and written after
// the atoms by the PDB writer.
#include "model/extension.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Quickdraw.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/settings.h"
#include "model/textutil.h"

// The colour index that stands for "by element": the background's.
static int32_t ByElementMarker() { return int32_t(Color2Index(&defaultColour)); }

// ---- Skipped file groups ------------------------------------------------------

static std::vector<uint16_t> skippedAt;  // built-group count at each skipped file group
static char lastSkipped[32];

bool fileHadAlignColumns = false;

void ResetSkippedGroups() {
  fileHadAlignColumns = false;
  skippedAt.clear();
  lastSkipped[0] = 0;
}

void NoteSkippedGroup(uint16_t builtSoFar, char chain, const char *residue, const char *number) {
  char key[32];
  snprintf(key, sizeof key, "%u|%c|%.3s|%s", builtSoFar, chain, residue, number);
  if (strcmp(key, lastSkipped) == 0) return;
  strcpy(lastSkipped, key);
  skippedAt.push_back(builtSoFar);
}

// Walks the groups listed in the file: each call gives the layer group the
// next listed value belongs to, or -1 for a group the reader skipped.
struct ListedGroups {
  size_t skip = 0;
  uint32_t built = 0;
  int32_t Next() {
    if (skip < skippedAt.size() && skippedAt[skip] == built) {
      skip++;
      return -1;
    }
    return int32_t(built++);
  }
  // Listed groups in the file: the built ones and the skipped ones.
  static size_t Count(const Layer &L) { return size_t(L.groupCount) + skippedAt.size(); }
};

// ---- Reading ------------------------------------------------------------------

static bool Tagged(const char *line, const char *tag) { return strncmp(line, tag, strlen(tag)) == 0; }

// "d.dd" from the character at index c, a point, and those at c + 2 and c + 3.
static uint16_t ColourValue(const char *line, size_t c) {
  char t[5] = {line[c], '.', line[c + 2], line[c + 3], 0};
  double v = atof(t) * 65535;
  if (v < 0) v = 0;
  if (v > 65535) v = 65535;
  return uint16_t(v);
}

static int32_t ColourAt(const char *line, size_t c) {
  RGBColor rgb{ColourValue(line, c), ColourValue(line, c + 5), ColourValue(line, c + 10)};
  return int32_t(Color2Index(&rgb));
}

// Every group colour equal to from becomes to, in all five targets.
static void ReplaceFileBackground(Layer &L, int32_t from, int32_t to) {
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    int32_t *targets[5] = {&g->colourSideChain, &g->colourBackbone, &g->colourRibbon, &g->colourLabel,
                           &g->colourSurface};
    for (int32_t *c : targets)
      if (*c == from) *c = to;
  }
}

// A damaged orientation must not scatter the atoms: the rows must form a
// rotation (to the 6 decimals written) and the shift a finite distance.
static bool IsRigidMove(const double rows[3][4]) {
  for (int i = 0; i < 3; i++) {
    if (!std::isfinite(rows[i][3]) || std::fabs(rows[i][3]) > 1e6) return false;
    for (int j = 0; j < 3; j++) {
      if (!std::isfinite(rows[i][j])) return false;
      double dot = rows[i][0] * rows[j][0] + rows[i][1] * rows[j][1] + rows[i][2] * rows[j][2];
      if (std::fabs(dot - (i == j ? 1 : 0)) > 1e-4) return false;
    }
  }
  double det = rows[0][0] * (rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1]) -
               rows[0][1] * (rows[1][0] * rows[2][2] - rows[1][2] * rows[2][0]) +
               rows[0][2] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]);
  return det > 0;
}

// Reads the next line into buf; false at the end of the file.
static bool Advance(FILE *f, char *buf) { return ReadPDBLine(f, buf) == 0; }

void ReadExtensionBlock(short layer, FILE *f, char *buf, bool firstLoad) {
  Layer &L = layerTable[layer];
  bool more = true;

  ListedGroups flags;
  while (more && Tagged(buf, "QORTAf")) {
    if (loadDefaultsOnlyForeign) {
      size_t len = strlen(buf);
      for (int j = 0; j < 20 && size_t(8 + 3 * j) < len; j++) {
        int32_t gi = flags.Next();
        if (gi < 0 || gi >= L.groupCount) continue;
        char t[3] = {buf[7 + 3 * j], buf[8 + 3 * j], 0};
        uint32_t v = uint32_t(atoi(t)) & kGroupDisplayBits;
        Group *g = L.groups[gi];
        g->flags = (g->flags & ~kGroupDisplayBits) | v;
        if ((g->flags & kGroupSolvent) && !loadShowSolvent) g->flags &= ~uint32_t(kGroupShown);
      }
    }
    more = Advance(f, buf);
  }

  static const char *const kColourTags[4] = {"QORTAc", "QORTAC", "QORTAR", "QORTAl"};
  for (int t = 0; t < 4; t++) {
    ListedGroups listed;
    while (more && Tagged(buf, kColourTags[t])) {
      size_t len = strlen(buf);
      for (int k = 0; k < 4 && size_t(7 + 15 * k + 14) <= len; k++) {
        int32_t gi = listed.Next();
        if (gi < 0 || gi >= L.groupCount) continue;
        int32_t colour = ColourAt(buf, size_t(7 + 15 * k));
        Group *g = L.groups[gi];
        if (t == 0) g->colourSideChain = g->colourBackbone = colour;
        if (t == 1) g->colourBackbone = colour;
        if (t == 2) g->colourRibbon = colour;
        if (t == 3) g->colourLabel = colour;
      }
      more = Advance(f, buf);
    }
  }

  // The file's background marked the groups drawn by element; black when the
  // file does not say.
  int32_t fileBackground = 0;
  if (more && Tagged(buf, "QORTAb")) {
    if (strlen(buf) >= 21) fileBackground = ColourAt(buf, 7);
    more = Advance(f, buf);
  }
  ReplaceFileBackground(L, fileBackground, ByElementMarker());

  double rows[3][4];
  int rowsRead = 0;
  for (int row = 0; more && row < 3 && Tagged(buf, "QORTAm"); row++) {
    double *m = rows[row];
    if (strlen(buf) > 6 && sscanf(buf + 6, "%lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3]) == 4) rowsRead++;
    more = Advance(f, buf);
  }
  if (firstLoad && rowsRead == 3 && IsRigidMove(rows)) {
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) reader.pendingMatrix[i][j] = rows[i][j];
    reader.pendingShift = Point3D{rows[0][3], rows[1][3], rows[2][3]};
  }

  ListedGroups columns;
  size_t listed = ListedGroups::Count(L), value = 0;
  while (more && Tagged(buf, "QORTAa")) {
    fileHadAlignColumns = true;
    size_t len = strlen(buf);
    for (int j = 0; j < 10 && size_t(7 + 6 * j) < len; j++, value++) {
      char t[8] = {0};
      memcpy(t, buf + 6 + 6 * j, len - (6 + 6 * j) < 7 ? len - (6 + 6 * j) : 7);
      long v = strtol(t, nullptr, 10);
      if (value < listed) {
        int32_t gi = columns.Next();
        if (gi >= 0 && gi < L.groupCount) L.groups[gi]->alignColumn = int16_t(v < -1 || v > 32767 ? -1 : v);
      } else if (value == listed) {
        L.alignLength = uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
      } else if (value == listed + 1) {
        L.alignRow = uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
      }
    }
    more = Advance(f, buf);
  }

  if (more && Tagged(buf, "QORTAn")) {
    size_t len = strlen(buf);
    if (len > 10) snprintf(L.name, sizeof L.name, "%.31s", buf + 10);
    MakeControlsVisible(L.name);
    if (len > 8 && buf[8] == 'r')
      L.flags |= kLayerRawSequence;
    else
      L.flags &= ~uint32_t(kLayerRawSequence);
    more = Advance(f, buf);
  }

  if (more && Tagged(buf, "QORTAE")) {
    reader.anotherModel = true;
    reader.nextModelOffset = ftell(f);
  }
}

// ---- Writing ------------------------------------------------------------------

bool IsWrittenGroup(short layer, uint32_t group, bool allGroups) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  if (g->flags & kGroupNTermPseudo) return false;
  if (allGroups) return true;
  if (!(g->flags & kGroupSelected)) return false;
  // The oxygen is written under the residue before it, so without that
  // residue it would land in whatever residue was written last.
  if (g->flags & kGroupCTermPseudo)
    return group > 0 && !(L.groups[group - 1]->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) &&
           (L.groups[group - 1]->flags & kGroupSelected);
  return true;
}

// Calls visit(layer, group) for every written group in order.
template <typename Visit>
static void ForWrittenGroups(short layer, bool allGroups, bool allLayers, Visit visit) {
  short last = allLayers ? lastLayerIndex : layer;
  for (short l = layer; l <= last && l < kLayerSlots; l++) {
    const Layer &L = layerTable[l];
    for (uint32_t i = 0; L.groups && i < L.groupCount; i++) {
      if (!IsWrittenGroup(l, i, allGroups)) continue;
      visit(l, L.groups[i]);
    }
  }
}

void WriteFlagRecords(short layer, FILE *f, bool allGroups, bool allLayers) {
  int onLine = 0;
  ForWrittenGroups(layer, allGroups, allLayers, [&](short, const Group *g) {
    if (onLine == 0) fputs("QORTAf", f);
    fprintf(f, " %2u", g->flags & kGroupDisplayBits);
    if (++onLine == 20) {
      fputc('\n', f);
      onLine = 0;
    }
  });
  if (onLine) fputc('\n', f);
}

static int32_t TargetColour(const Group *g, short target) {
  switch (target) {
    case 0: return g->colourSideChain;
    case 1: return g->colourBackbone;
    case 2: return g->colourRibbon;
    default: return g->colourLabel;
  }
}

static void AppendColour(char *text, long index) {
  RGBColor rgb;
  Index2Color(index, &rgb);
  const uint16_t parts[3] = {rgb.red, rgb.green, rgb.blue};
  for (uint16_t p : parts) {
    char v[32];
    RealToText(p / 65535.0, v, 2);
    strcat(text, v);
    strcat(text, " ");
  }
}

bool WriteColourRecords(short layer, FILE *f, short target, bool allGroups, bool allLayers) {
  static const char *const kTags[4] = {"QORTAc ", "QORTAC ", "QORTAR ", "QORTAl "};
  if (target < 0 || target > 3) return false;
  int32_t marker = ByElementMarker();
  bool needed = false;
  ForWrittenGroups(layer, allGroups, allLayers, [&](short, const Group *g) {
    // A backbone colour is kept whenever it differs from the side chain's, so
    // a backbone drawn by element under a coloured side chain survives.
    if (target == 1 ? g->colourBackbone != g->colourSideChain : TargetColour(g, target) != marker) needed = true;
  });
  if (!needed) return false;
  int onLine = 0;
  char text[128];
  ForWrittenGroups(layer, allGroups, allLayers, [&](short, const Group *g) {
    if (onLine == 0) strcpy(text, kTags[target]);
    AppendColour(text, TargetColour(g, target));
    if (++onLine == 4) {
      fprintf(f, "%s\n", text);
      onLine = 0;
    }
  });
  if (onLine) fprintf(f, "%s\n", text);
  return true;
}

void WriteBackgroundRecord(FILE *f) {
  char text[64] = "QORTAb ";
  AppendColour(text, ByElementMarker());
  text[strlen(text) - 1] = 0;  // no blank before the line end
  fprintf(f, "%s\n", text);
}

void WriteMatrixRecords(FILE *f, Point3D translation, const FrameTransform *m) {
  const double t[3] = {translation.x, translation.y, translation.z};
  // Rounding noise of a fitted frame is written as the zero it stands for.
  auto clean = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };
  for (int i = 0; i < 3; i++)
    fprintf(f, "QORTAm %10.6f%10.6f%10.6f  %10.6f\n", clean(m->m[i][0]), clean(m->m[i][1]), clean(m->m[i][2]),
            clean(t[i]));
}

void WriteAlignRecords(short layer, FILE *f) {
  std::vector<long> values;
  ForWrittenGroups(layer, true, false, [&](short, const Group *g) { values.push_back(g->alignColumn); });
  values.push_back(layerTable[layer].alignLength);
  values.push_back(layerTable[layer].alignRow);
  for (size_t i = 0; i < values.size(); i++) {
    if (i % 10 == 0) fputs("QORTAa", f);
    fprintf(f, " %5ld", values[i]);
    if (i % 10 == 9 || i + 1 == values.size()) fputc('\n', f);
  }
}
