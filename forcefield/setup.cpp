// Force-field set-up of a layer: building-block names, topology slots,
// charges and types, chain ends, and the per-atom exclusion and 1-4 lists.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "forcefield/forcefield.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/replacefile.h"
#include "model/session.h"
#include "model/textutil.h"
#include "model/userfiles.h"
#include "model/notices.h"

// Brings a layer marked stale to the state the energy terms need. SetupForceField renames the
// groups to building blocks, finds or loads a topology slot for each, copies charges and types
// into the atom records, and builds the pair lists. A second pass then overwrites the chain-end
// charges and codes, and the last step turns pair entries into coordinate pointers. The slots are
// shared by all layers, so clearing them makes every layer with groups stale. Problems met on the
// way go to a numbered error list, opened and closed within the same run.
uint16_t chargeModel = 0;
// Null outside a set-up and when the file could not be opened. WriteErrorLine then drops its text,
// so callers need no test of their own.
FILE *errorListFile = nullptr;
uint8_t errorListHasErrors = 0;
char errorListPath[1024] = "";

namespace {

constexpr const char *kBondNotFound =
    "Bond not Found. Please send your PDB file for debugging. Sorry. I will try to leave without "
    "crashing the computer...";
constexpr const char *kAngleNotFound =
    "Angle not Found. Please send your PDB file for debugging. Sorry. I will try to leave without "
    "crashing the computer...";

// Chain-end charges c1 .. c5 by charge model.  Model 0 gives the first
// residue's CA no charge: the ammonium group N + 3 H (-0.744 + 3 x 0.248)
// is already neutral there, as the source's NH3+ group is with CA included.
const float kChainEndCharges[3][5] = {
    {0.248f, -0.744f, 0.0f, 0.72f, -0.36f},
    {0.248f, 0.129f, 0.127f, 0.27f, -0.635f},
    {0.0f, 1.0f, 0.0f, 0.0f, -0.5f},
};

const char *const kErrorListHead[] = {
    "/Two kinds of errors are reporeted here:",
    "",
    "/Missing topologies: ",
    "To compute energy, a topology must be provided for each residue",
    "They can be found in the _stuff_/grmtopol/ directory.",
    "There is one file per group. The filename must match exactly the name",
    "of the residue in your PDB file. Nucleotides or sugars are not yet supported,",
    "and amino-acids are in the pH7 default protonation.",
    "",
    "/Bad Atom Name: ",
    "Atoms names for a residue must match exactly those found in the",
    "topology. Currently, modification or adding of a topology is complex,",
    "and I don't recommend it. More topologies will come later.",
};


// Gives null for an index off either end, so callers can ask for gi - 1 and gi + 1 without
// checking whether the group is first or last.
Group *GroupAt(short layer, int index) {
  const Layer &L = layerTable[layer];
  if (index < 0 || index >= L.groupCount) return nullptr;
  return L.groups[index];
}


// Appends an entry before the end mark of an atom's list (made when absent).
short AppendPair(AtomPairEntry **list, uint16_t group, uint16_t atom, int16_t kind) {
  // Counts the entries before the end mark. With n = 3 the block grows to 5: the new entry takes
  // index 3 and a new end mark index 4.
  size_t n = 0;
  if (*list)
    while ((*list)[n].group != kEndMark) n++;
  AtomPairEntry *grown = static_cast<AtomPairEntry *>(realloc(*list, (n + 2) * sizeof(AtomPairEntry)));
  // The old list is still owned by the caller and unchanged, because *list is assigned only after
  // realloc succeeds.
  if (!grown) return 1;
  grown[n] = {group, atom, kind, 0, nullptr};
  grown[n + 1] = {kEndMark, kEndMark, int16_t(kEndMark), 0, nullptr};
  *list = grown;
  return 0;
}

// Returns the address of the atom record's list pointer, not the list, since AppendPair may move
// the block and must store the new pointer in the record.
AtomPairEntry **PairList(short layer, int group, uint16_t atom) {
  const Layer &L = layerTable[layer];
  Group *g = GroupAt(layer, group);
  if (!g || atom >= AllAtoms(g)) return nullptr;
  return &L.atomRecords[group][atom].pairList;
}

// Enters the pair on the first atom only; the partner gets no mirrored entry. A group or atom that
// does not exist is passed over, which lets the callers name atoms by fixed index.
void AddPair(short layer, int group, uint16_t atom, int partnerGroup, uint16_t partnerAtom, int16_t kind) {
  AtomPairEntry **list = PairList(layer, group, atom);
  if (list) AppendPair(list, uint16_t(partnerGroup), partnerAtom, kind);
}

// True when group g is joined by a peptide bond to the group after it (or
// ends in an "OXT" group): only then do the backbone pair entries apply.
bool PeptideToNext(short layer, int g) {
  const Group *a = GroupAt(layer, g), *b = GroupAt(layer, g + 1);
  if (!a || !b || a->code > 'Y' || b->code > 'Y' || Named(a, "HHT") || Named(b, "HHT")) return false;
  // A gap in the chain fails here, since both sides must carry their link flag. An "OXT" group
  // needs no flags.
  return Named(b, "OXT") || ((a->flags & kGroupLinkedNext) && (b->flags & kGroupLinkedPrev));
}

// Atom 4 is CB (a heavy atom), not the amide hydrogen of a glycine.
bool HasBeta(const Group *g) { return g && g->atomCount > 4; }

// Accepts the bond written in either direction, because the topology file may name either atom
// first. Offsets are relative group numbers: 0 is the residue itself, 1 the next group.
BondTerm *FindBond(TopologySlot &s, uint16_t a, int16_t offA, uint16_t b, int16_t offB) {
  for (BondTerm *t = s.bonds; t && t->a != kEndMark; t++) {
    if (t->a == a && t->offsetA == offA && t->b == b && t->offsetB == offB) return t;
    if (t->a == b && t->offsetA == offB && t->b == a && t->offsetB == offA) return t;
  }
  return nullptr;
}

// Unlike FindBond, matches the two ends only in the order given, so the caller must name them as
// the topology file does.
AngleTerm *FindAngle(TopologySlot &s, uint16_t e1, int16_t o1, uint16_t c, int16_t oc, uint16_t e2, int16_t o2) {
  for (AngleTerm *t = s.angles; t && t->centre != kEndMark; t++)
    if (t->centre == c && t->offsetCentre == oc && t->end1 == e1 && t->offsetEnd1 == o1 && t->end2 == e2 &&
        t->offsetEnd2 == o2)
      return t;
  return nullptr;
}

// The constants are copied into the term, so this has to run while the bond parameters are loaded,
// before FreeBondedParams.
void SetBondCode(BondTerm *t, int16_t code) {
  t->code = code;
  if (const BondParam *p = FindBondParam(code)) t->kb = p->kb, t->b0 = p->b0;
}

void SetAngleCode(AngleTerm *t, int16_t code) {
  t->code = code;
  if (const AngleParam *p = FindAngleParam(code)) t->k = p->k, t->cosTheta0 = p->cosTheta0;
}

// Overwrites what the topology gave, so it must run after the pass that copies slot charges into
// the records. A missing group or atom is ignored, as for a chain end whose neighbour is absent.
void ChargeAtom(short layer, int group, uint16_t atom, float charge, uint16_t type) {
  Group *g = GroupAt(layer, group);
  if (!g || atom >= AllAtoms(g)) return;
  AtomRecord &r = layerTable[layer].atomRecords[group][atom];
  r.charge = charge;
  r.forceFieldType = type;
}

// The list is written into a temporary file of its own and put in place
// whole: a link planted at its name is replaced, never followed, and the
// number is one no other program on the user folder holds.
static std::string errorListTemp;

void OpenErrorList() {
  ClaimNextNumber("error_list", &errorListCounter);
  char name[64] = "error_list";
  AppendInt(name, int(errorListCounter));
  strcat(name, ".txt");
  snprintf(errorListPath, sizeof errorListPath, "%s", MakeDataPath("usrstuff", "", name));
  // Reset for each run, so that CloseErrorList shows the list only for errors of this set-up.
  errorListHasErrors = 0;
  errorListFile = OpenReplacement(errorListPath, &errorListTemp, nullptr, kProgramFile);
  if (!errorListFile) return;
  for (const char *line : kErrorListHead) fprintf(errorListFile, "%s\n", line);
  fputc('/', errorListFile);
  for (int i = 0; i < 77; i++) fputc('-', errorListFile);
  fputs("\n\n", errorListFile);
}

// The file gets its final name in FinishReplacement, so the window can be opened only after that.
// A message naming the file is the fallback when the window cannot be opened.
void CloseErrorList() {
  if (!errorListFile) return;
  FinishReplacement(errorListFile, errorListTemp, errorListPath, kProgramFile);
  errorListFile = nullptr;
  if (!errorListHasErrors) return;
  if (OpenTextWindow(errorListPath) != 0) {
    char name[256], folder[1024];
    SplitPath(errorListPath, name, folder);
    std::string m = std::string("Warning: some topologies were not assigned. Details can be found in your "
                                "'usrstuff' directory in the file: ") + name;
    ShowMessage(m.c_str(), false);
  }
}

// Chain-end terms of a residue followed by "OXT".  0, or 1 when a term is
// missing (reported; the caller stops the computation).
short AdaptCTerminus(short layer, int gi) {
  Group *g = GroupAt(layer, gi);
  // Changing the codes here touches no other residue: SetupForceField gives a residue before "OXT"
  // a slot of its own.
  TopologySlot &s = topologySlots[g->topologySlot];
  // Atoms 0 to 3 are N, CA, C and O. The file's "+N" was resolved by FindTopologyAtom to atom 0 of
  // the next group, which here is the OXT oxygen, so C to (0, +1) is the C-OXT bond.
  BondTerm *co = FindBond(s, 2, 0, 3, 0), *cn = FindBond(s, 2, 0, 0, 1);
  AngleTerm *a1 = FindAngle(s, 1, 0, 2, 0, 0, 1), *a2 = FindAngle(s, 1, 0, 2, 0, 3, 0),
            *a3 = FindAngle(s, 3, 0, 2, 0, 0, 1);
  if (!co || !cn) {
    WriteErrorLine(kBondNotFound);
    return 1;
  }
  if (!a1 || !a2 || !a3) {
    WriteErrorLine(kAngleNotFound);
    return 1;
  }
  SetBondCode(co, 5);
  SetBondCode(cn, 5);
  SetAngleCode(a1, 21);
  SetAngleCode(a2, 21);
  SetAngleCode(a3, 37);
  // CB-CA-C-OXT and N-CA-C-OXT are third neighbours (a glycine has no CB).
  if (HasBeta(g)) AddPair(layer, gi, 4, gi + 1, 0, kPair14);
  AddPair(layer, gi, 0, gi + 1, 0, kPair14);
  return 0;
}

short AdaptNTerminus(short layer, int gi) {
  Group *g = GroupAt(layer, gi);
  TopologySlot &s = topologySlots[g->topologySlot];
  // The angle H-N-CA, with the hydrogen as first end. The slot belongs to this residue alone
  // because the group before it is "HHT".
  AngleTerm *a = FindAngle(s, AmideIndex(g), 0, 0, 0, 1, 0);
  if (!a) {
    WriteErrorLine(kAngleNotFound);
    return 1;
  }
  SetAngleCode(a, 10);
  return 0;
}

}  // namespace

