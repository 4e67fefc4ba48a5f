// Residue topologies (".tpl" in "grmtopol"), their exclusion lists, and the
// hetero topologies (".het" in "topology") of the GROMOS job writer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "forcefield/forcefield.h"
#include "model/textutil.h"
#include "model/notices.h"

TopologySlot *topologySlots = nullptr;
uint16_t topologySlotCapacity = 0;
uint16_t topologyCount = 0;

short EnsureTopologySlot(int index) {
  if (index < topologySlotCapacity) return 0;
  if (index >= kMaxTopologySlots) return 1;
  int grown = std::min(kMaxTopologySlots, (index / kTopologySlotStep + 1) * kTopologySlotStep);
  TopologySlot *t = static_cast<TopologySlot *>(realloc(topologySlots, size_t(grown) * sizeof(TopologySlot)));
  if (!t) return 1;
  memset(t + topologySlotCapacity, 0, size_t(grown - topologySlotCapacity) * sizeof(TopologySlot));
  topologySlots = t;
  topologySlotCapacity = uint16_t(grown);
  return 0;
}

namespace {

// Copies a residue name for use in a file name: blanks, '/' and '.' are
// dropped so no name can leave its folder.
void PathSafeName(const char *in, size_t n, char *out) {
  size_t k = 0;
  for (size_t i = 0; i < n && in[i]; i++) {
    char c = in[i];
    if (c == ' ' || c == '/' || c == '.' || c == '\\') continue;
    out[k++] = c;
  }
  out[k] = 0;
}

// Column c (from 1) of a line, blank beyond its end.
char Column(const std::string &line, size_t c) { return c - 1 < line.size() ? line[c - 1] : ' '; }

// The 5-character atom field starting at column c.
void Field(const std::string &line, size_t c, char out[6]) {
  for (size_t i = 0; i < 5; i++) {
    char ch = Column(line, c + i);
    out[i] = ch ? ch : ' ';
  }
  out[5] = 0;
}

bool ParseNumber(const std::string &line, size_t column, double *v) {
  if (line.size() < column) return false;
  const char *p = line.c_str() + column - 1;
  char *end;
  *v = strtod(p, &end);
  return end != p;
}

bool IsComment(const std::string &line) { return !line.empty() && (line[0] == '!' || line[0] == '#'); }

const char *AtomName(const AtomRecord *atoms, uint16_t k) { return atoms[k].atomName; }

// Structure name s (4 characters) against topology name t (5 characters).
bool NameMatches(const char *s, const char *t) {
  if (s[0] == '1' || s[0] == '2') return s[0] == t[4] && strncmp(s + 1, t + 1, 3) == 0;
  return strncmp(s, t, 4) == 0;
}

struct TopologyReader {
  FILE *file = nullptr;
  std::string path;
  bool Next(std::string *line) {
    char buf[kLineSize];
    if (ReadTextLine(file, buf) != 0) return false;
    *line = buf;
    return true;
  }
  // Non-comment lines up to the next line beginning with '/', which is
  // returned in *stop (empty at the end of the file).
  void Block(std::vector<std::string> *lines, std::string *stop) {
    std::string l;
    stop->clear();
    while (Next(&l)) {
      if (!l.empty() && l[0] == '/') {
        *stop = l;
        return;
      }
      if (!IsComment(l)) lines->push_back(l);
    }
  }
};

}  // namespace

void ReleaseTopologySlot(TopologySlot *slot) {
  free(slot->bonds);
  free(slot->angles);
  free(slot->torsions);
  free(slot->impropers);
  if (slot->exclusions)
    for (int a = 0; a < slot->listCount; a++) free(slot->exclusions[a]);
  free(slot->exclusions);
  free(slot->charges);
  free(slot->types);
  slot->bonds = nullptr;
  slot->angles = nullptr;
  slot->torsions = nullptr;
  slot->impropers = nullptr;
  slot->exclusions = nullptr;
  slot->charges = nullptr;
  slot->types = nullptr;
  slot->atomCount = 0;
  slot->listCount = 0;
}

