// The threading energy: a mean-force pair potential summed over the
// neighbours of each residue, only neighbours inside the residue's side-chain
// cone being counted at their real distance.
#include "building/threading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "building/aligncolumns.h"
#include "building/cone.h"
#include "building/residueenergies.h"
#include "model/distance.h"
#include "model/fileidentity.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"

MeanForceTable *meanForceTables[kMeanForceSlots];
uint16_t potentialClassFrom, potentialClassTo, potentialClassCount;
float potentialInterval, potentialPoolBelow, potentialPoolAbove;

namespace {

const char kPotentialLetters[] = "ACDEFGHIKLMNPQRSTVWY";

// Where a potential file went wrong: the line and why, for the message.
struct PotentialFault {
  int line;
  const char *why;
};

constexpr char kFileEnds[] = "the file ends or a number is missing";
constexpr char kBadClasses[] = "a potential needs a class width above 0 and at most 50 distance classes";
// Distances are kept in tenths of an angstrom in an int: limits beyond this
// are damage, and a NaN or infinity would make the conversion undefined.
constexpr float kLongestPotentialDistance = 1000;

bool ReadDistance(FILE *f, float *value) {
  char line[1024];
  return !ReadTextLine(f, line) && sscanf(line, "%f", value) == 1 && std::isfinite(*value) && *value >= 0 &&
         *value <= kLongestPotentialDistance;
}

// Classes per pair of the parameters read last; 0 when they make no table
// this program can hold (no class width, no class, or more than it keeps).
uint16_t ClassCount() {
  const int width = int(10 * potentialInterval), span = int(10 * potentialPoolAbove);
  if (width <= 0 || span <= 0) return 0;
  const int n = span / width;
  return n >= 1 && n <= kMeanForceClasses ? uint16_t(n) : 0;
}

// The six head lines, the parameters set only when all are good.
PotentialFault ReadPotentialHead(FILE *f) {
  char line[1024];
  if (ReadTextLine(f, line)) return {1, kFileEnds};  // title
  unsigned short from, to;
  float interval, below, above;
  if (ReadTextLine(f, line) || sscanf(line, "%hu", &from) != 1) return {2, kFileEnds};
  if (ReadTextLine(f, line) || sscanf(line, "%hu", &to) != 1) return {3, kFileEnds};
  if (!ReadDistance(f, &interval)) return {4, "the class width must be a number from 0 to 1000"};
  if (!ReadDistance(f, &below)) return {5, "the lower pool limit must be a number from 0 to 1000"};
  if (!ReadDistance(f, &above) || above < below)
    return {6, "the upper pool limit must be a number from the lower one to 1000"};
  potentialClassFrom = from;
  potentialClassTo = to;
  potentialInterval = interval;
  potentialPoolBelow = below;
  potentialPoolAbove = above;
  if (!ClassCount()) return {4, kBadClasses};
  return {0, nullptr};
}

PotentialFault ReadPotentialBlocks(FILE *f, MeanForceTable *t) {
  char line[1024];
  int n = 6;
  for (const char *a = kPotentialLetters; *a; a++)
    for (const char *b = kPotentialLetters; *b; b++) {
      n++;
      if (ReadTextLine(f, line)) return {n, kFileEnds};
      if (line[0] != *a || line[1] != *b) return {n, "the block of another pair stands here"};
      float *values = t->energy[*a - 'A'][*b - 'A'];
      for (int c = 0; c < potentialClassCount; c++) {
        n++;
        if (ReadTextLine(f, line) || sscanf(line, "%f", &values[c]) != 1) return {n, kFileEnds};
        if (!std::isfinite(values[c])) return {n, "an energy is not a number"};
      }
    }
  return {0, nullptr};
}

// The potential file read last, parsed: every rating of a built loop and
// every load asks for the table afresh, and parsing its twenty thousand
// lines again each time cost more than the rating itself.  It is used only
// while the file it came from is the same version of the same file.
struct ReadPotential {
  FileIdentity file;
  uint16_t from, to, count;
  float interval, below, above;
  MeanForceTable table;
};
std::unique_ptr<ReadPotential> lastRead;

void KeepPotential(const FileIdentity &file, const MeanForceTable &t) {
  if (!lastRead) lastRead.reset(new (std::nothrow) ReadPotential());
  if (!lastRead) return;
  ReadPotential &r = *lastRead;
  r.file = file;
  r.from = potentialClassFrom;
  r.to = potentialClassTo;
  r.count = potentialClassCount;
  r.interval = potentialInterval;
  r.below = potentialPoolBelow;
  r.above = potentialPoolAbove;
  memcpy(r.table.energy, t.energy, sizeof r.table.energy);
}

// The parameters and table of the file read last, when file is that file
// unchanged.
bool TakeKeptPotential(const FileIdentity &file, MeanForceTable *t) {
  if (!lastRead || !SameFileVersion(file, lastRead->file)) return false;
  potentialClassFrom = lastRead->from;
  potentialClassTo = lastRead->to;
  potentialClassCount = lastRead->count;
  potentialInterval = lastRead->interval;
  potentialPoolBelow = lastRead->below;
  potentialPoolAbove = lastRead->above;
  memcpy(t->energy, lastRead->table.energy, sizeof t->energy);
  return true;
}

void SayBadPotential(const char *path, PotentialFault fault) {
  char text[kPathSize + 200];
  snprintf(text, sizeof text, "Bad File Format: %s, line %d: %s", path, fault.line, fault.why);
  ShowMessage(text, false);
}

// A fresh zeroed threading array for the layer (its group count may have
// changed since the last one); false when memory is short.
bool PrepareEnergyArray(Layer &L, int kind) {
  if (!L.energy) L.energy = static_cast<EnergyRecord *>(calloc(1, sizeof(EnergyRecord)));
  if (!L.energy) return false;
  free(L.energy->residueEnergies[kind]);
  L.energy->residueEnergies[kind] = static_cast<ResidueEnergy *>(calloc(L.groupCount + 1u, sizeof(ResidueEnergy)));
  return L.energy->residueEnergies[kind] != nullptr;
}

// In a raw sequence only residues aligned to a reference residue take part:
// they carry kGroupScratch.
void MarkAlignedToReference(short layer) {
  Layer &L = layerTable[layer];
  const bool reference = referenceLayer >= 0 && referenceLayer <= lastLayerIndex && referenceLayer != layer;
  uint16_t from = 0;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    g->flags &= ~uint32_t(kGroupScratch);
    if (!reference || g->alignColumn < 0) continue;
    const uint16_t r = FindGroupByColumn(referenceLayer, g->alignColumn, from);
    if (r == 0xFFFF) continue;
    from = r;
    if (IsAminoAcidResidue(layerTable[referenceLayer].groups[r])) g->flags |= kGroupScratch;
  }
}