// One error-list line for an atom of the group that its topology does not name.
static void ReportUnnamedAtom(const Group *g, const char *atomName) {
  char line[160];
  snprintf(line, sizeof line, "Atom Name '%.4s' of %s %s not present in the topology %.4s: left out of the energy",
           atomName, g->name, g->number, g->name);
  WriteErrorLine(line);
  // Set even when no file is open; it is what makes CloseErrorList show the list.
  errorListHasErrors = 1;
}

void WriteErrorLine(const char *text) {
  if (errorListFile) fprintf(errorListFile, "%s\n", text);
}

// Hydrogens follow the heavy atoms, so the amide hydrogen of a residue with 5 heavy atoms is atom
// 5. For code 'X' it is the last of the counted atoms instead: 3 when there are 4.
uint16_t AmideIndex(const Group *g) {
  if (g->code == 'X') return g->atomCount ? uint16_t(g->atomCount - 1) : 0;
  return g->atomCount;
}

void ClearTopologySlots() {
  for (int s = 0; s < topologySlotCapacity; s++) ReleaseTopologySlot(&topologySlots[s]);
  // The array itself is kept. Zeroed slots have null bonds, which SetupForceField takes as "not
  // loaded yet".
  if (topologySlots) memset(topologySlots, 0, topologySlotCapacity * sizeof(TopologySlot));
  topologyCount = 0;
  for (int l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    Layer &L = layerTable[l];
    if (!L.groups) continue;
    // Groups of every layer index into the same slots, so none may keep its old number once the
    // slots are emptied.
    L.flags |= kLayerTopologyStale;
    for (int g = 0; g < L.groupCount; g++)
      if (L.groups[g]) L.groups[g]->topologySlot = kNoSlot;
  }
}

