// The PDB writer.  Atom serials run over everything written; CONECT records
// name the serials the atoms were actually written with.
#include "model/pdbwrite.h"
#include "model/replacefile.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "model/frames.h"
#include "model/transform.h"
#include "model/extension.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/notices.h"
#include "model/userfiles.h"

static const char kWebPage[] = "http://www.celvane.org/qorta/mainpage.htm";
static const char kMergeConectFile[] = "qorta_cnct_merge.tmp";

struct WriterState {
  FILE *file;     // the lines of the layer, in memory until every atom fitted
  FILE *conect;
  long serial;
  short jobFormat;
  bool rawSequence;
  char previousName[4];      // residue name of the group written before
  bool hhtPending;
  Point3D hht[2];
  // serials[group][atom]: the serial an atom was written with, 0 when left out.
  std::vector<std::vector<long>> serials;
  std::string refusal;       // why the layer cannot be written; the first atom that does not fit
};

// value right-justified in width columns: decimal while it fits, then
// hybrid-36 (upper-case base 36 from "A000", then lower-case) as other
// programs write large residue and atom serial numbers.  False when even
// that cannot hold it.
static bool Hybrid36(long value, int width, char *out) {
  long power = 1;
  for (int i = 1; i < width; i++) power *= 36;
  long decimalLimit = 1, lowest = 1;
  for (int i = 0; i < width; i++) decimalLimit *= 10;
  for (int i = 1; i < width; i++) lowest *= 10;
  if (value > -lowest && value < decimalLimit) {
    char text[24];
    snprintf(text, sizeof text, "%*ld", width, value);
    memcpy(out, text, size_t(width) + 1);
    return true;
  }
  if (value < 0) return false;
  static const char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const char kLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  long v = value - decimalLimit, block = 26 * power;
  const char *digits = kUpper;
  if (v >= block) {
    v -= block;
    digits = kLower;
    if (v >= block) return false;
  }
  v += 10 * power;
  for (int i = width - 1; i >= 0; i--, v /= 36) out[i] = digits[v % 36];
  out[width] = 0;
  return true;
}

// The residue-number columns 23-26 and the insertion code of a group's number
// text.  A decimal number is written as such (hybrid-36 from 10000 on); text
// that is not a decimal number (hybrid-36 from another program) goes back as
// it was read.  False when the number cannot be written.
static bool NumberParts(const Group *g, char field[5], char *insertion) {
  const char *text = g->number;
  size_t len = strnlen(text, sizeof g->number);
  *insertion = ' ';
  if (len == 0) {
    memcpy(field, "    ", 5);
    return true;
  }
  if (isdigit((unsigned char)text[0]) || (text[0] == '-' && isdigit((unsigned char)text[1]))) {
    char *end;
    long n = strtol(text, &end, 10);
    if (*end && end[1]) return false;
    if (*end) *insertion = *end;
    int digits = int(end - text);
    if (digits > 4) return Hybrid36(n, 4, field);
    snprintf(field, 5, "%*.*s", 4, digits, text);
    return true;
  }
  if (len > 5) return false;
  size_t digits = len == 5 ? 4 : len;
  if (len == 5) *insertion = text[4];
  snprintf(field, 5, "%*.*s", 4, int(digits), text);
  return true;
}

// The atom as a message names it: "CA of ALA 12 chain A" ("CA of ALA 12" without a chain).
static std::string AtomLabel(const char *name, const Group *g) {
  char text[64];
  char trimmed[5];
  int k = 0;
  for (int i = 0; i < 4 && name[i]; i++)
    if (name[i] != ' ') trimmed[k++] = name[i];
  trimmed[k] = 0;
  int n = snprintf(text, sizeof text, "%s of %.3s %.7s", trimmed, g->name, g->number);
  if (g->chain != ' ' && n > 0 && size_t(n) < sizeof text)
    snprintf(text + n, sizeof text - size_t(n), " chain %c", g->chain);
  return text;
}