bool Takes(const Group *g, bool raw) {
  return IsAminoAcidResidue(g) && g->code >= 'A' && (!raw || (g->flags & kGroupScratch));
}

// How far a centre with this row of the table needs its cone searched.  Past
// the last distance class in which some neighbour type taking part has a
// value other than its out-of-cone one, a cone member adds exactly nothing
// (its class value less the out-of-cone value it already added), and the
// class only grows with the distance; so the cone need reach only the
// distance where that class ends (0: no cone member changes anything).
// With the shipped potential this is 9 A instead of 50, which keeps the
// search from growing with the size of the molecule around the residue.
// classEnd[c] is where the classes after c begin.
double ConeReach(const float (*row)[kMeanForceClasses], uint16_t outside, const long *typeCount,
                 const double *classEnd) {
  int lastUsed = -1;
  for (int c = 0; c < potentialClassCount; c++)
    for (int type = 0; type < 26; type++)
      if (typeCount[type] && row[type][c] != row[type][outside]) lastUsed = c;
  return lastUsed < 0 ? 0 : classEnd[lastUsed];
}

// For each class, the first distance on a 0.01 A scale (from 0 to 50) whose
// class is a later one, and a hundredth more to cover the rounding of the
// squared distance the cone test compares; 50 where none is.
void FindClassEnds(double *classEnd) {
  for (int c = 0; c < kMeanForceClasses; c++) classEnd[c] = 50.0;
  int c = 0;
  for (int step = 0; step <= 5000 && c < kMeanForceClasses; step++) {
    const int k = PotentialDistanceClass(step * 0.01);
    for (; c < k && c < kMeanForceClasses; c++) classEnd[c] = std::min(50.0, step * 0.01 + 0.01);
  }
}

