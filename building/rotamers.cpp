// Rotamer library loader and rotamer placement.
#include "building/rotamers.h"
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

RotamerIndexEntry rotamerIndex[26];
RotamerProbability *rotamerProbabilities = nullptr;
long rotamerProbabilityCount = 0;
char rotamerLibraryProblem[200];

void FreeRotamerLibrary() {
  free(rotamerPoints);
  rotamerPoints = nullptr;
  rotamerPointCount = 0;
  free(rotamerProbabilities);
  rotamerProbabilities = nullptr;
  rotamerProbabilityCount = 0;
  memset(rotamerIndex, 0, sizeof rotamerIndex);
}

short CanOpenFile(const char *path) {
  // Non-blocking: a FIFO opens at once, and the load that follows refuses it.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 1;
  close(fd);
  return 2;
}

int RotamerPointsPerRotamer(char letter) {
  for (const ResidueInfo &r : residueTable)
    if (r.code == letter) return r.sideChainCount;
  return 0;
}

// Reads one line in pieces of at most 79 characters, as an 80-byte buffer does.
static bool ReadLibraryLine(FILE *f, char *buf) {
  if (!fgets(buf, 80, f)) return false;
  return true;
}

// One number of a point line in its usual form (blanks, a sign, at most
// seven digits around one point) read as sscanf's %f reads it: the digits
// and the power of ten are exact floats, so their quotient is rounded once,
// as strtof rounds.  False for any other form, and when the character after
// the number is one %f could go on with.  A library holds tens of thousands
// of these, and sscanf was most of its reading.
static bool ReadShortFloat(const char **text, float *v) {
  static const float kTens[8] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  const char *p = *text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  uint32_t digits = 0;
  int count = 0, decimals = 0;
  for (; unsigned(*p - '0') < 10u && count < 8; p++, count++) digits = digits * 10 + unsigned(*p - '0');
  if (*p == '.')
    for (p++; unsigned(*p - '0') < 10u && count < 8; p++, count++, decimals++)
      digits = digits * 10 + unsigned(*p - '0');
  if (count == 0 || count > 7 || unsigned(*p - '0') < 10u || *p == '.' || *p == 'e' || *p == 'E' ||
      *p == 'x' || *p == 'X')
    return false;
  float f = float(digits) / kTens[decimals];
  *v = negative ? -f : f;
  *text = p;
  return true;
}

static bool ReadTriple(const char *text, Point3D *p) {
  float x, y, z;
  const char *t = text;
  bool usual = ReadShortFloat(&t, &x) && *t++ == ',' && ReadShortFloat(&t, &y) && *t++ == ',' &&
               ReadShortFloat(&t, &z);
  if (!usual && sscanf(text, "%f,%f,%f", &x, &y, &z) != 3) return false;
  p->x = x;
  p->y = y;
  p->z = z;
  return true;
}