// Whether a coordinate reads back as it is written: the columns hold
// -999.999 to 9999.999, and an x above 9999.98 reads as a missing atom.
static bool CoordinateFits(double v, bool x) {
  char text[48];
  return std::isfinite(v) && snprintf(text, sizeof text, "%8.3f", v) == 8 && !(x && v > 9999.98);
}

static void WriteCoordinates(WriterState &w, Point3D p, const char *name, const Group *g) {
  if (IsMissing(p)) {
    p = Point3D{9999.999, 9999.999, 9999.999};
  } else if (!(CoordinateFits(p.x, true) && CoordinateFits(p.y, false) && CoordinateFits(p.z, false)) &&
             w.refusal.empty()) {
    w.refusal = "The atom " + AtomLabel(name, g) +
                " lies outside the coordinates a PDB file can hold (-999.999 to 9999.98)";
  }
  fprintf(w.file, "%8.3f%8.3f%8.3f", p.x, p.y, p.z);
}

// Occupancy or B-factor (x 100) within its six columns, -99.99 to 999.99:
// the marker of "no B-factor" (9999) is inside, so no clamped value meets it.
// Records that place the coordinates in the crystal frame (written after CRYST1).
static bool FrameRecord(const char *line) {
  return strncmp(line, "ORIGX", 5) == 0 || strncmp(line, "SCALE", 5) == 0 || strncmp(line, "MTRIX", 5) == 0;
}

// The kept header lines of one kind: the frame records, or all the others.
static void WriteHeaderRecords(FILE *f, const char *records, bool frame) {
  for (const char *line = records; line && *line;) {
    const char *end = strchr(line, '\n');
    size_t n = end ? size_t(end - line) : strlen(line);
    if (FrameRecord(line) == frame) fprintf(f, "%.*s\n", int(n), line);
    line += n + (end ? 1 : 0);
  }
}

static bool HasRecord(const char *records, const char *key) {
  size_t k = strlen(key);
  for (const char *line = records; line && *line;) {
    if (strncmp(line, key, k) == 0) return true;
    const char *end = strchr(line, '\n');
    if (!end) break;
    line = end + 1;
  }
  return false;
}

static double ColumnValue(int32_t hundredths) {
  return (hundredths < -9999 ? -9999 : hundredths > 99999 ? 99999 : hundredths) / 100.0;
}

static void WriteSerial(FILE *f, long serial) {
  char text[8];
  if (!Hybrid36(serial, 5, text)) snprintf(text, sizeof text, "*****");
  fputs(text, f);
}

// "ATOM  " or "HETATM" line up to the coordinates.
static void WriteAtomStart(WriterState &w, const char *keyword, const char *name, const char *residue,
                           const Group *g) {
  char field[5] = "    ", insertion = ' ';  // blank when the number is refused
  if (!NumberParts(g, field, &insertion) && w.refusal.empty())
    w.refusal = "The residue number of " + AtomLabel(name, g) + " does not fit a PDB file";
  if (w.serial >= 100000 + 2L * 26 * 36 * 36 * 36 * 36 && w.refusal.empty())
    w.refusal = "Too many atoms for a PDB file at " + AtomLabel(name, g);
  fputs(keyword, w.file);
  WriteSerial(w.file, w.serial);
  fprintf(w.file, " %c%c%c%c %3.3s %c%s%c   ", name[0], name[1], name[2], name[3], residue, g->chain, field,
          insertion);
}