// FindClassEnds for the distance classes read last, found again only when
// they change: every rating of a built loop asks for them.
void KeptClassEnds(double *classEnd) {
  static struct {
    bool found = false;
    uint16_t count = 0;
    float interval = 0, below = 0, above = 0;
    double ends[kMeanForceClasses];
  } kept;
  if (!kept.found || kept.count != potentialClassCount || kept.interval != potentialInterval ||
      kept.below != potentialPoolBelow || kept.above != potentialPoolAbove) {
    FindClassEnds(kept.ends);
    kept.found = true;
    kept.count = potentialClassCount;
    kept.interval = potentialInterval;
    kept.below = potentialPoolBelow;
    kept.above = potentialPoolAbove;
  }
  memcpy(classEnd, kept.ends, sizeof kept.ends);
}

float LayerThreadingEnergy(short layer, const MeanForceTable *t, ResidueEnergy *e) {
  Layer &L = layerTable[layer];
  const bool raw = (L.flags & kLayerRawSequence) != 0;
  if (raw) MarkAlignedToReference(layer);
  // Every other residue taking part adds its out-of-cone value (the class of
  // distance 0), those in the cone their class's value instead: the first
  // part is counted by type, the second found through a cell list, so the
  // time grows with the residues rather than their square.
  const uint16_t outside = PotentialDistanceClass(0);
  long typeCount[26] = {0};
  // The type of each residue taking part, -1 for the others, read once: the
  // cone members are then looked up here rather than in their groups.
  std::vector<signed char> typeOf(L.groupCount, -1);
  for (uint16_t k = 0; k < L.groupCount; k++)
    if (Takes(L.groups[k], raw)) typeCount[typeOf[k] = char(L.groups[k]->code - 'A')]++;
  // Kept between calls: a large layer's blocks are not asked of the system afresh each time.
  static ConeCells cells;
  BuildConeCells(layer, &cells);
  std::vector<ConeMember> inCone;
  double classEnd[kMeanForceClasses], reach[26] = {0};
  KeptClassEnds(classEnd);
  for (int type = 0; type < 26; type++)
    if (typeCount[type]) reach[type] = ConeReach(t->energy[type], outside, typeCount, classEnd);
  double total = 0;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    e[i].energy = e[i].smoothed = 0;
    const int centreType = typeOf[i];
    if (centreType < 0) continue;
    const auto &row = t->energy[centreType];
    double sum = -row[centreType][outside];
    for (int other = 0; other < 26; other++)
      if (typeCount[other]) sum += typeCount[other] * double(row[other][outside]);
    if (reach[centreType] > 0)
      ConeMembers(layer, cells, i, reach[centreType], neighbourConeAngle, &inCone);
    else
      inCone.clear();
    for (const ConeMember &m : inCone) {
      const int other = typeOf[m.group];
      if (m.group == i || other < 0) continue;
      // The cone atom's distance from the CA, which is the cone's apex.
      const double d = std::sqrt(m.squaredDistance);
      sum += double(row[other][PotentialDistanceClass(d)]) - row[other][outside];
    }
    e[i].energy = float(sum);
    total += sum;
  }
  return float(total);
}

}  // namespace

