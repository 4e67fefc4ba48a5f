// The six GROMOS96 parameter files of "grmparam" and their tables.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "forcefield/forcefield.h"
#include "model/hooks.h"
#include "model/textfile.h"
#include "model/textutil.h"
#include "model/notices.h"

// Loads GROMOS96 parameter text files into global heap tables, finds bonded entries by their code,
// and releases it all again. Each bonded loader and LoadNonBondParams hands ReadEntries a small
// line parser; ReadEntries gets the checked lines from OpenParamFile and returns either a full
// table or null. A non-null pointer means "already loaded", so repeated calls cost nothing, while
// a failed load stays null and is tried again at the next call. LoadNonBondParams must run before
// LoadNonBondSelection, which checks its own size against nonBondParamCount.
BondParam *bondParams = nullptr;
uint32_t bondParamCount = 0;
AngleParam *angleParams = nullptr;
uint32_t angleParamCount = 0;
ImproperParam *improperParams = nullptr;
uint32_t improperParamCount = 0;
TorsionParam *torsionParams = nullptr;
uint32_t torsionParamCount = 0;
NonBondParam *nonBondParams = nullptr;
uint32_t nonBondParamCount = 0;
// A square matrix stored flat, nonBondParamCount entries to a side, each holding a class from 1 to
// 3.
int16_t *nonBondSelection = nullptr;

constexpr double kDegree = 0.017453292519943295;
// Far more entries than any parameter set has; a count beyond it is damage.
constexpr long kMaxParamCount = 100000;