// Compares a trial hydrogen on ring atom 6 with one on ring atom 9 by ScoreHydrogenPosition and
// keeps the better. 'A' stands for atom 6, 'B' for atom 9; a tie gives 'A'.
char ChooseHisTautomer(short layer, uint16_t group) {
  const Group *g = layerTable[layer].groups[group];
  const Point3D *p = GroupAtoms(g);
  auto score = [&](int n, int a, int b) {
    Point3D h1, h2;
    // Two directions fit the angles, and the better score counts. If they cannot be built, the
    // hydrogen is placed in the plane of the ring neighbours instead.
    if (PlaceByTwoAnglesBoth(&h1, &h2, p[n], p[a], p[b], 1.0, 126, 126) == 0)
      return std::max(ScoreHydrogenPosition(layer, group, p[n], h1, true),
                      ScoreHydrogenPosition(layer, group, p[n], h2, true));
    Point3D h = PlacePlanarAtom(p[n], p[a], p[b], 1.0, BondAngle(p[a], p[n], p[b]));
    // Low enough to lose against a position that could be placed; if neither can, the tie gives
    // 'A'.
    if (IsMissing(h)) return -1e30;
    return ScoreHydrogenPosition(layer, group, p[n], h, true);
  };
  // The scores read atoms up to index 9, so an incomplete ring must leave here first.
  if (g->atomCount < 10) return 'A';
  double nd1 = score(6, 5, 8), ne2 = score(9, 7, 8);
  return ne2 > nd1 ? 'B' : 'A';
}