// Columns 67-80 after the B-factor: the element the file gave (columns
// 77-78), or the one the reader took the atom for, right-justified as
// readers expect ("CA" calcium, " C" carbon), and the file's charge ("2+").
// Older files hold a line number in those columns: what is no element or
// charge is not written back as one.
static void WriteElementColumns(FILE *f, const char field[2], const char charge[2], uint16_t element,
                                bool hhtPair = false) {
  auto letter = [](char c) { return isalpha((unsigned char)c) != 0; };
  char symbol[3] = "  ";
  if ((letter(field[0]) || field[0] == ' ') && letter(field[1])) {
    memcpy(symbol, field, 2);
  } else if (letter(field[0]) && field[1] == ' ') {
    symbol[1] = field[0];
  } else if (element > 0 && element < kElementCount) {
    const char *e = elementTable[element].symbol;
    if (e[1]) {
      symbol[0] = e[0];
      symbol[1] = char(toupper((unsigned char)e[1]));
    } else {
      symbol[1] = e[0];
    }
  }
  char sign[3] = "  ";
  if (isdigit((unsigned char)charge[0]) && (charge[1] == '+' || charge[1] == '-')) memcpy(sign, charge, 2);
  static_assert(kHHTPairMarkColumn == 68, "columns 67-76 are written as one field");
  fprintf(f, " %-3s%6s%s%s\n", hhtPair ? kHHTPairMark : "", "", symbol, sign);
}

// hhtPair: one of the two hydrogens that stand for an "HHT" group, marked
// as such (as is one read with that mark).
static void WriteHydrogen(WriterState &w, const char *name, const Group *g, Point3D p,
                          const HydrogenEntry *read = nullptr, bool hhtPair = false) {
  if (IsMissing(p) && !w.rawSequence) return;
  WriteAtomStart(w, "ATOM  ", name, g->name, g);
  WriteCoordinates(w, p, name, g);
  static const char kNone[2] = {0, 0};
  bool fromFile = read && read->fromFile;
  if (fromFile)
    fprintf(w.file, "%6.2f%6.2f", ColumnValue(read->occupancy), ColumnValue(read->bFactor));
  else
    fputs("  1.00 99.99", w.file);
  WriteElementColumns(w.file, fromFile ? read->elementField : kNone, fromFile ? read->chargeField : kNone, 1,
                      hhtPair || (fromFile && read->hhtMark));
  w.serial++;
}

// The names files give the three hydrogens of a chain's charged N.
static bool AmmoniumName(const char *name) {
  for (const char *n : {"1H  ", "2H  ", "3H  ", " H1 ", " H2 ", " H3 "})
    if (memcmp(name, n, 4) == 0) return true;
  return false;
}

