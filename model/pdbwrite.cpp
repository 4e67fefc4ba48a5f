// The PDB writer.  Atom serials run over everything written; CONECT records
// name the serials the atoms were actually written with.
#include "model/pdbwrite.h"
#include "model/replacefile.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "building/frames.h"
#include "display/transform.h"
#include "model/extension.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "windows/messages.h"

static const char kWebPage[] = "http://www.celvane.org/qorta/mainpage.htm";
static const char kMergeConectFile[] = "qorta_cnct_merge.tmp";

struct WriterState {
  FILE *file;
  FILE *conect;
  long serial;
  short jobFormat;
  bool rawSequence;
  char previousName[4];      // residue name of the group written before
  bool hhtPending;
  Point3D hht[2];
  // serials[group][atom]: the serial an atom was written with, 0 when left out.
  std::vector<std::vector<long>> serials;
};

static bool IsWritten(const Group *g, bool allGroups) {
  return !(g->flags & kGroupNTermPseudo) && (allGroups || (g->flags & kGroupSelected));
}

// The residue number and insertion code of a group's number text.
static void NumberParts(const Group *g, int *number, char *insertion) {
  char *end;
  long n = strtol(g->number, &end, 10);
  *number = int(n < -999 ? -999 : n > 9999 ? 9999 : n);
  *insertion = *end && *end != ' ' ? *end : ' ';
}

static void WriteCoordinates(FILE *f, Point3D p) {
  if (IsMissing(p)) p = Point3D{9999.999, 9999.999, 9999.999};
  fprintf(f, "%8.3f%8.3f%8.3f", p.x, p.y, p.z);
}

// "ATOM  " or "HETATM" line up to the coordinates.
static void WriteAtomStart(WriterState &w, const char *keyword, const char *name, const char *residue,
                           const Group *g) {
  int number;
  char insertion;
  NumberParts(g, &number, &insertion);
  fprintf(w.file, "%s%5ld %c%c%c%c %3.3s %c%4d%c   ", keyword, w.serial % 100000, name[0], name[1], name[2],
          name[3], residue, g->chain, number, insertion);
}

static void WriteHydrogen(WriterState &w, const char *name, const Group *g, Point3D p) {
  if (IsMissing(p) && !w.rawSequence) return;
  WriteAtomStart(w, "ATOM  ", name, g->name, g);
  WriteCoordinates(w.file, p);
  fputs("  1.00 99.99\n", w.file);
  w.serial++;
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
    if (w.jobFormat == kJobCharmm && strncmp(g->name, "ILE", 3) == 0 && memcmp(name, " CD1", 4) == 0)
      memcpy(name, " CD ", 4);
    WriteAtomStart(w, keyword, name, oxt ? w.previousName : g->name, g);
    WriteCoordinates(w.file, p[a]);
    fprintf(w.file, " %5.2f%6.2f%s\n", rec[a].occupancy / 100.0, rec[a].bFactor / 100.0,
            w.jobFormat ? "      X " : "");
    serialOf[a] = w.serial % 100000;
    w.serial++;
  }
  if (oxt) {
    int number;
    char insertion;
    NumberParts(g, &number, &insertion);
    fprintf(w.file, "TER   %5ld      %3.3s %c%4d%c%39s\n", w.serial % 100000, w.previousName, g->chain, number,
            insertion, "");
    w.serial++;
  }
  if (w.jobFormat == kJobNone && L.hydrogens && g->code != kHeteroCode) {
    for (uint32_t h = 0; h < L.hydrogenCount; h++) {
      const HydrogenEntry &e = L.hydrogens[h];
      if (e.group != gi) continue;
      char name[5];
      memcpy(name, w.hhtPending && e.parentAtom == 0 ? "1H  " : e.name, 4);
      WriteHydrogen(w, name, g, e.position);
    }
    if (w.hhtPending) {
      WriteHydrogen(w, "2H  ", g, w.hht[0]);
      WriteHydrogen(w, "3H  ", g, w.hht[1]);
    }
  }
  if (!oxt) snprintf(w.previousName, sizeof w.previousName, "%.3s", g->name);
}

// CONECT lines of the written groups of one layer, to the CONECT stream.
static void WriteConect(WriterState &w, short layer, bool allGroups) {
  const Layer &L = layerTable[layer];
  for (uint32_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!IsWritten(g, allGroups) || !g->bonds || g->code == 'X' ||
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
        int n = snprintf(line, sizeof line, "CONECT%5ld", own[atom]);
        for (size_t j = k; j < partners.size() && j < k + 4; j++)
          n += snprintf(line + n, sizeof line - n, "%5ld", partners[j]);
        fprintf(w.conect, "%-45s\n", line);
      }
    }
  }
}