// The fourth character of the name selects the variant of a residue. The name is both the
// topology's file name and the key for sharing slots, so this must run before slots are assigned.
// It also sets how many hydrogens the group has.
void RenameToBuildingBlocks(short layer) {
  Layer &L = layerTable[layer];
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *g = L.groups[gi];
    AtomRecord *recs = L.atomRecords[gi];
    if (!g) continue;
    if (g->code >= 'Z') {
      g->hydrogenSlots = 0;
      continue;
    }
    char name[5];
    memcpy(name, g->name, 4);
    name[4] = 0;
    switch (g->code) {
      case 'C':
        if (g->flags & kGroupDisulfide) {
          // The two halves of a bridge get different names: for groups 5 and 40, group 5 ends in
          // '1' and group 40 in '2'.
          name[3] = gi < g->disulfidePartner ? '1' : '2';
        } else {
          // Looks for a single-atom iron, zinc or mercury group near atom 5, the sulphur. The test
          // for more than 5 atoms keeps that index valid.
          for (int hi = 0; hi < L.groupCount && g->atomCount > 5; hi++) {
            const Group *h = L.groups[hi];
            if (!h || h->code != kHeteroCode || h->atomCount != 1) continue;
            const char *an = L.atomRecords[hi][0].atomName;
            bool metal = (an[0] == 'F' && an[1] == 'E') || (an[0] == 'Z' && an[1] == 'N') ||
                         (an[0] == 'H' && an[1] == 'G');
            const Point3D &m = GroupAtoms(h)[0], &sg = GroupAtoms(g)[5];
            // 6.0025 is 2.45 squared, so the sulphur counts as bound to the metal below a distance
            // of 2.45 and then loses its hydrogen.
            if (metal && !IsMissing(m) && !IsMissing(sg) && SquaredDistance(m, sg) < 6.0025) {
              g->flags |= kGroupForceField1;
              break;
            }
          }
          name[3] = (g->flags & kGroupForceField1) ? ' ' : 'H';
        }
        break;
      case 'K': name[3] = 'H'; break;
      case 'H': {
        char t = ChooseHisTautomer(layer, uint16_t(gi));
        name[3] = t;
        if (g->atomCount >= 10) {  // the ring hydrogen's room follows the amide hydrogen
          // With 10 heavy atoms the amide hydrogen is atom 10 and the ring hydrogen atom 11. Its
          // name must follow the tautomer, HD1 or HE2, or the topology's name would not match.
          char *hn = recs[11].atomName;
          hn[2] = t == 'A' ? 'D' : 'E';
          hn[3] = t == 'A' ? '1' : '2';
        }
        break;
      }
      default: break;
    }
    memcpy(g->name, name, 4);
    g->name[4] = 0;
    if (g->code == 'I' && g->atomCount > 7) recs[7].atomName[3] = ' ';
    uint16_t count = 0;
    if (g->code == 'C' && (g->flags & (kGroupDisulfide | kGroupForceField1))) {
      // A cysteine in a bridge or on a metal keeps one hydrogen instead of the residue table's
      // number.
      count = 1;
    } else {
      for (int r = 0; r < kResidueCount; r++)
        if (residueTable[r].code == char(g->code)) count = residueTable[r].hydrogenCount;
    }
    // Lists of hydrogens that stop being force-field hydrogens would be lost.
    for (uint16_t a = uint16_t(g->atomCount + count); a < AllAtoms(g); a++) {
      free(recs[a].pairList);
      recs[a].pairList = nullptr;
    }
    // Changed only after the loop above, which needs the old number to reach the lists being
    // dropped.
    g->hydrogenSlots = count;
  }
}