static void WriteGroup(WriterState &w, short layer, uint32_t gi) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[gi];
  const AtomRecord *rec = L.atomRecords[gi];
  const Point3D *p = GroupAtoms(g);
  std::vector<long> &serialOf = w.serials[gi];
  serialOf.assign(g->atomCount, 0);
  const_cast<Group *>(g)->scratch = int32_t(w.serial);

  bool terminal = g->flags & (kGroupNTermPseudo | kGroupCTermPseudo);
  bool hetero = g->code == kHeteroCode || (g->code == 'X' && !terminal);
  const char *keyword = hetero ? "HETATM" : "ATOM  ";
  uint32_t atoms = g->atomCount;
  if (g->code == 'X' && !terminal && atoms > 0) atoms--;  // the hydrogen added when it was linked
  bool oxt = g->flags & kGroupCTermPseudo;
  for (uint32_t a = 0; a < atoms; a++) {
    if (IsMissing(p[a]) && !w.rawSequence) continue;
    char name[5];
    memcpy(name, oxt ? " OXT" : rec[a].atomName, 4);
    name[4] = 0;
    // The force-field set-up names Ile's delta carbon "CD" (GROMOS); only the
    // CHARMM job wants that name, everything else gets the PDB's "CD1" back,
    // so a saved file does not depend on what was computed before.
    if (strncmp(g->name, "ILE", 3) == 0 && (memcmp(name, " CD1", 4) == 0 || memcmp(name, " CD ", 4) == 0))
      memcpy(name, w.jobFormat == kJobCharmm ? " CD " : " CD1", 4);
    WriteAtomStart(w, keyword, name, oxt ? w.previousName : g->name, g);
    WriteCoordinates(w, p[a], name, g);
    fprintf(w.file, "%6.2f%6.2f", ColumnValue(rec[a].occupancy), ColumnValue(rec[a].bFactor));
    if (w.jobFormat)
      fputs("      X \n", w.file);
    else
      WriteElementColumns(w.file, rec[a].elementField, rec[a].chargeField, rec[a].element);
    serialOf[a] = w.serial;
    w.serial++;
  }
  if (oxt) {
    char field[5], insertion;
    NumberParts(g, field, &insertion);
    fputs("TER   ", w.file);
    WriteSerial(w.file, w.serial);
    fprintf(w.file, "      %3.3s %c%s%c%39s\n", w.previousName, g->chain, field, insertion, "");
    w.serial++;
  }
  if (w.jobFormat == kJobNone && g->code != kHeteroCode) {
    // A file that gave the chain's first N its own ammonium hydrogens (H1,
    // H2, H3) keeps them: the terminal group's pair would double them.  A
    // hydrogen read from a file has no parent atom: its name tells.
    int fileAmmonium = 0;
    for (uint32_t h = 0; L.hydrogens && h < L.hydrogenCount; h++)
      if (L.hydrogens[h].group == gi && L.hydrogens[h].fromFile && AmmoniumName(L.hydrogens[h].name)) fileAmmonium++;
    if (fileAmmonium >= 2) w.hhtPending = false;
    for (uint32_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) {
      const HydrogenEntry &e = L.hydrogens[h];
      if (e.group != gi) continue;
      const bool amide = e.fromFile ? memcmp(e.name, " H  ", 4) == 0 || memcmp(e.name, "1H  ", 4) == 0
                                    : e.parentAtom == 0;
      char name[5];
      memcpy(name, w.hhtPending && amide ? "1H  " : e.name, 4);
      WriteHydrogen(w, name, g, e.position, &e);
    }
    // The pair is all the file keeps of an "HHT" (reading a project builds
    // the group again from it): it is written whether or not the layer's
    // hydrogens are there.
    if (w.hhtPending) {
      WriteHydrogen(w, "2H  ", g, w.hht[0], nullptr, true);
      WriteHydrogen(w, "3H  ", g, w.hht[1], nullptr, true);
    }
  }
  if (!oxt) snprintf(w.previousName, sizeof w.previousName, "%.3s", g->name);
}

// CONECT lines of the written groups of one layer, to the CONECT stream.
static void WriteConect(WriterState &w, short layer, bool allGroups) {
  const Layer &L = layerTable[layer];
  for (uint32_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!IsWrittenGroup(layer, gi, allGroups) || !g->bonds || g->code == 'X' ||
        (g->flags & (kGroupNTermPseudo | kGroupCTermPseudo)))
      continue;
    uint32_t b = 0;
    while (b < g->bondCount) {
      uint16_t atom = g->bonds[b].atom;
      std::vector<long> partners;
      for (; b < g->bondCount && g->bonds[b].atom == atom; b++) {
        const BondEntry &e = g->bonds[b];
        if (e.partnerGroup >= L.groupCount) continue;
        const std::vector<long> &other = w.serials[e.partnerGroup];
        if (e.partnerAtom < other.size() && other[e.partnerAtom]) partners.push_back(other[e.partnerAtom]);
      }
      const std::vector<long> &own = w.serials[gi];
      if (atom >= own.size() || !own[atom] || partners.empty()) continue;
      for (size_t k = 0; k < partners.size(); k += 4) {
        char line[64];
        char serial[8];
        Hybrid36(own[atom], 5, serial);
        int n = snprintf(line, sizeof line, "CONECT%s", serial);
        for (size_t j = k; j < partners.size() && j < k + 4; j++) {
          Hybrid36(partners[j], 5, serial);
          n += snprintf(line + n, sizeof line - n, "%s", serial);
        }
        fprintf(w.conect, "%-45s\n", line);
      }
    }
  }
}