uint16_t FindTopologyAtom(const TopologyAtom *read, int readCount, const char *field, short layer,
                          uint16_t group, int16_t *offset) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  int target;
  switch (field[0]) {
    case '-': target = int(group) - 1; break;
    case '+': target = int(group) + 1; break;
    case '?': target = g->disulfidePartner >= 0 ? g->disulfidePartner : -1; break;
    default: target = group; break;
  }
  if (field[0] != '-' && field[0] != '+' && field[0] != '?') {
    *offset = 0;
    char f[5];
    for (int i = 0; i < 5; i++) f[i] = (i >= 2 && field[i] == 0) ? ' ' : field[i];
    for (int i = 0; i < readCount; i++)
      if (memcmp(read[i].name, f, 5) == 0) return read[i].index;
    return kEndMark;
  }
  *offset = int16_t(target - int(group));
  if (target < 0 || target >= L.groupCount || !L.groups[target]) return kNoNeighbour;
  const Group *n = L.groups[target];
  if (strcmp(n->name, "HHT") == 0) return kNoNeighbour;
  if (strcmp(n->name, "OXT") == 0) return 0;
  // A chain neighbour counts only across a peptide link: the residue before
  // a gap or before a hetero group has no "+N".
  if (field[0] != '?' && strcmp(g->name, "HHT") != 0) {
    const Group *lo = target < group ? n : g, *hi = target < group ? g : n;
    if (!(lo->flags & kGroupLinkedNext) || !(hi->flags & kGroupLinkedPrev)) return kNoNeighbour;
  }
  char want[5] = {' ', field[1], field[2], field[3], 0};
  const AtomRecord *recs = L.atomRecords[target];
  uint16_t count = uint16_t(n->atomCount + n->hydrogenSlots);
  for (uint16_t k = 0; k < count; k++)
    if (strncmp(recs[k].atomName, want, 4) == 0) return k;
  return kEndMark;
}

short BuildExclusionList(uint16_t atomCount, int16_t *types, const BondTerm *bonds,
                         int16_t **exclusions) {
  // Neighbours of every atom from the bonds inside the group, in bond-list order.
  std::vector<std::vector<uint16_t>> bonded(atomCount);
  for (const BondTerm *b = bonds; b && b->a != kEndMark; b++) {
    if (b->offsetA || b->offsetB || b->a >= atomCount || b->b >= atomCount) continue;
    bonded[b->a].push_back(b->b);
    bonded[b->b].push_back(b->a);
  }
  auto marked = [&](int a) { return types[a] < 0; };
  auto contains = [](const std::vector<uint16_t> &v, uint16_t x) {
    for (uint16_t y : v)
      if (y == x) return true;
    return false;
  };
  short result = 0;
  for (uint16_t i = 0; i < atomCount; i++) {
    std::vector<uint16_t> n2, e, f;
    const std::vector<uint16_t> &n1 = bonded[i];
    for (uint16_t j : n1) {
      if (j > i) e.push_back(j);
      for (uint16_t k : bonded[j]) {
        n2.push_back(k);
        if (k > i) e.push_back(k);
      }
    }
    for (uint16_t k : n2)
      for (uint16_t l : bonded[k])
        if (l > i && !contains(n1, l)) f.push_back(l);
    std::vector<uint16_t> list = e;
    for (uint16_t x : f)
      if (marked(i) && marked(x) && !contains(list, x)) list.push_back(x);
    list.push_back(kEndMark);
    list.insert(list.end(), f.begin(), f.end());
    list.push_back(kEndMark);
    free(exclusions[i]);
    exclusions[i] = static_cast<int16_t *>(malloc(list.size() * sizeof(int16_t)));
    if (!exclusions[i]) {
      result = 1;
      continue;
    }
    for (size_t k = 0; k < list.size(); k++) exclusions[i][k] = int16_t(list[k]);
  }
  for (uint16_t i = 0; i < atomCount; i++)
    if (types[i] < 0) types[i] = int16_t(-types[i]);
  return result;
}

namespace {

// Resolves the atom fields at the columns of one term line.  0 the term is
// kept, 1 left out (a neighbour that does not exist), 2 an unknown atom.
int ResolveTerm(const std::string &line, const size_t *columns, int n, const TopologyAtom *read,
                int readCount, short layer, uint16_t group, uint16_t *atoms, int16_t *offsets,
                char names[4][6]) {
  bool skip = false;
  for (int k = 0; k < n; k++) {
    Field(line, columns[k], names[k]);
    atoms[k] = FindTopologyAtom(read, readCount, names[k], layer, group, &offsets[k]);
    if (atoms[k] == kEndMark) return 2;
    if (atoms[k] == kNoNeighbour) skip = true;
  }
  return skip ? 1 : 0;
}

// Term name as the missing-parameter messages print it.
std::string TermName(const char *field, int chars) { return std::string(field, size_t(chars)); }

}  // namespace

