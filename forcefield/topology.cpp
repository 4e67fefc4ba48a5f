// Residue topologies (".tpl" in "grmtopol"), their exclusion lists, and the
// hetero topologies (".het" in "topology") of the GROMOS job writer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "forcefield/forcefield.h"
#include "model/textfile.h"
#include "model/textutil.h"
#include "model/notices.h"

// Reads residue topology files into an array of slots that groups refer to by index.
// LoadResidueTopology matches the file's atoms to the structure's, resolves each bonded term to
// atom indices and group offsets through FindTopologyAtom, and copies the parameter constants into
// the term. BuildExclusionList then derives the excluded and 1-4 atoms from the finished bond
// list. The parameter tables must be loaded first, and a slot that fails is emptied again. The
// hetero functions at the end work apart from the slots and fill records supplied by the caller.
TopologySlot *topologySlots = nullptr;
uint16_t topologySlotCapacity = 0;
uint16_t topologyCount = 0;

// Grows the array in whole steps: with a step of 10, index 10 would give 20 slots. The array may
// move, so references to slots must be taken after this call. 1 means the limit is reached or
// memory is short.
short EnsureTopologySlot(int index) {
  if (index < topologySlotCapacity) return 0;
  if (index >= kMaxTopologySlots) return 1;
  int grown = std::min(kMaxTopologySlots, (index / kTopologySlotStep + 1) * kTopologySlotStep);
  TopologySlot *t = static_cast<TopologySlot *>(realloc(topologySlots, size_t(grown) * sizeof(TopologySlot)));
  if (!t) return 1;
  // New slots must start as zero, since null bonds mark a slot as not loaded and
  // ReleaseTopologySlot frees what the pointers hold.
  memset(t + topologySlotCapacity, 0, size_t(grown - topologySlotCapacity) * sizeof(TopologySlot));
  topologySlots = t;
  topologySlotCapacity = uint16_t(grown);
  return 0;
}

namespace {

// Copies a residue name for use in a file name: blanks, '/' and '.' are
// dropped so no name can leave its folder.
void PathSafeName(const char *in, size_t n, char *out) {
  // The output needs room for n characters and the closing zero.
  size_t k = 0;
  for (size_t i = 0; i < n && in[i]; i++) {
    char c = in[i];
    if (c == ' ' || c == '/' || c == '.' || c == '\\') continue;
    out[k++] = c;
  }
  out[k] = 0;
}

// Column c (from 1) of a line, blank beyond its end.
char Column(TextLine line, size_t c) { return c - 1 < line.size ? line.text[c - 1] : ' '; }

// The 5-character atom field starting at column c.
void Field(TextLine line, size_t c, char out[6]) {
  for (size_t i = 0; i < 5; i++) {
    char ch = Column(line, c + i);
    // A zero byte becomes a blank, so the field always holds five characters.
    out[i] = ch ? ch : ' ';
  }
  out[5] = 0;
}

// The number may begin after the column, because strtod skips leading blanks. False means the line
// is too short or holds no number there; callers preset *v for the short line.
bool ParseNumber(TextLine line, size_t column, double *v) {
  if (line.size < column) return false;
  const char *p = line.text + column - 1;
  char *end;
  *v = strtod(p, &end);
  return end != p;
}

bool IsComment(TextLine line) { return line.size > 0 && (line.text[0] == '!' || line.text[0] == '#'); }

std::string LineText(TextLine line) { return std::string(line.text, line.size); }

const char *AtomName(const AtomRecord *atoms, uint16_t k) { return atoms[k].atomName; }

// Structure name s (4 characters) against topology name t (5 characters).
bool NameMatches(const char *s, const char *t) {
  // Structure names may put the hydrogen's number first, where the topology has it in the fifth
  // column: "1HB " matches " HB 1".
  if (s[0] == '1' || s[0] == '2') return s[0] == t[4] && strncmp(s + 1, t + 1, 3) == 0;
  return strncmp(s, t, 4) == 0;
}

// The lines of a topology file, read whole (and kept while the file stays
// the same: a layer's set-up reads each residue's file, for every energy).
struct TopologyReader {
  const TextLines *lines = nullptr;
  size_t next = 0;
  bool Next(TextLine *line) {
    if (next >= LineCount(*lines)) return false;
    *line = LineAt(*lines, next++);
    return true;
  }
  // Non-comment lines up to the next line beginning with '/', which is
  // returned in *stop (empty at the end of the file).
  void Block(std::vector<TextLine> *block, TextLine *stop) {
    TextLine l;
    block->clear();
    *stop = {"", 0};
    while (Next(&l)) {
      if (l.size > 0 && l.text[0] == '/') {
        *stop = l;
        return;
      }
      if (!IsComment(l)) block->push_back(l);
    }
  }
};

// True when the line begins with the text.
bool StartsWith(TextLine line, const char *text) {
  size_t n = strlen(text);
  return line.size >= n && memcmp(line.text, text, n) == 0;
}

}  // namespace