// Whether the layer's frame points are still the canonical frame, i.e. the
// layer stands where it was read.
bool InFileFrame(short layer) {
  for (int i = 0; i < 7; i++) {
    const Point3D &p = layerTable[layer].framePoints[i];
    const Point3D &c = kCanonicalFrame[i];
    if (std::abs(p.x - c.x) > 1e-6 || std::abs(p.y - c.y) > 1e-6 || std::abs(p.z - c.z) > 1e-6) return false;
  }
  return true;
}

void MoveToFileFrame(short layer) {
  Layer &L = layerTable[layer];
  UpdateLayerMatrix(layer);
  TransformLayer(layer, Point3D{0, 0, 0}, L.orientationShift, &L.orientationInverse, false);
}

void MoveBackFromFileFrame(short layer) {
  Layer &L = layerTable[layer];
  TransformLayer(layer, L.orientationShift, Point3D{0, 0, 0}, &L.orientation, false);
}

// Copies the lines of from whose sixth character is tag, in order.
static void CopyTaggedLines(FILE *from, FILE *to, char tag) {
  char line[kLineSize];
  rewind(from);
  while (!ReadTextLine(from, line))
    if (strlen(line) > 5 && line[5] == tag) fprintf(to, "%s\n", line);
}

// WritePDBLayer, naming shownName (the file the user chose) in messages.
static short WriteLayerAs(short layer, const char *path, const char *shownName, bool allGroups, bool mergeLayers,
                          short jobFormat, bool project) {
  if (layer < 0 || layer > lastLayerIndex || layer >= kLayerSlots || !path) return 1;
  WriterState w;
  FILE *out = fopen(path, "a");
  if (!out) {
    ShowMessage(WithReason(std::string("Cannot create file: ") + shownName, errno).c_str(), false);
    return 1;
  }
  // The text is made in memory and appended only when every atom fitted its
  // columns, so that a refused layer leaves the file as it was.
  char *text = nullptr;
  size_t textSize = 0;
  w.file = open_memstream(&text, &textSize);
  if (!w.file) {
    fclose(out);
    ShowMessage("Cannot create file", false);
    return 1;
  }
  w.conect = w.file;
  std::string mergePath;
  if (mergeLayers) {
    mergePath = MakeDataPath("usrstuff", "", kMergeConectFile);
    // Made new: a stale file from an earlier run must not leak records in,
    // nor a link planted at the name be written through.
    w.conect = CreateFreshFile(mergePath.c_str());
    if (!w.conect) {
      fclose(w.file);
      free(text);
      fclose(out);
      ShowMessage("Cannot create temporary file", false);
      return 1;
    }
  }
  w.serial = 1;
  w.jobFormat = jobFormat;
  w.previousName[0] = 0;
  w.hhtPending = false;

  Layer &L0 = layerTable[layer];
  bool original = saveInOriginalOrientation;
  bool fileFrame = InFileFrame(layer);
  FrameTransform orientation{};
  Point3D shift{0, 0, 0};
  for (int i = 0; i < 3; i++) orientation.m[i][i] = 1;
  // A layer that stands in its file frame is written as it is.
  bool moved = original && !fileFrame;
  if (moved) {
    MoveToFileFrame(layer);
    orientation = L0.orientation;
    shift = L0.orientationShift;
  }

  if (jobFormat == kJobNone) {
    // The file's own header goes first; the records that tie coordinates to
    // the crystal frame only where the atoms are written in that frame.
    bool inFileFrame = original || fileFrame;
    WriteHeaderRecords(w.file, L0.headerRecords, false);
    if ((L0.flags & kLayerTemplateLib) && !mergeLayers)
      fprintf(w.file, "TEMBR     %s.pdb\n", L0.name);
    else if (!HasRecord(L0.headerRecords, "COMPND"))
      fputs("COMPND    ?\n", w.file);
    fprintf(w.file, "REMARK    File generated by Celvane %5.2fb%d\n", programVersion / 100.0, programBuild);
    fprintf(w.file, "REMARK    %s\n", kWebPage);
    if (L0.cryst1[0] && inFileFrame) fprintf(w.file, "%s\n", L0.cryst1);
    if (inFileFrame) WriteHeaderRecords(w.file, L0.headerRecords, true);
    if (L0.flags & kLayerTemplateLib) fputs("NOTHIN     \n", w.file);
  }

  short last = mergeLayers ? lastLayerIndex : layer;
  uint32_t total = 0;
  for (short l = layer; l <= last; l++) total += layerTable[l].groupCount;
  uint32_t done = 0;
  unsigned long nextProgress = ReaderTicks() + 120;
  bool progressShown = false;
  char chain = 0;
  bool firstChain = true;
  for (short l = layer; l <= last; l++) {
    Layer &L = layerTable[l];
    w.rawSequence = L.flags & kLayerRawSequence;
    w.serials.assign(L.groupCount, std::vector<long>());
    for (uint32_t gi = 0; gi < L.groupCount; gi++, done++) {
      Group *g = L.groups[gi];
      if (g->flags & kGroupNTermPseudo) {
        // An "HHT" group's two hydrogens are written with the group after it.
        // Only when that group is written, or they would go with a later one.
        if ((allGroups || (g->flags & kGroupSelected)) && gi + 1 < L.groupCount && g->atomCount >= 2 &&
            IsWrittenGroup(l, gi + 1, allGroups)) {
          w.hhtPending = true;
          w.hht[0] = GroupAtoms(g)[0];
          w.hht[1] = GroupAtoms(g)[1];
        }
        continue;
      }
      if (!IsWrittenGroup(l, gi, allGroups)) continue;
      if (jobFormat != kJobNone) {
        if (!(g->code >= 'A' && g->code <= 'Y')) continue;
        if (!firstChain && g->chain != chain && jobFormat == kJobAmber) fputs("TER\n", w.file);
        firstChain = false;
        chain = g->chain;
      }
      WriteGroup(w, l, gi);
      if (ReaderTicks() >= nextProgress) {
        ShowProgress(18, total, done);
        progressShown = true;
        nextProgress = ReaderTicks() + 30;
      }
      w.hhtPending = false;
    }
    if (jobFormat == kJobNone) WriteConect(w, l, allGroups);
  }

  if (jobFormat == kJobNone) {
    WriteFlagRecords(layer, w.conect, allGroups, mergeLayers);
    bool colours = false;
    for (short t = 0; t < 4; t++) colours |= WriteColourRecords(layer, w.conect, t, allGroups, mergeLayers);
    if (colours) WriteBackgroundRecord(w.conect);
    WriteMatrixRecords(w.conect, shift, &orientation);
    if (project) WriteAlignRecords(layer, w.conect);
  }
  if (mergeLayers) {
    // The merged file: all CONECT records, then the block in its order.
    for (char tag : {'T', 'f', 'c', 'C', 'R', 'l', 'b', 'm'}) CopyTaggedLines(w.conect, w.file, tag);
    fclose(w.conect);
  }
  if (project) {
    fprintf(w.file, "QORTAn  %c %s\n", (L0.flags & kLayerRawSequence) ? 'r' : ' ', L0.name);
    fputs(layer == lastLayerIndex ? "END\n" : "QORTAE\n", w.file);
  } else if (jobFormat != kJobCharmm) {
    fputs("END\n", w.file);
  }
  if (progressShown) DisposeProgressWindow();
  bool failed = ferror(w.file) != 0;
  if (fclose(w.file) != 0) failed = true;
  if (moved) MoveBackFromFileFrame(layer);
  if (!w.refusal.empty()) {
    free(text);
    fclose(out);
    ShowMessage((w.refusal + "; " + shownName + " was not saved.").c_str(), false);
    return 1;
  }
  // The first failure's errno is the reason given (a full disk).
  int err = 0;
  errno = 0;
  if (!failed && textSize && fwrite(text, 1, textSize, out) != textSize) {
    failed = true;
    err = errno;
  }
  free(text);
  if (fflush(out) != 0 || ferror(out)) {
    failed = true;
    if (!err) err = errno;
  }
  if (fclose(out) != 0) {
    failed = true;
    if (!err) err = errno;
  }
  if (failed) {
    ShowMessage(WithReason(std::string("Cannot write file: ") + shownName, err).c_str(), false);
    return 1;
  }
  return 0;
}

