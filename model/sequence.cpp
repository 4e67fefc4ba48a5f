// Raw sequences: FastA or sequence-database entries become residues with a
// backbone built from fixed internal coordinates.
#include "model/sequence.h"
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/session.h"
#include "model/textutil.h"
#include "model/pdbread.h"
#include "model/residues.h"
#include "model/rotamerdata.h"
#include "model/notices.h"

// The library frame's N, CA, C, used when no library is loaded.
static const Point3D kReferenceBackbone[3] = {{1.469670, 0, 0}, {0, 0, 0}, {-0.514490, 0, -1.440420}};

// A long chain is laid out as helices of kFoldHelix residues joined by a
// fixed turn of kFoldTurn residues (any bond lengths and angles stay those of
// every residue; only the turn's torsions differ).  Each turn brings the next
// helix back antiparallel, 20 A from the one before and 21 A above the one
// before that, so the helices stack like boards of a fence: the longest
// sequence a layer can hold stays within what a PDB file can hold (-999.999
// to 9999.999 A) without atoms of two helices meeting.
constexpr int kFoldHelix = 500, kFoldTurn = 7;
static const double kTurnPhi[kFoldTurn] = {71.6, 65.2, 73.1, 129.4, -142.5, -140.0, 146.5};
static const double kTurnPsi[kFoldTurn] = {134.4, -148.8, 142.0, 126.9, 90.4, -157.5, -115.8};

// phi and psi of residue index (from 0): -65 and -40 in the helices.
static void BackboneTorsions(int index, double *phi, double *psi) {
  int j = index % (kFoldHelix + kFoldTurn);
  *phi = j < kFoldHelix ? -65 : kTurnPhi[j - kFoldHelix];
  *psi = j < kFoldHelix ? -40 : kTurnPsi[j - kFoldHelix];
}

short BuildSequenceBackbone(uint16_t index, char code, char chain) {
  int t = -1;
  for (int i = 0; i < 20; i++)
    if (residueTable[i].code == code) t = i;
  if (t < 0) return 99;
  Layer *l = &layerTable[reader.layer];
  const ResidueInfo &ri = residueTable[t];
  int s = ri.sideChainCount, h = ri.hydrogenCount, n = 4 + s + h;
  Group *g;
  AtomRecord *rec;
  if (NewGroup(n, &g, &rec)) return -537;
  char number[sizeof(Group::number)];
  snprintf(number, sizeof number, "%d", (index + 1) % 100000);
  uint32_t flags = reader.aminoFlags | (code == 'G' ? 0 : 0x2000);
  InitGroupHeader(g, ri.name, number, chain, flags, (uint8_t)code);
  g->alignColumn = (int16_t)index;
  g->atomCount = (uint16_t)(4 + s);
  g->hydrogenSlots = (uint16_t)h;
  if (ri.polar) g->flags |= 0x40;
  static const char *const kNames[4] = {" N  ", " CA ", " C  ", " O  "};
  const char *types[4] = {"N ", code == 'G' ? "C2" : "CH", "C ", "O "};
  for (int i = 0; i < 4; i++) {
    memcpy(rec[i].atomName, kNames[i], 5);
    rec[i].element = ElementIndex(types[i][0], ' ');
    SetDonorAcceptorFlags(&rec[i].hbondClass, types[i][0], types[i][1]);
    rec[i].bFactor = 9999;
    rec[i].occupancy = 100;
  }
  Point3D *p = GroupAtoms(g);
  for (int i = 0; i < s; i++) {
    AtomRecord &r = rec[4 + i];
    memcpy(r.atomName, ri.atoms[i], 4);
    r.atomName[1] = (char)toupper((unsigned char)r.atomName[1]);
    r.atomName[4] = 0;
    r.element = ElementIndex(ri.atoms[i][4], ' ');
    SetDonorAcceptorFlags(&r.hbondClass, ri.atoms[i][4], ri.atoms[i][5]);
    r.bFactor = 9999;
    r.occupancy = 100;
    p[4 + i] = MissingPoint();
  }
  for (int i = 0; i < h; i++) {
    AtomRecord &r = rec[4 + s + i];
    memcpy(r.atomName, ri.atoms[s + i], 4);
    r.atomName[4] = 0;
    r.element = 1;
    r.bFactor = 9999;
    r.occupancy = 100;
    p[4 + s + i] = MissingPoint();
  }
  if (index == 0) {
    const Point3D *ref = rotamerPoints && rotamerPointCount >= 3 ? rotamerPoints : kReferenceBackbone;
    p[0] = ref[0];
    p[1] = ref[1];
    p[2] = ref[2];
  }
  double phi, psi, previousPhi, previousPsi;
  BackboneTorsions(index, &phi, &psi);
  if (index > 0) {
    BackboneTorsions(index - 1, &previousPhi, &previousPsi);
    const Point3D *q = GroupAtoms(l->groups[index - 1]);
    p[0] = PlaceAtom(q[2], q[1], q[0], 1.335, 116.1, previousPsi);
    p[1] = PlaceAtom(p[0], q[2], q[1], 1.449, 121.9, 180);
    p[2] = PlaceAtom(p[1], p[0], q[2], 1.522, 110.1, phi);
  }
  // The carbonyl O follows psi (128 in the helices), opposite the next N.
  p[3] = PlaceAtom(p[2], p[1], p[0], 1.229, 120.4, psi + 168);
  l->groups[index] = g;
  l->atomRecords[index] = rec;
  l->groupCount++;
  if (code != 'G') reader.rebuildPending = true;
  return 0;
}