short LoadMeanForceTable(char *name, uint16_t slot) {
  if (slot >= kMeanForceSlots) return 1;
  if (!name[0]) strcpy(name, "default.PP");
  char path[kPathSize];
  snprintf(path, sizeof path, "%s", MakeDataPath("_stuff_", nullptr, name));
  FILE *f = fopen(path, "rb");
  if (!f) {
    ShowMessage("Can't open file", false);
    return 1;
  }
  MeanForceTable *&t = meanForceTables[slot];
  FileIdentity identity;
  const bool known = OpenFileIdentity(f, &identity);
  if (known) {
    if (!t) t = static_cast<MeanForceTable *>(calloc(1, sizeof(MeanForceTable)));
    if (t && TakeKeptPotential(identity, t)) {
      fclose(f);
      snprintf(t->name, sizeof t->name, "%s", name);
      return 0;
    }
  }
  // A refused file leaves no table behind: the parameters read are its own.
  PotentialFault fault = ReadPotentialHead(f);
  potentialClassCount = fault.line ? 0 : ClassCount();
  if (fault.line) {
    fclose(f);
    free(t);
    t = nullptr;
    SayBadPotential(path, fault);
    return 1;
  }
  if (!t) t = static_cast<MeanForceTable *>(calloc(1, sizeof(MeanForceTable)));
  if (!t) {
    fclose(f);
    ShowMessage("Not enough memory to load the empirical mean force potential table", false);
    return 1;
  }
  memset(t, 0, sizeof *t);
  fault = ReadPotentialBlocks(f, t);
  fclose(f);
  if (fault.line) {
    free(t);
    t = nullptr;
    potentialClassCount = 0;
    SayBadPotential(path, fault);
    return 1;
  }
  snprintf(t->name, sizeof t->name, "%s", name);
  if (known && SettledVersion(identity)) KeepPotential(identity, *t);
  return 0;
}

uint16_t PotentialDistanceClass(double d) {
  if (!potentialClassCount) return 0;
  const uint16_t last = uint16_t(potentialClassCount - 1);
  if (d > 50) return last;
  const int c = int(5 * (d + 0.05));
  if (c <= int(10 * (potentialPoolBelow + 0.05)) / 2) return 0;
  if (c >= int(10 * (potentialPoolAbove + 0.05)) / 2) return last;
  const int k = 2 * c / int(10 * potentialInterval);
  return k < last ? uint16_t(k) : last;
}

short ComputeThreadingEnergy(short firstLayer, short lastLayer, short kind, short) {
  if (kind < 0 || kind >= kMeanForceSlots || kind >= kEnergyKinds) return 1;
  if (!meanForceTables[kind]) {
    char name[32] = "";
    if (LoadMeanForceTable(name, uint16_t(kind))) return 1;
  }
  const MeanForceTable *t = meanForceTables[kind];
  if (firstLayer < 0) firstLayer = 0;
  if (lastLayer > lastLayerIndex) lastLayer = lastLayerIndex;
  bool done = false;
  for (short layer = firstLayer; layer <= lastLayer; layer++) {
    Layer &L = layerTable[layer];
    if (!PrepareEnergyArray(L, kind)) {
      ShowMessage("Not enough memory", false);
      return done ? 0 : 1;
    }
    CopyGroupFlag(layer, kGroupSelected, kGroupSavedFlag);
    L.energy->energyTotals[kind] = LayerThreadingEnergy(layer, t, L.energy->residueEnergies[kind]);
    energyPlotKind = 0;
    SmoothResidueEnergies(layer, energySmoothing);
    CopyGroupFlag(layer, kGroupSavedFlag, kGroupSelected);
    done = true;
  }
  return 0;
}

void FreeMeanForceTables() {
  for (MeanForceTable *&t : meanForceTables) {
    free(t);
    t = nullptr;
  }
}