short WritePDBLayer(short layer, const char *path, bool allGroups, bool mergeLayers, short jobFormat, bool project,
                    const char *shownName) {
  return WriteLayerAs(layer, path, shownName ? shownName : path, allGroups, mergeLayers, jobFormat, project);
}

short WriteProgramPDBFile(short layer, const char *path, bool mergeLayers) {
  std::string temp;
  FILE *f = OpenReplacementOrSay(path, &temp, kProgramFile);
  if (!f) return 1;
  fclose(f);
  if (WriteLayerAs(layer, temp.c_str(), path, false, mergeLayers, kJobNone, false) != 0) {
    unlink(temp.c_str());
    return 1;
  }
  if (PutReplacement(temp, path, kProgramFile) == 0) return 0;
  ShowMessage(WithReason(std::string("Cannot write file: ") + path, errno).c_str(), false);
  return 1;
}

// ---- Saving over a chosen file ------------------------------------------------

// A new empty temporary file beside the target of path; its name goes to
// temp.  0 done, 1 failed after the message naming path.
static short MakeTemporaryBeside(const char *path, std::string *temp) {
  std::string problem;
  FILE *f = OpenReplacement(path, temp, &problem);
  if (!f) {
    ShowMessage(problem.c_str(), false);
    return 1;
  }
  fclose(f);
  return 0;
}