void UpdateSequenceBounds(short layer) {
  Layer *l = &layerTable[layer];
  for (int gi = 0; gi < l->groupCount; gi++) {
    const Group *g = l->groups[gi];
    for (int i = 0; i < g->atomCount; i++) NoteExtremes(GroupAtoms(g)[i]);
  }
}

static const char kNotFastA[] =
    "The sequence is not in a FastA format. The first line should be something like >Hemoglobin (be sure to put the "
    "greater than sign), and the following lines should contain the sequence in uppercase, for example MYSEQISGREAT";

short ReadSequenceFile() {
  Layer *l = &layerTable[reader.layer];
  l->flags |= 0x100;
  FILE *f = reader.file;
  int c = getc(f);
  if (c == '>') {
    while ((c = getc(f)) != EOF && c != '\n' && c != '\r') {
    }
    if (c == EOF) return 1;
  } else {
    ungetc(c, f);
    bool found = false;
    while (!ReadPDBLine(f, reader.line)) {
      if (strncmp(reader.line, "SQ   S", 6) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      ShowMessage(kNotFastA, false);
      return 2;
    }
  }
  unsigned long next = ReaderTicks() + 120;
  char chain = ' ';
  bool sawBreak = false;
  bool lineStart = true;
  while ((c = getc(f)) != EOF) {
    if (c == '/') break;
    if (c == '\n' || c == '\r') {
      lineStart = true;
      continue;
    }
    // A further FastA record starts a new chain as ';' does; its title is skipped.
    bool newRecord = lineStart && c == '>';
    lineStart = false;
    if (c == ';' || newRecord) {
      chain = chain == ' ' ? 'B' : chain < 'Z' ? (char)(chain + 1) : 'Z';
      sawBreak = true;
      if (newRecord)
        while ((c = getc(f)) != EOF && c != '\n' && c != '\r') {
        }
      if (c == EOF) break;
      lineStart = newRecord;
      continue;
    }
    if (c < 'A' || c > 'Z' || strchr("BJOUXZ", c)) continue;
    if (l->groupCount >= 65534) break;
    if (GrowGroupArrays(reader.layer)) return -537;
    short r = BuildSequenceBackbone(l->groupCount, (char)c, chain);
    if (r == -537) return -537;
    if (ReaderTicks() >= next) {
      next = ReaderTicks() + 30;
      if (ShowProgress(25, (double)reader.fileSize, (double)ftell(f))) return 2;
    }
  }
  UpdateSequenceBounds(reader.layer);
  if (sawBreak)
    for (int i = 0; i < l->groupCount; i++)
      if (l->groups[i]->chain == ' ') l->groups[i]->chain = 'A';
  return 1;
}