namespace {

// The header is compared as a prefix, so text after it on the first line is accepted.
struct ParamFile {
  const char *file;
  const char *header;
  const char *memoryMessage;
};

const ParamFile kBondFile = {"bonds.prm", "#GROMOS96 Bond Parameters for Celvane 3.5",
                             "Not enough memory to load Bonds parameters"};
const ParamFile kAngleFile = {"angles.prm", "#GROMOS96 Angles Parameters for Celvane 3.5",
                              "Not enough memory to load Angles parameters"};
const ParamFile kImproperFile = {"improper.prm", "#GROMOS96 Improper Parameters for Celvane 3.5",
                                 "Not enough memory to load Improper parameters"};
const ParamFile kTorsionFile = {"torsion.prm", "#GROMOS96 Torsion Parameters for Celvane 3.5",
                                "Not enough memory to load Torsion parameters"};
const ParamFile kNonBondFile = {"nonbonds.prm", "#GROMOS96 NonBonded Parameters for Celvane 3.5",
                                "Not enough memory to load NonBonded parameters"};
const ParamFile kSelectionFile = {"nbondsel.prm",
                                  "#GROMOS96 NonBonded Parameters Selection for Celvane 3.5",
                                  "Not enough memory to load NonBonded Selection parameters"};

void BadFormat(const ParamFile &pf) {
  char text[128];
  snprintf(text, sizeof text, "The file %s has a bad format", pf.file);
  ShowMessage(text, false);
}

// The file's lines, read whole (and kept while the file stays the same: every
// set-up of a layer needs the bonded tables) when the header is right and the
// count readable; the entries follow the four title lines, from line 6 on.
// Null (message shown) on failure.
constexpr size_t kFirstEntryLine = 6;

// The lines belong to the text cache, so callers never free them. *count may be left unset on
// failure and must be read only after a non-null return.
const TextLines *OpenParamFile(const ParamFile &pf, long *count) {
  const TextLines *lines = KeptTextLines(MakeDataPath("_stuff_", "grmparam", pf.file));
  if (!lines) {
    char text[128];
    snprintf(text, sizeof text, "Cannot open file %s", pf.file);
    ShowMessage(text, false);
    return nullptr;
  }
  bool ok = LineCount(*lines) >= kFirstEntryLine &&
            strncmp(LineAt(*lines, 0).text, pf.header, strlen(pf.header)) == 0;
  if (ok) {
    const char *line = LineAt(*lines, 1).text;
    char *end = nullptr;
    *count = strtol(line, &end, 10);
    // If end has not moved, the line held no number at all; strtol's 0 alone could not tell that
    // from a real count of 0.
    ok = end != line && *count >= 0 && *count <= kMaxParamCount;
  }
  if (!ok) {
    BadFormat(pf);
    return nullptr;
  }
  return lines;
}

// Columns count from 1. Exactly four characters are written, with no terminating zero, and a short
// line is padded with blanks: column 7 of an 8-character line gives two characters and two spaces.
void CopyName(char *to, const char *line, int column) {
  size_t len = strlen(line);
  for (int i = 0; i < 4; i++) {
    size_t k = size_t(column - 1 + i);
    to[i] = k < len ? line[k] : ' ';
  }
}

// Reads n free-format numbers from column on.  False when one is missing.
bool ReadNumbers(const char *line, int column, double *out, int n) {
  // Keeps the start pointer inside the text: column 13 needs at least 13 characters. Only the
  // first number is tied to a column; strtod skips the blanks before the others.
  if (strlen(line) < size_t(column)) return false;
  const char *p = line + column - 1;
  for (int i = 0; i < n; i++) {
    char *end;
    out[i] = strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  return true;
}

// Reads the entry lines of a file into a table of count records; fill
// parses one line.  On any failure the table is freed and null returned.
template <typename T, typename Fill>
T *ReadEntries(const ParamFile &pf, uint32_t *countOut, Fill fill) {
  *countOut = 0;
  long count;
  const TextLines *lines = OpenParamFile(pf, &count);
  if (!lines) return nullptr;
  // One record is allocated even for a count of 0, since calloc of nothing may return null, which
  // would pass for lack of memory and leave the table looking unloaded.
  T *table = static_cast<T *>(calloc(size_t(count ? count : 1), sizeof(T)));
  if (!table) {
    ShowMessage(pf.memoryMessage, false);
    return nullptr;
  }
  for (long i = 0; i < count; i++) {
    size_t k = kFirstEntryLine + size_t(i);
    if (k >= LineCount(*lines) || !fill(LineAt(*lines, k).text, &table[i])) {
      // A short file or an entry that does not parse is a damaged file.
      free(table);
      BadFormat(pf);
      return nullptr;
    }
  }
  *countOut = uint32_t(count);
  return table;
}

}  // namespace

// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined. Fractions are cut towards zero, so 2.9 gives 2.
bool ToParamCode(double v, int16_t *code) {
  if (!(v >= -32768 && v < 32768)) return false;  // a NaN fails too
  *code = int16_t(v);
  return true;
}

void LoadBondParams() {
  if (bondParams) return;
  bondParams = ReadEntries<BondParam>(kBondFile, &bondParamCount, [](const char *l, BondParam *e) {
    double v[3];
    // Numbers are parsed before the names, so a line too short for them is rejected at once.
    if (!ReadNumbers(l, 13, v, 3)) return false;
    CopyName(e->typeA, l, 1);
    CopyName(e->typeB, l, 7);
    e->kb = v[0];
    e->b0 = v[1];
    return ToParamCode(v[2], &e->code);
  });
}

void LoadAngleParams() {
  if (angleParams) return;
  angleParams = ReadEntries<AngleParam>(kAngleFile, &angleParamCount, [](const char *l, AngleParam *e) {
    double v[3];
    if (!ReadNumbers(l, 19, v, 3)) return false;
    CopyName(e->end1, l, 1);
    CopyName(e->centre, l, 7);
    CopyName(e->end2, l, 13);
    e->k = v[0];
    // The file's angle is in degrees and only its cosine is kept: 120 becomes -0.5.
    e->cosTheta0 = cos(v[1] * kDegree);
    return ToParamCode(v[2], &e->code);
  });
}

void LoadImproperParams() {
  if (improperParams) return;
  improperParams =
      ReadEntries<ImproperParam>(kImproperFile, &improperParamCount, [](const char *l, ImproperParam *e) {
        double v[3];
        if (!ReadNumbers(l, 21, v, 3)) return false;
        // Names start at columns 1, 6, 11 and 16, five apart here but six apart in the torsion
        // file.
        for (int i = 0; i < 4; i++) CopyName(e->types[i], l, 1 + 5 * i);
        e->k = v[0];
        // Kept as an angle in radians, not as a cosine: 180 becomes about 3.1416.
        e->xi0 = v[1] * kDegree;
        return ToParamCode(v[2], &e->code);
      });
}

void LoadTorsionParams() {
  if (torsionParams) return;
  torsionParams =
      ReadEntries<TorsionParam>(kTorsionFile, &torsionParamCount, [](const char *l, TorsionParam *e) {
        double v[4];
        if (!ReadNumbers(l, 22, v, 4)) return false;
        for (int i = 0; i < 4; i++) CopyName(e->types[i], l, 1 + 6 * i);
        e->k = v[0];
        // Stored as read, without the degree conversion the angle and improper tables need.
        e->cosDelta = v[1];
        return ToParamCode(v[2], &e->multiplicity) && ToParamCode(v[3], &e->code);
      });
}

void LoadNonBondParams() {
  if (nonBondParams) return;
  nonBondParams =
      ReadEntries<NonBondParam>(kNonBondFile, &nonBondParamCount, [](const char *l, NonBondParam *e) {
        double v[5];
        if (!ReadNumbers(l, 11, v, 5)) return false;
        CopyName(e->type, l, 1);
        e->sqrtC6 = v[0];
        for (int i = 0; i < 3; i++) e->sqrtC12[i] = v[1 + i];
        return ToParamCode(v[4], &e->code);
      });
}

void LoadNonBondSelection() {
  if (nonBondSelection) return;
  long count;
  const TextLines *lines = OpenParamFile(kSelectionFile, &count);
  if (!lines) return;
  // The count line gives the side of the matrix, not its number of entry lines: a count of 3 calls
  // for 9 lines.
  if (count != long(nonBondParamCount)) {
    ShowMessage("The file nbondsel.prm does not contain the same number of params as nonbonds.prm", false);
    return;
  }
  size_t n = size_t(count) * size_t(count);
  int16_t *m = static_cast<int16_t *>(calloc(n ? n : 1, sizeof(int16_t)));
  if (!m) {
    ShowMessage(kSelectionFile.memoryMessage, false);
    return;
  }
  for (size_t k = 0; k < n; k++) {
    char *end = nullptr;
    long v = 0;
    size_t at = kFirstEntryLine + k;
    // A line past the end of the file becomes an empty one, which fails the length test below and
    // so takes the same bad-format exit.
    TextLine line = at < LineCount(*lines) ? LineAt(*lines, at) : TextLine{"", 0};
    // The class starts at column 17, so that character must exist. The 16 columns before it are
    // not examined; the line's position alone decides which pair it describes.
    bool ok = line.size >= 17;
    if (ok) {
      v = strtol(line.text + 16, &end, 10);
      // Only classes 1 to 3 exist; anything else would index past the record.
      ok = end != line.text + 16 && v >= 1 && v <= 3;
    }
    if (!ok) {
      free(m);
      BadFormat(kSelectionFile);
      return;
    }
    m[k] = int16_t(v);
  }
  // Published only once every entry has passed, so other code never sees a partly filled matrix.
  nonBondSelection = m;
}

// Codes are searched for, not used as indexes, so entries may stand in any order; with duplicate
// codes the first wins. Null means an unloaded table or an unknown code. The result points into
// the table and dies with it.
template <typename T>
static const T *FindByCode(const T *table, uint32_t count, int code) {
  if (!table) return nullptr;
  for (uint32_t i = 0; i < count; i++)
    if (table[i].code == code) return &table[i];
  return nullptr;
}

const BondParam *FindBondParam(int code) { return FindByCode(bondParams, bondParamCount, code); }
const AngleParam *FindAngleParam(int code) { return FindByCode(angleParams, angleParamCount, code); }
const ImproperParam *FindImproperParam(int code) {
  return FindByCode(improperParams, improperParamCount, code);
}
const TorsionParam *FindTorsionParam(int code) {
  return FindByCode(torsionParams, torsionParamCount, code);
}

// Leaves the non-bonded tables and the slot array itself in place. Nulling the pointers lets the
// loaders read the files again.
void FreeBondedParams() {
  free(bondParams);
  free(angleParams);
  free(improperParams);
  free(torsionParams);
  bondParams = nullptr;
  angleParams = nullptr;
  improperParams = nullptr;
  torsionParams = nullptr;
  bondParamCount = angleParamCount = improperParamCount = torsionParamCount = 0;
  for (int s = 0; s < topologySlotCapacity; s++) {
    // The walk covers the whole capacity, not just topologyCount. listCount is not reset, so the
    // null test on exclusions is what makes a second call harmless.
    TopologySlot &t = topologySlots[s];
    // One list per atom of the group, however many atom lines the file had.
    if (t.exclusions)
      for (int a = 0; a < t.listCount; a++) free(t.exclusions[a]);
    free(t.exclusions);
    free(t.charges);
    free(t.types);
    t.exclusions = nullptr;
    t.charges = nullptr;
    t.types = nullptr;
  }
}

// The parameter pointers are dropped without being freed, so tables already loaded must go through
// FreeForceField first.
void InitForceFieldTables() {
  bondParams = nullptr;
  angleParams = nullptr;
  improperParams = nullptr;
  torsionParams = nullptr;
  nonBondParams = nullptr;
  nonBondSelection = nullptr;
  bondParamCount = angleParamCount = improperParamCount = torsionParamCount = nonBondParamCount = 0;
  free(topologySlots);
  topologySlots = nullptr;
  topologySlotCapacity = 0;
  topologyCount = 0;
}

// The tables start empty at every start-up (InitDefaults); model/ runs this
// step without knowing the force field.
static short ResetForceFieldTables() {
  InitForceFieldTables();
  return 1;
}
// A namespace-scope const is private to its file by default; this declaration gives it external
// linkage. Its initialiser does the registering, during static initialisation.
extern const bool forceFieldTablesRegistered;
const bool forceFieldTablesRegistered = AddDefaultsStep(ResetForceFieldTables);

// FreeBondedParams walks the topology slots to free their lists, so it has to run before
// ClearTopologySlots.
void FreeForceField() {
  FreeBondedParams();
  free(nonBondParams);
  free(nonBondSelection);
  nonBondParams = nullptr;
  nonBondSelection = nullptr;
  nonBondParamCount = 0;
  ClearTopologySlots();
}