// Puts the written temporary file in place of path and records it as a recent file.
static short ReplaceWithTemporary(const std::string &temp, const char *path) {
  if (PutReplacement(temp, path)) {
    ShowMessage(WithReason(std::string("Cannot replace file: ") + path, errno).c_str(), false);
    return 1;
  }
  char saved[kPathSize];
  snprintf(saved, sizeof saved, "%s", path);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", saved);
  NoteRecentFile('P');
  snprintf(pathBuffer, sizeof pathBuffer, "%s", saved);
  return 0;
}

short WriteSaveText(short layer, const char *path, bool allGroups, std::string *temp) {
  if (layer < -1 || layer > lastLayerIndex || lastLayerIndex < 0 || !path) return 1;
  if (MakeTemporaryBeside(path, temp)) return 1;
  const short first = layer < 0 ? 0 : layer, last = layer < 0 ? lastLayerIndex : layer;
  for (short l = first; l <= last; l++)
    if (WriteLayerAs(l, temp->c_str(), path, layer < 0 || allGroups, false, kJobNone, layer < 0)) {
      unlink(temp->c_str());
      temp->clear();
      return 1;
    }
  return 0;
}

short PutSaveText(short layer, const std::string &temp, const char *path, bool allGroups) {
  if (ReplaceWithTemporary(temp, path)) return 1;
  if (layer >= 0 && allGroups) layerTable[layer].modified = false;
  for (short l = 0; layer < 0 && l <= lastLayerIndex; l++) layerTable[l].modified = false;
  return 0;
}

short SaveLayerToFile(short layer, const char *path, bool allGroups) {
  if (layer < 0) return 1;
  std::string temp;
  if (WriteSaveText(layer, path, allGroups, &temp)) return 1;
  return PutSaveText(layer, temp, path, allGroups);
}

short SaveProjectToFile(const char *path) {
  std::string temp;
  if (WriteSaveText(-1, path, true, &temp)) return 1;
  return PutSaveText(-1, temp, path, true);
}