// Replaces the atom's list. Entries come from the topology's two runs, first the excluded atoms
// and then the 1-4 atoms, followed by the pairs across the peptide bond. No entries leaves the
// list null; 1 means out of memory.
short BuildAtomPairList(short layer, uint16_t group, uint16_t atom, uint16_t nextAmide,
                        AtomPairEntry **list, const int16_t *exclusions) {
  free(*list);
  *list = nullptr;
  std::vector<AtomPairEntry> e;
  auto add = [&](int g, uint16_t a, int16_t kind) { e.push_back({uint16_t(g), a, kind, 0, nullptr}); };
  if (exclusions) {
    // Each run has its own end mark: 3, 4, end, 6, end excludes atoms 3 and 4 and makes atom 6 a
    // 1-4 partner.
    const int16_t *p = exclusions;
    for (; *p != int16_t(kEndMark); p++) add(group, uint16_t(*p), kPairExcluded);
    for (p++; *p != int16_t(kEndMark); p++) add(group, uint16_t(*p), kPair14);
  }
  const Group *g = GroupAt(layer, group), *next = GroupAt(layer, group + 1);
  if (PeptideToNext(layer, group)) {
    int n = group + 1;
    switch (atom) {
      case 0:  // N-CA-C-N'
        add(n, 0, kPair14);
        break;
      case 1:
      // CA and O are both bonded to C, so they see the next residue at the same distances: its N
      // two bonds away, its CA and amide hydrogen three.
      case 3:
        add(n, 0, kPairExcluded);
        add(n, 1, kPair14);
        if (nextAmide != kEndMark) add(n, nextAmide, kPair14);  // CA-C-N'-H', O-C-N'-H'
        break;
      // C is bonded to the next N, so that residue's CA and amide hydrogen are two bonds away, and
      // its C and CB three.
      case 2:
        add(n, 0, kPairExcluded);
        add(n, 1, kPairExcluded);
        add(n, 2, kPair14);
        if (HasBeta(next)) add(n, 4, kPair14);
        if (nextAmide != kEndMark) add(n, nextAmide, kPairExcluded);
        break;
      case 4:
        if (HasBeta(g)) add(n, 0, kPair14);
        break;
      default: break;
    }
  }
  if (e.empty()) return 0;
  e.push_back({kEndMark, kEndMark, int16_t(kEndMark), 0, nullptr});
  *list = static_cast<AtomPairEntry *>(malloc(e.size() * sizeof(AtomPairEntry)));
  if (!*list) return 1;
  memcpy(*list, e.data(), e.size() * sizeof(AtomPairEntry));
  return 0;
}