// Leaves the slot's name alone. Calling it on a zeroed or already released slot changes nothing,
// since the pointers are null.
void ReleaseTopologySlot(TopologySlot *slot) {
  free(slot->bonds);
  free(slot->angles);
  free(slot->torsions);
  free(slot->impropers);
  // Needs listCount as it was when the exclusions were allocated, so the counts are cleared last.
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

// Finds the structure index of a topology name. A first character of '-', '+' or '?' means the
// group before, the group after or the disulfide partner. Returns kEndMark for an unknown atom and
// kNoNeighbour when the group is not there; *offset is the distance in groups.
uint16_t FindTopologyAtom(const TopologyAtom *read, int readCount, const char *field, short layer,
                          uint16_t group, int16_t *offset) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  int target;
  switch (field[0]) {
    case '-': target = int(group) - 1; break;
    case '+': target = int(group) + 1; break;
    // Without a partner the target is -1, which ends as kNoNeighbour below.
    case '?': target = g->disulfidePartner >= 0 ? g->disulfidePartner : -1; break;
    default: target = group; break;
  }
  if (field[0] != '-' && field[0] != '+' && field[0] != '?') {
    *offset = 0;
    char f[5];
    // Makes zero bytes in the name blanks, because all five characters are compared.
    for (int i = 0; i < 5; i++) f[i] = (i >= 2 && field[i] == 0) ? ' ' : field[i];
    for (int i = 0; i < readCount; i++)
      if (memcmp(read[i].name, f, 5) == 0) return read[i].index;
    return kEndMark;
  }
  *offset = int16_t(target - int(group));
  if (target < 0 || target >= L.groupCount || !L.groups[target]) return kNoNeighbour;
  const Group *n = L.groups[target];
  // The hydrogens before the first residue are no chain neighbour, so its terms with "-C" are left
  // out.
  if (strcmp(n->name, "HHT") == 0) return kNoNeighbour;
  // Whatever atom was asked for, the end group offers its atom 0. A "+N" term of the last residue
  // therefore becomes a term with OXT, which AdaptCTerminus later looks up.
  if (strcmp(n->name, "OXT") == 0) return 0;
  // A chain neighbour counts only across a peptide link: the residue before
  // a gap or before a hetero group has no "+N".
  if (field[0] != '?' && strcmp(g->name, "HHT") != 0) {
    // The group with the lower index must be linked forward and the other backward, whichever of
    // the two is asking.
    const Group *lo = target < group ? n : g, *hi = target < group ? g : n;
    if (!(lo->flags & kGroupLinkedNext) || !(hi->flags & kGroupLinkedPrev)) return kNoNeighbour;
  }
  // The prefix is replaced by a blank to give the structure's spelling: "+N" looks for " N  ".
  char want[5] = {' ', field[1], field[2], field[3], 0};
  const AtomRecord *recs = L.atomRecords[target];
  uint16_t count = uint16_t(n->atomCount + n->hydrogenSlots);
  for (uint16_t k = 0; k < count; k++)
    if (strncmp(recs[k].atomName, want, 4) == 0) return k;
  return kEndMark;
}