short LoadRotamerLibrary() {
  FreeRotamerLibrary();
  rotamerLibraryProblem[0] = 0;
  FILE *f = fopen(pathBuffer, "r");
  if (!f) return 2;
  char line[80];
  long n = 0, version = 0, headers = 0;
  if (!ReadLibraryLine(f, line) || strlen(line) < 29 || sscanf(line, "%6ld", &n) != 1 ||
      sscanf(line + 28, "%ld", &version) != 1 || (version != 260 && version != 350)) {
    fclose(f);
    return 3;
  }
  if (version == 350 && (strlen(line) < 33 || sscanf(line + 32, "%ld", &headers) != 1)) headers = 0;
  // The index holds 16-bit point numbers: a larger file is damaged for us.
  if (n < 3 || n > 65535 || headers < 0 || headers > 65535) {
    fclose(f);
    return 4;
  }
  rotamerPoints = (Point3D *)calloc((size_t)n, sizeof(Point3D));
  if (rotamerPoints && version == 350 && headers > 0) {
    rotamerProbabilities = (RotamerProbability *)calloc((size_t)headers, sizeof(RotamerProbability));
    if (!rotamerProbabilities) {
      free(rotamerPoints);
      rotamerPoints = nullptr;
    }
  }
  if (!rotamerPoints) {
    fclose(f);
    return 1;
  }
  rotamerPointCount = n;
  rotamerProbabilityCount = version == 350 ? headers : 0;
  for (int i = 0; i < 3; i++) {
    if (!ReadLibraryLine(f, line)) break;
    ReadTriple(line, &rotamerPoints[i]);
  }
  long point = 3, header = 0;
  char previous = 0;
  short result = 0;
  while (ReadLibraryLine(f, line)) {
    size_t len = strlen(line);
    if (line[len ? len - 1 : 0] != '\n' && feof(f)) break;  // an unterminated last line is not taken
    if (line[0] == ' ') {
      if (point >= n) {
        result = 4;
        break;
      }
      if (!ReadTriple(line + 1, &rotamerPoints[point])) rotamerPoints[point] = rotamerPoints[point - 1];
      point++;
    } else if (line[0] >= 'A' && line[0] <= 'Z') {
      char letter = line[0];
      RotamerIndexEntry &e = rotamerIndex[letter - 'A'];
      if (letter != previous) {
        e.firstPoint = (uint16_t)point;
        e.count = 1;
        e.firstProbability = (uint16_t)(version == 350 ? header : 0);
      } else if (e.count < 65535) {
        e.count++;
      }
      previous = letter;
      if (version == 350) {
        if (header >= headers) {
          result = 4;
          break;
        }
        float pc = 0;
        if (len > 6) sscanf(line + 6, "%f", &pc);
        // A percentage: anything outside 0-100 (or not a number) is damage
        // and is held at the nearer end.
        double percent = pc >= 0 ? (pc <= 100 ? (double)pc : 100.0) : 0.0;
        rotamerProbabilities[header].probability = (uint16_t)(percent * 100.0);
        rotamerProbabilities[header].classLetter = len > 4 ? line[4] : 'c';
      }
      header++;
    }
    // Other lines (empty, lower case) lie outside the format and are skipped.
  }
  fclose(f);
  // A library cut short would leave side chains without atoms and say
  // nothing: what was read must be what the head line promised.
  const long promised = version == 350 ? headers : header;
  if (result == 0 && (point != n || header != promised)) {
    snprintf(rotamerLibraryProblem, sizeof rotamerLibraryProblem,
             "Rotolib.aa is damaged: its head line promises %ld atoms and %ld rotamers, the file holds %ld and %ld.",
             n, promised, point, header);
    FreeRotamerLibrary();
    return 4;
  }
  // A block whose rotamers run past the points read is unusable: drop it so no
  // reader takes points of another letter.
  for (int i = 0; i < 26; i++) {
    RotamerIndexEntry &e = rotamerIndex[i];
    long per = RotamerPointsPerRotamer((char)('A' + i));
    if (e.count == 0) continue;
    if (per == 0 || e.firstPoint + (long)e.count * per > point) e.count = 0;
  }
  return result;
}

short PlaceRotamer(Group *g, char letter, int k) {
  if (letter < 'A' || letter > 'Z' || !rotamerPoints) return 1;
  const RotamerIndexEntry &e = rotamerIndex[letter - 'A'];
  int per = RotamerPointsPerRotamer(letter);
  if (per == 0 || k < 0 || k >= e.count || g->atomCount != 4 + per) return 1;
  long first = e.firstPoint + (long)k * per;
  if (first + per > rotamerPointCount) return 1;
  Point3D *atoms = GroupAtoms(g);
  double rx, ry, rz;
  AnglesToAxes(atoms[1], atoms[0], atoms[2], &rx, &ry, &rz);
  Point3D pts[10];
  memcpy(pts, rotamerPoints + first, per * sizeof(Point3D));
  RotatePointsX(-rx, pts, per);
  RotatePointsY(-ry, pts, per);
  RotatePointsZ(-rz, pts, per);
  for (int i = 0; i < per; i++) {
    atoms[4 + i].x = pts[i].x + atoms[1].x;
    atoms[4 + i].y = pts[i].y + atoms[1].y;
    atoms[4 + i].z = pts[i].z + atoms[1].z;
  }
  return 0;
}