// Must run after the last AddPair. The partners point into the groups' coordinate arrays, so they
// hold only while those arrays stay where they are.
void ResolveAtomPairLists(short layer) {
  Layer &L = layerTable[layer];
  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *g = L.groups[gi];
    if (!g) continue;
    for (uint16_t a = 0; a < AllAtoms(g); a++) {
      AtomPairEntry *list = L.atomRecords[gi][a].pairList;
      if (!list) continue;
      size_t n = 0;
      while (list[n].group != kEndMark) n++;
      // Sorting brings entries for the same atom together, and being stable it keeps them in the
      // order added. The first one keeps its partner: an exclusion therefore wins over a 1-4 entry
      // from the same topology, as exclusions are added first.
      std::stable_sort(list, list + n, [](const AtomPairEntry &x, const AtomPairEntry &y) {
        return x.group != y.group ? x.group < y.group : x.atom < y.atom;
      });
      const Point3D *last = nullptr;
      for (size_t k = 0; k < n; k++) {
        const Group *p = GroupAt(layer, list[k].group);
        const Point3D *ref = nullptr;
        if (p && list[k].atom < AllAtoms(p)) ref = &GroupAtoms(p)[list[k].atom];
        if (ref && ref == last) {
          // A repeated atom loses its partner so that the pair is not counted twice.
          list[k].partner = nullptr;
        } else {
          list[k].partner = ref;
          if (ref) last = ref;
        }
      }
    }
  }
}