short LoadResidueTopology(short layer, uint16_t group, TopologySlot *slot, AtomRecord *atoms,
                          uint16_t atomCount) {
  char file[16];
  PathSafeName(slot->name, 4, file);
  strcat(file, ".tpl");
  TopologyReader r;
  r.path = MakeDataPath("_stuff_", "grmtopol", file);
  const std::string &path = r.path;
  auto fail = [&](const std::string &message) {
    WriteErrorLine(message.c_str());
    if (r.file) fclose(r.file);
    ReleaseTopologySlot(slot);
    return short(1);
  };
  r.file = fopen(path.c_str(), "rb");
  if (!r.file) return fail("Unknown Topology: Cannot open file " + path);
  std::string line;
  for (int i = 0; i < 6; i++)
    if (!r.Next(&line)) return fail("Bad file format for topology: " + path);
  if (!r.Next(&line) || line.compare(0, 6, "//NAME") != 0)
    return fail("Bad file format for topology: " + path);

  ReleaseTopologySlot(slot);
  slot->listCount = atomCount;
  size_t n = atomCount ? atomCount : 1;
  slot->charges = static_cast<float *>(calloc(n, sizeof(float)));
  if (!slot->charges) return fail("Not enough memory to load Charge List for " + path);
  slot->exclusions = static_cast<int16_t **>(calloc(n, sizeof(int16_t *)));
  if (!slot->exclusions) return fail("Not enough memory to load Non Bonded Exclusion List for " + path);
  slot->types = static_cast<int16_t *>(calloc(n, sizeof(int16_t)));
  if (!slot->types) return fail("Not enough memory to load Atoms definitions" + path);

  // Atom block.
  std::vector<std::string> atomLines;
  std::string stop;
  r.Block(&atomLines, &stop);
  std::vector<TopologyAtom> read;
  for (const std::string &l : atomLines) {
    TopologyAtom a;
    memset(&a, 0, sizeof a);
    for (int i = 0; i < 5; i++) a.name[i] = Column(l, size_t(1 + i));
    for (int i = 0; i < 4; i++) a.typeName[i] = Column(l, size_t(10 + i));
    double q = 0;
    ParseNumber(l, 20, &q);
    if (chargeModel == 1 || chargeModel == 2) {
      size_t col = chargeModel == 1 ? 37 : 47;
      double m;
      if (l.size() > col - 1 && ParseNumber(l, col, &m) && m > -3 && m < 3) {
        q = m;
      } else {
        std::string note = "No charge found for " + std::string(a.name, 3) +
                           std::string(a.typeName, 3) + " Using Default value: ";
        WriteErrorLine(note.c_str());
      }
    }
    a.charge = float(q);
    double t = 0;
    // The type indexes the non-bonded table: one outside it is a damaged file.
    if (!ParseNumber(l, 31, &t) || t < 1 || t > 32767 ||
        (nonBondParams && t > double(nonBondParamCount)))
      return fail("Bad file format for topology: " + path);
    a.type = int16_t(t);
    int found = -1;
    for (uint16_t k = 0; k < atomCount && found < 0; k++)
      if (NameMatches(AtomName(atoms, k), a.name)) found = k;
    if (found < 0)
      return fail("Atom Name '" + std::string(a.name, 4) + "' found in " + path +
                  " not present in your PDB file");
    a.index = uint16_t(found);
    slot->charges[found] = a.charge;
    slot->types[found] = Column(l, 29) == '*' ? int16_t(-a.type) : a.type;
    read.push_back(a);
  }
  slot->atomCount = uint16_t(read.size());

  // Term blocks.
  struct BlockSpec {
    const char *header;
    const char *missing;
    size_t columns[4];
    int atoms;
    size_t codeColumn;
  };
  static const BlockSpec kBlocks[4] = {
      {"//BOND", "  BOND statement not found", {1, 10, 0, 0}, 2, 21},
      {"//ANGLE", "  ANGLE statement not found", {1, 10, 19, 0}, 3, 28},
      {"//IMPROPER", "  IMPROPER statement not found", {1, 10, 19, 28}, 4, 37},
      {"//TORSION", "  TORSION statement not found", {1, 10, 19, 28}, 4, 37},
  };
  static const char *const kListMemory[4] = {
      "Not enough memory to load Bonds List for ", "Not enough memory to load Angles List for ",
      "Not enough memory to load Impropers List for ", "Not enough memory to load Torsions List for "};
  for (int b = 0; b < 4; b++) {
    const BlockSpec &spec = kBlocks[b];
    if (stop.compare(0, strlen(spec.header), spec.header) != 0)
      return fail("Bad file format for topology: " + path + spec.missing);
    std::string title;
    r.Next(&title);
    std::vector<std::string> lines;
    r.Block(&lines, &stop);
    size_t cap = lines.size() + 1;
    void *list = nullptr;
    switch (b) {
      case 0: list = slot->bonds = static_cast<BondTerm *>(calloc(cap, sizeof(BondTerm))); break;
      case 1: list = slot->angles = static_cast<AngleTerm *>(calloc(cap, sizeof(AngleTerm))); break;
      case 2: list = slot->impropers = static_cast<ImproperTerm *>(calloc(cap, sizeof(ImproperTerm))); break;
      default: list = slot->torsions = static_cast<TorsionTerm *>(calloc(cap, sizeof(TorsionTerm))); break;
    }
    if (!list) return fail(kListMemory[b] + path);
    size_t used = 0;
    for (const std::string &l : lines) {
      uint16_t at[4] = {0, 0, 0, 0};
      int16_t off[4] = {0, 0, 0, 0};
      char names[4][6];
      int res = ResolveTerm(l, spec.columns, spec.atoms, read.data(), int(read.size()), layer, group,
                            at, off, names);
      if (res == 2) return fail("Unknown atom name in file " + path + " in line " + l);
      if (res == 1) continue;
      double c = 0;
      ParseNumber(l, spec.codeColumn, &c);
      // A code beyond 16 bits names no parameter entry: the lookup fails.
      int16_t code = 0;
      bool known = ToParamCode(c, &code);
      if (b == 0) {
        const BondParam *p = known ? FindBondParam(code) : nullptr;
        if (!p)
          return fail("Missing Bond Parameter for " + TermName(names[0], 4) + " <-> " +
                      TermName(names[1], 4) + " in file 'bonds.prm'");
        slot->bonds[used++] = {at[0], at[1], off[0], off[1], code, p->kb, p->b0};
      } else if (b == 1) {
        const AngleParam *p = known ? FindAngleParam(code) : nullptr;
        if (!p)
          return fail("Missing Angle Parameter for " + TermName(names[0], 4) + " - " +
                      TermName(names[1], 4) + " - " + TermName(names[2], 4) + " in file 'angles.prm'");
        slot->angles[used++] = {at[1], at[0], at[2], off[1], off[0], off[2], code, p->k, p->cosTheta0};
      } else if (b == 2) {
        const ImproperParam *p = known ? FindImproperParam(code) : nullptr;
        if (!p)
          return fail("Missing Improper Parameter for " + TermName(names[0], 4) + " - " +
                      TermName(names[1], 4) + " - " + TermName(names[2], 4) + " - " +
                      TermName(names[3], 4) + " in file 'improper.prm'");
        ImproperTerm &t = slot->impropers[used++];
        for (int k = 0; k < 4; k++) t.atoms[k] = at[k], t.offsets[k] = off[k];
        t.code = code;
        t.k = p->k;
        t.xi0 = p->xi0;
      } else {
        const TorsionParam *p = known ? FindTorsionParam(code) : nullptr;
        if (!p)
          return fail("Missing Torsion Parameter for " + TermName(names[0], 4) + " - " +
                      TermName(names[1], 3) + " - " + TermName(names[2], 3) + " - " +
                      TermName(names[3], 3) + " in file 'torsion.prm'");
        TorsionTerm &t = slot->torsions[used++];
        for (int k = 0; k < 4; k++) t.atoms[k] = at[k], t.offsets[k] = off[k];
        t.code = code;
        t.multiplicity = p->multiplicity;
        t.cosDelta = p->cosDelta;
        t.k = p->k;
      }
    }
    switch (b) {
      case 0: slot->bonds[used].a = kEndMark; break;
      case 1: slot->angles[used].centre = kEndMark; break;
      case 2: slot->impropers[used].atoms[0] = kEndMark; break;
      default: slot->torsions[used].atoms[0] = kEndMark; break;
    }
  }
  fclose(r.file);
  r.file = nullptr;
  if (BuildExclusionList(atomCount, slot->types, slot->bonds, slot->exclusions))
    return fail("Not enough memory to store nonBonded Exclusion List for " + path);
  topologyCount++;
  return 0;
}