// Writes two runs for each atom, both closed by an end mark: atoms one or two bonds away, then
// those three away. Only partners with a higher index are listed, so a pair occurs on one side. In
// a chain 0-1-2-3, atom 0 gets 1, 2, end, 3, end.
short BuildExclusionList(uint16_t atomCount, int16_t *types, const BondTerm *bonds,
                         int16_t **exclusions) {
  // Neighbours of every atom from the bonds inside the group, in bond-list
  // order: atom a's are neighbours[first[a] .. first[a + 1]).
  auto inside = [&](const BondTerm *b) {
    // Bonds to other groups are skipped here; set-up adds those pairs itself, since they depend on
    // the neighbour.
    return !b->offsetA && !b->offsetB && b->a < atomCount && b->b < atomCount;
  };
  std::vector<uint32_t> first(size_t(atomCount) + 1, 0);
  for (const BondTerm *b = bonds; b && b->a != kEndMark; b++)
    if (inside(b)) first[b->a + 1]++, first[b->b + 1]++;
  // Running sums turn the counts into start positions. For bonds 0-1 and 1-2 the counts 1, 2, 1
  // give 0, 1, 3, 4, so the neighbours of atom 1 are entries 1 and 2.
  for (size_t a = 0; a < atomCount; a++) first[a + 1] += first[a];
  std::vector<uint16_t> neighbours(first[atomCount]);
  // Next free place for each atom; first must stay unchanged, as it still marks the ranges.
  std::vector<uint32_t> filled(first.begin(), first.end() - 1);
  for (const BondTerm *b = bonds; b && b->a != kEndMark; b++)
    if (inside(b)) neighbours[filled[b->a]++] = b->b, neighbours[filled[b->b]++] = b->a;
  auto begin = [&](uint16_t a) { return neighbours.data() + first[a]; };
  auto end = [&](uint16_t a) { return neighbours.data() + first[a + 1]; };
  // The loader stores a negative type for an atom starred in the file.
  auto marked = [&](int a) { return types[a] < 0; };
  auto contains = [](const uint16_t *from, const uint16_t *to, uint16_t x) {
    for (; from != to; from++)
      if (*from == x) return true;
    return false;
  };
  short result = 0;
  // The work lists serve every atom in turn.
  std::vector<uint16_t> n2, e, f;
  for (uint16_t i = 0; i < atomCount; i++) {
    n2.clear();
    e.clear();
    f.clear();
    for (const uint16_t *j = begin(i); j != end(i); j++) {
      if (*j > i) e.push_back(*j);
      for (const uint16_t *k = begin(*j); k != end(*j); k++) {
        // This includes i itself, reached by walking back. The direct neighbours it leads to are
        // filtered out below.
        n2.push_back(*k);
        if (*k > i) e.push_back(*k);
      }
    }
    for (uint16_t k : n2)
      for (const uint16_t *l = begin(k); l != end(k); l++)
        if (*l > i && !contains(begin(i), end(i), *l)) f.push_back(*l);
    // The excluded run: e, then the third neighbours of a marked pair.
    for (uint16_t x : f)
      if (marked(i) && marked(x) && !contains(e.data(), e.data() + e.size(), x)) e.push_back(x);
    // One place for each entry and one for each end mark: 2 excluded and 1 third neighbour take 5.
    size_t size = e.size() + 1 + f.size() + 1;
    free(exclusions[i]);
    exclusions[i] = static_cast<int16_t *>(malloc(size * sizeof(int16_t)));
    if (!exclusions[i]) {
      result = 1;
      continue;
    }
    int16_t *out = exclusions[i];
    for (uint16_t x : e) *out++ = int16_t(x);
    *out++ = int16_t(kEndMark);
    for (uint16_t x : f) *out++ = int16_t(x);
    *out++ = int16_t(kEndMark);
  }
  // The sign was needed until every pair had been tested. It must go now, as set-up treats a type
  // that is not positive as an atom the topology does not name.
  for (uint16_t i = 0; i < atomCount; i++)
    if (types[i] < 0) types[i] = int16_t(-types[i]);
  return result;
}