// Whether the layer's frame points are still the canonical frame, i.e. the
// layer stands where it was read.
static bool InFileFrame(short layer) {
  for (int i = 0; i < 7; i++) {
    const Point3D &p = layerTable[layer].framePoints[i];
    const Point3D &c = kCanonicalFrame[i];
    if (std::abs(p.x - c.x) > 1e-6 || std::abs(p.y - c.y) > 1e-6 || std::abs(p.z - c.z) > 1e-6) return false;
  }
  return true;
}

static void MoveToFileFrame(short layer) {
  Layer &L = layerTable[layer];
  UpdateLayerMatrix(layer);
  TransformLayer(layer, Point3D{0, 0, 0}, L.orientationShift, &L.orientationInverse, false);
}

static void MoveBackFromFileFrame(short layer) {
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

short WritePDBLayer(short layer, const char *path, bool allGroups, bool mergeLayers, short jobFormat, bool project) {
  if (layer < 0 || layer > lastLayerIndex || layer >= kLayerSlots || !path) return 1;
  WriterState w;
  w.file = fopen(path, "a");
  if (!w.file) {
    ShowMessage("Cannot create file", false);
    return 1;
  }
  w.conect = w.file;
  std::string mergePath;
  if (mergeLayers) {
    mergePath = MakeDataPath("usrstuff", "", kMergeConectFile);
    // Opened fresh: a stale file from an earlier run must not leak records in.
    w.conect = fopen(mergePath.c_str(), "w+");
    if (!w.conect) {
      fclose(w.file);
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
    if ((L0.flags & kLayerTemplateLib) && !mergeLayers)
      fprintf(w.file, "TEMBR     %s.pdb\n", L0.name);
    else
      fputs("COMPND    ?\n", w.file);
    fprintf(w.file, "REMARK    File generated by Celvane %5.2fb%d\n", programVersion / 100.0, programBuild);
    fprintf(w.file, "REMARK    %s\n", kWebPage);
    if (L0.cryst1[0] && (original || fileFrame)) fprintf(w.file, "%s\n", L0.cryst1);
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
        if ((allGroups || (g->flags & kGroupSelected)) && gi + 1 < L.groupCount && g->atomCount >= 2) {
          w.hhtPending = true;
          w.hht[0] = GroupAtoms(g)[0];
          w.hht[1] = GroupAtoms(g)[1];
        }
        continue;
      }
      if (!IsWritten(g, allGroups)) continue;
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
  if (failed) {
    char text[300];
    snprintf(text, sizeof text, "Cannot write file: %s", path);
    ShowMessage(text, false);
    return 1;
  }
  return 0;
}

// ---- Saving over a chosen file ------------------------------------------------

// A new empty file beside path with the permissions the target has (or would
// get); its name goes to temp.  0 done, 1 failed.
static short MakeTemporaryBeside(const char *path, std::string *temp) {
  FILE *f = OpenReplacement(path, temp);
  if (!f) return 1;
  fclose(f);
  return 0;
}

// Renames the written temporary file over path and records it as a recent file.
static short ReplaceWithTemporary(const std::string &temp, const char *path) {
  if (rename(temp.c_str(), path) != 0) {
    unlink(temp.c_str());
    char text[300];
    snprintf(text, sizeof text, "Cannot replace file: %s", path);
    ShowMessage(text, false);
    return 1;
  }
  char saved[kPathSize];
  snprintf(saved, sizeof saved, "%s", path);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", saved);
  AddRecentFile('P');
  snprintf(pathBuffer, sizeof pathBuffer, "%s", saved);
  return 0;
}

static short CannotCreate(const char *path) {
  char text[300];
  snprintf(text, sizeof text, "Cannot create file: %s", path);
  ShowMessage(text, false);
  return 1;
}

short SaveLayerToFile(short layer, const char *path, bool allGroups) {
  if (layer < 0 || layer > lastLayerIndex || !path) return 1;
  std::string temp;
  if (MakeTemporaryBeside(path, &temp)) return CannotCreate(path);
  if (WritePDBLayer(layer, temp.c_str(), allGroups, false, kJobNone, false)) {
    unlink(temp.c_str());
    return 1;
  }
  return ReplaceWithTemporary(temp, path);
}

short SaveProjectToFile(const char *path) {
  if (lastLayerIndex < 0 || !path) return 1;
  std::string temp;
  if (MakeTemporaryBeside(path, &temp)) return CannotCreate(path);
  for (short l = 0; l <= lastLayerIndex; l++)
    if (WritePDBLayer(l, temp.c_str(), true, false, kJobNone, true)) {
      unlink(temp.c_str());
      return 1;
    }
  return ReplaceWithTemporary(temp, path);
}