short AppendTorsionTerm(TopologySlot *slot, int16_t off1, uint16_t a1, int16_t off2, uint16_t a2,
                        int16_t off3, uint16_t a3, int16_t off4, uint16_t a4, int16_t code) {
  size_t n = 0;
  if (slot->torsions)
    while (slot->torsions[n].atoms[0] != kEndMark) n++;
  TorsionTerm *grown = static_cast<TorsionTerm *>(realloc(slot->torsions, (n + 2) * sizeof(TorsionTerm)));
  if (!grown) return 1;
  slot->torsions = grown;
  TorsionTerm &t = grown[n];
  memset(&t, 0, sizeof t);
  const uint16_t at[4] = {a1, a2, a3, a4};
  const int16_t off[4] = {off1, off2, off3, off4};
  for (int k = 0; k < 4; k++) t.atoms[k] = at[k], t.offsets[k] = off[k];
  t.code = code;
  if (const TorsionParam *p = FindTorsionParam(code)) {
    t.multiplicity = p->multiplicity;
    t.cosDelta = p->cosDelta;
    t.k = p->k;
  }
  memset(&grown[n + 1], 0, sizeof(TorsionTerm));
  grown[n + 1].atoms[0] = kEndMark;
  return 0;
}

// ---- Hetero topologies --------------------------------------------------------