short SetupForceField(short layer) {
  LoadNonBondParams();
  LoadNonBondSelection();
  Layer &L = layerTable[layer];
  // The non-bonded tables above are loaded even for a layer that is up to date; the rest is
  // skipped.
  if (!(L.flags & kLayerTopologyStale)) return 0;
  LoadBondParams();
  LoadAngleParams();
  LoadImproperParams();
  LoadTorsionParams();
  RenameToBuildingBlocks(layer);
  const float *c = kChainEndCharges[chargeModel < 3 ? chargeModel : 0];
  OpenErrorList();
  FreeAtomPairLists(layer);
  ClearTopologySlots();

  for (int gi = 0; gi < L.groupCount; gi++) {
    Group *g = L.groups[gi];
    if (!g) continue;
    Group *prev = GroupAt(layer, gi - 1), *next = GroupAt(layer, gi + 1);
    // These residues have terms that hold for them alone. Chain ends get their codes changed
    // later, and a bridge stores the distance to its partner group: 35 for groups 5 and 40.
    bool priv = Named(g, "HHT") || Named(g, "OXT") || (g->flags & kGroupDisulfide) || Named(next, "OXT") ||
                Named(prev, "HHT");
    // The next free slot unless a loaded one has the same name. A failed load does not raise
    // topologyCount, so the following group tries the same slot again.
    int slot = topologyCount;
    if (!priv)
      for (int s = 0; s < topologyCount; s++)
        if (strcmp(topologySlots[s].name, g->name) == 0) {
          slot = s;
          break;
        }
    if (EnsureTopologySlot(slot)) {
      ShowMessage("Can't load more topologies", false);
      continue;
    }
    TopologySlot &s = topologySlots[slot];
    if (!s.bonds) {
      snprintf(s.name, sizeof s.name, "%.4s", g->name);
      if (LoadResidueTopology(layer, uint16_t(gi), &s, L.atomRecords[gi], AllAtoms(g))) {
        errorListHasErrors = 1;
        continue;
      }
      // Moves the first capital to lower case, "ALA" to "aLA", so the name search never shares
      // this slot. It comes after loading because the file name is made from the name.
      if (priv) s.name[0] = char(s.name[0] + 32);
    }
    g->topologySlot = uint16_t(slot);
    uint16_t nextAmide = next ? AmideIndex(next) : kEndMark;
    for (uint16_t k = 0; k < AllAtoms(g); k++) {
      AtomRecord &r = L.atomRecords[gi][k];
      // An atom the topology does not name (a water's hydrogens, say) has
      // no type: the energy terms leave it out.
      bool named = k < s.listCount && s.types[k] > 0;
      r.charge = named ? s.charges[k] : 0.0f;
      r.forceFieldType = named ? uint16_t(s.types[k]) : 0;
      if (!named) ReportUnnamedAtom(g, r.atomName);
      // The "HHT" group gets its pairs below instead.
      if (!Named(g, "HHT"))
        BuildAtomPairList(layer, uint16_t(gi), k, nextAmide, &r.pairList, named ? s.exclusions[k] : nullptr);
    }
    // Pairs across residues that the topology's own bonds cannot give.
    if (g->code == 'P' && prev && !(prev->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) &&
        PeptideToNext(layer, gi - 1)) {
      AddPair(layer, gi - 1, 2, gi, 5, kPair14);
      AddPair(layer, gi - 1, 2, gi, 6, kPairExcluded);
      AddPair(layer, gi - 1, 3, gi, 6, kPair14);
      AddPair(layer, gi - 1, 1, gi, 6, kPair14);
    } else if ((g->flags & kGroupDisulfide) && g->disulfidePartner > gi && g->disulfidePartner < L.groupCount) {
      int p = g->disulfidePartner;
      AddPair(layer, gi, 5, p, 5, kPairExcluded);
      AddPair(layer, gi, 5, p, 4, kPairExcluded);
      AddPair(layer, gi, 5, p, 1, kPair14);
      AddPair(layer, gi, 4, p, 5, kPairExcluded);
      AddPair(layer, gi, 4, p, 4, kPair14);
      AddPair(layer, gi, 1, p, 5, kPair14);
    } else if (Named(g, "HHT") && next) {
      AddPair(layer, gi, 0, gi, 1, kPairExcluded);
      for (uint16_t a = 0; a < 2; a++) {
        // Both hydrogens sit on the next group's N, so its CA and its own amide hydrogen are two
        // bonds away.
        AddPair(layer, gi, a, gi + 1, 0, kPairExcluded);
        AddPair(layer, gi, a, gi + 1, 1, kPairExcluded);
        AddPair(layer, gi, a, gi + 1, AmideIndex(next), kPairExcluded);
        // H-N-CA-C and H-N-CA-CB are third neighbours too.
        AddPair(layer, gi, a, gi + 1, 2, kPair14);
        if (HasBeta(next)) AddPair(layer, gi, a, gi + 1, 4, kPair14);
      }
    }
  }

  // A second pass, because the first would overwrite the charges set here on the group after
  // "HHT".
  short failed = 0;
  for (int gi = 0; gi < L.groupCount && !failed; gi++) {
    Group *g = L.groups[gi];
    if (!g) continue;
    Group *prev = GroupAt(layer, gi - 1), *next = GroupAt(layer, gi + 1);
    if (Named(g, "OXT")) {
      // The three charges of the end group belong together: model 1 gives 0.27 - 2 x 0.635 = -1,
      // model 0 gives 0.72 - 2 x 0.36 = 0.
      ChargeAtom(layer, gi, 0, c[4], 2);
      ChargeAtom(layer, gi - 1, 2, c[3], 11);
      ChargeAtom(layer, gi - 1, 3, c[4], 2);
    }
    if (Named(g, "HHT")) {
      // Three hydrogens, N and CA together carry 3 x 0.248 + 0.129 + 0.127 = 1 in model 1.
      ChargeAtom(layer, gi, 0, c[0], 18);
      ChargeAtom(layer, gi, 1, c[0], 18);
      if (next) {
        ChargeAtom(layer, gi + 1, 0, c[1], 7);
        ChargeAtom(layer, gi + 1, 1, c[2], 12);
        ChargeAtom(layer, gi + 1, AmideIndex(next), c[0], 18);
      }
    }
    if (g->topologySlot != kNoSlot && next && Named(next, "OXT")) failed = AdaptCTerminus(layer, gi);
    if (!failed && g->topologySlot != kNoSlot && prev && Named(prev, "HHT")) failed = AdaptNTerminus(layer, gi);
  }
  if (failed) errorListHasErrors = 1;

  ResolveAtomPairLists(layer);
  CloseErrorList();
  // The terms hold copies of their constants, so the tables can go once the last code has been
  // set.
  FreeBondedParams();
  // A data-file fault stops the computation; the layer stays stale so the
  // next attempt reports it again.
  if (failed) return 1;
  L.flags &= ~kLayerTopologyStale;
  return 0;
}

// Sums charge over distance with no further factor: 0.5 at distance 2 adds 0.25. It reads the
// charges in the atom records, so the layer must have been set up.
float ChargePotentialAt(short layer, double x, double y, double z) {
  const Layer &L = layerTable[layer];
  double sum = 0;
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g) continue;
    const Point3D *p = GroupAtoms(g);
    for (uint16_t a = 0; a < AllAtoms(g); a++) {
      float q = L.atomRecords[gi][a].charge;
      if (q == 0 || IsMissing(p[a])) continue;
      double d2 = SquaredDistance(p[a], Point3D{x, y, z});
      if (d2 <= 0) continue;  // the point is on the atom: its own term is undefined
      sum += q / std::sqrt(d2);
    }
  }
  return float(sum);
}