namespace {

// Resolves the atom fields at the columns of one term line.  0 the term is
// kept, 1 left out (a neighbour that does not exist), 2 an unknown atom.
int ResolveTerm(TextLine line, const size_t *columns, int n, const TopologyAtom *read,
                int readCount, short layer, uint16_t group, uint16_t *atoms, int16_t *offsets,
                char names[4][6]) {
  // A missing neighbour does not end the loop, so an unknown name later in the line is still
  // reported as an error.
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

// Fills the slot from the file for slot->name, which the caller sets beforehand. On failure it
// writes one error line, empties the slot and returns 1. On success it raises topologyCount, so
// the slot passed must be the next free one.
short LoadResidueTopology(short layer, uint16_t group, TopologySlot *slot, AtomRecord *atoms,
                          uint16_t atomCount) {
  char file[16];
  PathSafeName(slot->name, 4, file);
  strcat(file, ".tpl");
  TopologyReader r;
  const std::string path = MakeDataPath("_stuff_", "grmtopol", file);
  auto fail = [&](const std::string &message) {
    WriteErrorLine(message.c_str());
    ReleaseTopologySlot(slot);
    return short(1);
  };
  r.lines = KeptTextLines(path.c_str());
  if (!r.lines) return fail("Unknown Topology: Cannot open file " + path);
  TextLine line;
  // Six heading lines are skipped and the seventh must open the atom block.
  for (int i = 0; i < 6; i++)
    if (!r.Next(&line)) return fail("Bad file format for topology: " + path);
  if (!r.Next(&line) || !StartsWith(line, "//NAME"))
    return fail("Bad file format for topology: " + path);

  ReleaseTopologySlot(slot);
  // Set after the release, which needs the old count, and before the exclusions exist, so that a
  // later failure frees the right number of lists.
  slot->listCount = atomCount;
  // calloc may return null for zero elements, which would look like a lack of memory.
  size_t n = atomCount ? atomCount : 1;
  slot->charges = static_cast<float *>(calloc(n, sizeof(float)));
  if (!slot->charges) return fail("Not enough memory to load Charge List for " + path);
  slot->exclusions = static_cast<int16_t **>(calloc(n, sizeof(int16_t *)));
  if (!slot->exclusions) return fail("Not enough memory to load Non Bonded Exclusion List for " + path);
  slot->types = static_cast<int16_t *>(calloc(n, sizeof(int16_t)));
  if (!slot->types) return fail("Not enough memory to load Atoms definitions" + path);

  // Atom block.
  std::vector<TextLine> lines;
  TextLine stop;
  r.Block(&lines, &stop);
  std::vector<TopologyAtom> read;
  read.reserve(lines.size());
  for (TextLine l : lines) {
    TopologyAtom a;
    memset(&a, 0, sizeof a);
    for (int i = 0; i < 5; i++) a.name[i] = Column(l, size_t(1 + i));
    for (int i = 0; i < 4; i++) a.typeName[i] = Column(l, size_t(10 + i));
    double q = 0;
    // The default charge, used as it is by model 0 and as the fallback when another model's column
    // has none.
    ParseNumber(l, 20, &q);
    if (chargeModel == 1 || chargeModel == 2) {
      size_t col = chargeModel == 1 ? 37 : 47;
      double m;
      // Values outside -3 to 3 are not taken as charges; the default stays and a note is written.
      if (l.size > col - 1 && ParseNumber(l, col, &m) && m > -3 && m < 3) {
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
    // One file atom missing from the structure rejects the whole topology. The reverse is allowed:
    // a structure atom the file does not name keeps type 0 and is reported by set-up.
    if (found < 0)
      return fail("Atom Name '" + std::string(a.name, 4) + "' found in " + path +
                  " not present in your PDB file");
    a.index = uint16_t(found);
    slot->charges[found] = a.charge;
    // A star in column 29 is carried as a minus sign on the type until BuildExclusionList has used
    // it.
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
    if (!StartsWith(stop, spec.header)) return fail("Bad file format for topology: " + path + spec.missing);
    TextLine title;
    // The line after the header is a title and holds no term.
    r.Next(&title);
    r.Block(&lines, &stop);
    // One more than the lines, so the end mark fits even when every term is kept.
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
    for (TextLine l : lines) {
      uint16_t at[4] = {0, 0, 0, 0};
      int16_t off[4] = {0, 0, 0, 0};
      char names[4][6];
      int res = ResolveTerm(l, spec.columns, spec.atoms, read.data(), int(read.size()), layer, group,
                            at, off, names);
      if (res == 2) return fail("Unknown atom name in file " + path + " in line " + LineText(l));
      // The term reaches over a chain end or gap and does not exist for this residue, so it is
      // dropped without an error.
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
        // The constants are copied, so the term stays usable after the parameter tables are freed.
        slot->bonds[used++] = {at[0], at[1], off[0], off[1], code, p->kb, p->b0};
      } else if (b == 1) {
        const AngleParam *p = known ? FindAngleParam(code) : nullptr;
        if (!p)
          return fail("Missing Angle Parameter for " + TermName(names[0], 4) + " - " +
                      TermName(names[1], 4) + " - " + TermName(names[2], 4) + " in file 'angles.prm'");
        // The file names the atoms end, centre, end while the term starts with the centre, hence
        // at[1] first. N, CA, C gives centre CA with ends N and C in that order, which FindAngle
        // relies on.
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
    // The mark goes after the last kept term, not the last line. If all were left out, it is the
    // first entry.
    switch (b) {
      case 0: slot->bonds[used].a = kEndMark; break;
      case 1: slot->angles[used].centre = kEndMark; break;
      case 2: slot->impropers[used].atoms[0] = kEndMark; break;
      default: slot->torsions[used].atoms[0] = kEndMark; break;
    }
  }
  // Needs the bond list closed by its end mark.
  if (BuildExclusionList(atomCount, slot->types, slot->bonds, slot->exclusions))
    return fail("Not enough memory to store nonBonded Exclusion List for " + path);
  // Counted only now, so that the name search in set-up never finds a slot that failed to load.
  topologyCount++;
  return 0;
}

// Adds a torsion before the end mark, the offsets being relative group numbers. The list may move,
// so earlier pointers into it are lost. When memory runs out it returns 1 and the old list stays.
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
  // The constants come from the loaded torsion table; a code not found there leaves them at zero.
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
  // Removes one leading blank and the trailing ones: " ZN " becomes "ZN.het". The result
  // overwrites name, which must have room for 9 characters.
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

// Reads the records of a hetero residue. On success name holds the four characters from column 7
// of the first line. On failure a message is shown, 1 is returned and name is left as the file
// name.
short LoadHetTopology(char *name, HetAtomRecord *records, int16_t *count, int capacity) {
  *count = 0;
  const TextLines *lines = KeptTextLines(HetPath(name));
  if (!lines) {
    std::string m = std::string("Uknown residue: No topology for residue ") + name;
    ShowMessage(m.c_str(), false);
    return 1;
  }
  // The empty file is tested first, since the first line is read next.
  if (LineCount(*lines) == 0 || LineAt(*lines, 0).text[0] != '#') {
    std::string m = std::string("Wrong File Format for residue ") + name;
    ShowMessage(m.c_str(), false);
    return 1;
  }
  TextLine line = LineAt(*lines, 0);
  for (int i = 0; i < 4; i++) name[i] = size_t(6 + i) < line.size ? line.text[6 + i] : ' ';
  name[4] = 0;
  // Every line after the first becomes a record, and lines beyond the capacity are not read.
  for (size_t k = 1; *count < capacity && k < LineCount(*lines); k++) {
    line = LineAt(*lines, k);
    HetAtomRecord &rec = records[*count];
    // Short lines are filled with blanks, so FindHetAtom can compare fixed columns.
    for (int i = 0; i < 12; i++) rec.text[i] = size_t(i) < line.size ? line.text[i] : ' ';
    (*count)++;
  }
  return 0;
}

short FindHetAtom(short layer, uint16_t group, uint16_t record, const HetAtomRecord *records,
                  char *gromosName, Point3D *position, uint16_t *bFactor) {
  const Layer &L = layerTable[layer];
  const Group *g = L.groups[group];
  const AtomRecord *recs = L.atomRecords[group];
  const HetAtomRecord &r = records[record];
  // Looks through the heavy atoms only. When none has the record's name, 1 is returned and the
  // outputs keep their values.
  for (uint16_t k = 0; k < g->atomCount; k++) {
    if (strncmp(recs[k].atomName, r.text, 4) != 0) continue;
    // Copies exactly five characters without a closing zero, which is left to the caller.
    memcpy(gromosName, r.text + 6, 5);
    *position = GroupAtoms(g)[k];
    *bFactor = uint16_t(recs[k].bFactor);
    return 0;
  }
  return 1;
}

// Returns 0 when the file exists and 1 when it does not, so the result must not be read as true or
// false. With readName, four characters are written to name and no closing zero.
short HetTopologyExists(char *name, bool readName) {
  char copy[16];
  strncpy(copy, name, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  // Works on a copy, because HetPath overwrites its argument with the file name.
  const TextLines *lines = KeptTextLines(HetPath(copy));
  if (!lines) return 1;
  if (readName && LineCount(*lines) > 0) {
    TextLine line = LineAt(*lines, 0);
    for (int i = 0; i < 4; i++) name[i] = size_t(6 + i) < line.size ? line.text[6 + i] : ' ';
  }
  return 0;
}