namespace {

// Path of the ".het" file of a residue name; name becomes the file name.
const char *HetPath(char *name) {
  char safe[16];
  const char *start = name[0] == ' ' ? name + 1 : name;
  char trimmed[8];
  size_t n = strnlen(start, 4);
  memcpy(trimmed, start, n);
  trimmed[n] = 0;
  while (n > 0 && trimmed[n - 1] == ' ') trimmed[--n] = 0;
  PathSafeName(trimmed, n, safe);
  strcat(safe, ".het");
  strcpy(name, safe);
  return MakeDataPath("_stuff_", "topology", name);
}

}  // namespace

short LoadHetTopology(char *name, HetAtomRecord *records, int16_t *count, int capacity) {
  *count = 0;
  const char *path = HetPath(name);
  FILE *f = fopen(path, "rb");
  if (!f) {
    std::string m = std::string("Uknown residue: No topology for residue ") + name;
    ShowMessage(m.c_str(), false);
    return 1;
  }
  char line[kLineSize];
  if (ReadTextLine(f, line) != 0 || line[0] != '#') {
    std::string m = std::string("Wrong File Format for residue ") + name;
    ShowMessage(m.c_str(), false);
    fclose(f);
    return 1;
  }
  size_t len = strlen(line);
  for (int i = 0; i < 4; i++) name[i] = size_t(6 + i) < len ? line[6 + i] : ' ';
  name[4] = 0;
  while (*count < capacity && ReadTextLine(f, line) == 0) {
    HetAtomRecord &rec = records[*count];
    len = strlen(line);
    for (int i = 0; i < 12; i++) rec.text[i] = size_t(i) < len ? line[i] : ' ';
    (*count)++;
  }
  fclose(f);
  return 0;
}

short FindHetAtom(short layer, uint16_t group, uint16_t record, const HetAtomRecord *records,
                  char *gromosName, Point3D *position, uint16_t *bFactor) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  const AtomRecord *recs = L.atomRecords[group];
  const HetAtomRecord &r = records[record];
  for (uint16_t k = 0; k < g->atomCount; k++) {
    if (strncmp(recs[k].atomName, r.text, 4) != 0) continue;
    memcpy(gromosName, r.text + 6, 5);
    *position = GroupAtoms(g)[k];
    *bFactor = uint16_t(recs[k].bFactor);
    return 0;
  }
  return 1;
}

short HetTopologyExists(char *name, bool readName) {
  char copy[16];
  strncpy(copy, name, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  const char *path = HetPath(copy);
  FILE *f = fopen(path, "rb");
  if (!f) return 1;
  if (readName) {
    char line[kLineSize];
    if (ReadTextLine(f, line) == 0) {
      size_t len = strlen(line);
      for (int i = 0; i < 4; i++) name[i] = size_t(6 + i) < len ? line[6 + i] : ' ';
    }
  }
  fclose(f);
  return 0;
}
