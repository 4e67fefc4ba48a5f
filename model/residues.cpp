// Residue assembly: template residues, hetero groups, fractional groups,
// modified residues linked into their chain.
#include "model/residues.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#include "Quickdraw.h"
#include "model/labelcolour.h"
#include "model/textutil.h"
#include "model/geometry.h"
#include "model/settings.h"
#include "model/bonds.h"
#include "model/celllist.h"
#include "model/progressgate.h"
#include "model/hbonds.h"
#include "model/notices.h"

// Second result of PlaceTemplateAtom beside its return value, read by PlaceAndNote straight after
// the call. It is also -1 when a slot matched by name but held the placeholder coordinate, a case
// in which the return value is still 0.
static int lastPlacedSlot = -1;  // slot PlaceTemplateAtom took, -1 none

// Linear search on the first three characters. The index found is the t that BuildAminoAcid takes;
// a -1 passed on to it makes it return 99.
int TemplateIndex(const char *name) {
  for (int i = 0; i < 20; i++)
    if (residueTable[i].name[0] == name[0] && strncmp(residueTable[i].name, name, 3) == 0) return i;
  return -1;
}

// The one-letter element of a template atom type's first character, looked
// up once per character rather than for every atom placed.
static uint16_t TypeElement(char c) {
  static int32_t known[256];
  static bool filled = false;
  if (!filled) {
    for (int i = 0; i < 256; i++) known[i] = -1;
    filled = true;
  }
  // The cast keeps a character above 127 from indexing before the table where char is signed. The
  // reference lets the lookup below fill the entry in place.
  int32_t &e = known[(unsigned char)c];
  if (e < 0) e = ElementIndex(c, ' ');
  return uint16_t(e);
}

// Expects names aligned to their columns, as in " H  " or " 1HB". A left-justified "OH  " would
// count as hydrogen through its second character, so BuildAminoAcid shifts such names before any
// hydrogen test.
bool IsHydrogenName(const char *name) {
  if (name[1] == 'H') return true;
  if (name[1] >= '1' && name[1] <= '9' && name[2] == 'H') return true;
  // Four-character names start in column 13 ("HD21", "HH11").
  if (name[0] == 'H') return true;
  return false;
}

// Before atom count is added to a hetero block: grows it by a step when due.
// 0 done; -537 no memory (both blocks are then freed).
static short GrowGroup(Group **g, AtomRecord **rec, int count) {
  // On failure both blocks are freed but the caller's pointers are not cleared, so the caller has
  // to return at once without touching either of them.
  if (!GrowGroupAtoms(g, rec, (uint32_t)count)) return 0;
  free(*g);
  free(*rec);
  return -537;
}

// Fills the header but not atomCount, scratch or the atoms, which each builder sets itself. The
// bond pointer is overwritten, not freed, so this is for a group that owns no bond list yet.
void InitGroupHeader(Group *g, const char *name, const char *number, char chain, uint32_t flags, uint8_t code) {
  g->bonds = nullptr;
  g->bondCount = 0;
  // As snprintf with "%.3s" and "%s" would, without its cost on every group.
  size_t n = strnlen(name, 3);
  memcpy(g->name, name, n);
  g->name[n] = 0;
  // A number longer than the field is cut so that the terminator still fits.
  n = strnlen(number, sizeof g->number - 1);
  memcpy(g->number, number, n);
  g->number[n] = 0;
  g->chain = chain;
  g->flags = flags;
  g->code = code;
  g->colourSideChain = g->colourBackbone = g->colourRibbon = g->colourSurface = reader.byElementColour;
  g->colourLabel = labelColourIndex;
  g->topologySlot = kNoSlot;
  g->chainLink = 0xFFFF;
  g->hydrogenSlots = 0;
  g->alignColumn = -1;
  g->disulfidePartner = -1;
  g->surfaceVertexList = nullptr;
}

// Fills one atom from the first non-hydrogen slot whose name matches in its first length
// characters; later duplicates are ignored. Returns 1 only when no slot has the name. A slot with
// the placeholder coordinate returns 0 although the point is set missing, so callers that add up
// the results do not count it.
short PlaceTemplateAtom(Point3D *slot, AtomRecord *record, const char *name, const char *type, int length) {
  memcpy(record->atomName, name, 4);
  record->atomName[4] = 0;
  // Template names may carry a lower-case letter (BuildAminoAcid tests for one), while the match
  // below is exact, so the letters after the first character are raised here.
  for (int i = 1; i < 4; i++) {
    char c = record->atomName[i];
    if (c >= 'a' && c <= 'z') record->atomName[i] = char(c - 'a' + 'A');
  }
  record->hbondClass = 0;
  SetDonorAcceptorFlags(&record->hbondClass, type[0], type[1]);
  record->element = TypeElement(type[0]);
  char wanted[5];
  memcpy(wanted, record->atomName, 5);
  lastPlacedSlot = -1;
  // Slot names are four characters read from the line, never a NUL among
  // them, so comparing the first length bytes as one word compares as
  // strncmp would.
  uint32_t want, mask = length >= 4 ? 0xffffffffu : (1u << (8 * length)) - 1;
  // For length 3 the mask is (1 << 24) - 1 = 0x00ffffff, which drops the fourth character from the
  // comparison. Length 4 has its own value because shifting a 32-bit word by 32 is undefined.
  memcpy(&want, wanted, 4);
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first characters are the low bytes");
  for (int i = 0; i < reader.slotCount; i++) {
    const ResidueSlot &s = reader.slots[i];
    uint32_t name;
    memcpy(&name, s.name, 4);
    if (s.hydrogen || ((name ^ want) & mask) != 0) continue;
    // Only x is tested; 9999.98 lies just below the 9999.99 that stands for a missing coordinate.
    // lastPlacedSlot stays -1 in that case, so neither the serial nor the extremes are noted.
    if (s.position.x <= 9999.98) {
      *slot = s.position;
      lastPlacedSlot = i;
    } else {
      *slot = MissingPoint();
      printf("Atom: %s for residue %s %s of chain '%c' was treated as missing (coord = 9999.99)\n", wanted,
             reader.atom.residue, reader.atom.number, reader.atom.chain);
    }
    // Taken from the slot even when its position was the placeholder.
    record->bFactor = s.bFactor;
    record->occupancy = s.occupancy;
    memcpy(record->elementField, s.columns, 2);
    memcpy(record->chargeField, s.columns + 2, 2);
    return 0;
  }
  *slot = MissingPoint();
  // An absent atom still gets a complete record, with the same 9999 and 100 that BuildAminoAcid
  // gives the template hydrogens it has no position for.
  record->bFactor = 9999;
  record->occupancy = 100;
  memset(record->elementField, 0, 2);
  memset(record->chargeField, 0, 2);
  printf("Missing Atom: %s for residue %s %s of chain '%c'\n", wanted, reader.atom.residue, reader.atom.number,
         reader.atom.chain);
  return 1;
}

// Places atom i of group index from the slots and remembers its serial.
static short PlaceAndNote(uint16_t index, Group *g, AtomRecord *records, int i, const char *name, const char *type,
                          int length) {
  short r = PlaceTemplateAtom(&GroupAtoms(g)[i], &records[i], name, type, length);
  // The serial is tied to this group before the group is stored in the layer, which is why a
  // builder that gives up afterwards must call ForgetSlotSerials.
  if (lastPlacedSlot >= 0) {
    RememberSerial(reader.slots[lastPlacedSlot].serial, index, (uint16_t)i);
    NoteExtremes(GroupAtoms(g)[i]);
  }
  return r;
}

// A residue the builder drops leaves no serial behind: its group index goes
// to the next group, which CONECT records must not reach through them.
static void ForgetSlotSerials(uint16_t index) {
  for (int i = 0; i < reader.slotCount; i++) ForgetSerial(reader.slots[i].serial, index);
}

// Compares names only: a slot with the placeholder coordinate counts as present.
static bool SlotPresent(const char *name, int length) {
  for (int i = 0; i < reader.slotCount; i++)
    if (!reader.slots[i].hydrogen && strncmp(reader.slots[i].name, name, length) == 0) return true;
  return false;
}

// The flag or the name is enough here, whereas PlaceTemplateAtom and SlotPresent go by the flag
// alone.
static bool SlotIsHydrogen(const ResidueSlot &s) { return s.hydrogen || IsHydrogenName(s.name); }

// Atoms 0 to 3 are N, CA, C and O. Only N or O can be rebuilt, and only when the other three are
// there; a missing CA or C is left missing.
void RebuildBackboneAtom(Group *g) {
  Point3D *p = GroupAtoms(g);
  if (p[0].x == kMissingCoordinate) {
    if (!IsMissing(p[1]) && !IsMissing(p[2]) && !IsMissing(p[3])) p[0] = PlaceAtom(p[1], p[2], p[3], 1.449, 110.1, 130);
  } else if (p[3].x == kMissingCoordinate) {
    if (!IsMissing(p[2]) && !IsMissing(p[1]) && !IsMissing(p[0])) p[3] = PlaceAtom(p[2], p[1], p[0], 1.229, 120.4, 130);
  }
}

// Moves the file hydrogens of the slots into the layer's hydrogen table.
static void TakeSlotHydrogens(uint16_t index) {
  for (int i = 0; i < reader.slotCount; i++) {
    const ResidueSlot &s = reader.slots[i];
    if (!SlotIsHydrogen(s)) continue;
    // A nonzero result ends the loop, so the remaining hydrogens are not taken and their serials
    // are not remembered.
    if (AddFileHydrogen(index, s.name, s.position, s.occupancy, s.bFactor, s.columns, s.hhtMark)) return;
    // These hydrogens live in the layer's table and not among the group's atoms, so 0xffff stands
    // where the atom number would be.
    RememberSerial(s.serial, index, 0xffff);
  }
}

// A slot named " OXT" ends a chain: its atom becomes an "OXT" group after the residue.
static short AddReadOXTGroup(uint16_t residueIndex) {
  // The loop does not stop at a match, so the last of several OXT slots is used. Having none is
  // the ordinary case and returns 0.
  int slot = -1;
  for (int i = 0; i < reader.slotCount; i++)
    if (strncmp(reader.slots[i].name, " OXT", 4) == 0) slot = i;
  if (slot < 0) return 0;
  Layer *l = &layerTable[reader.layer];
  if (GrowGroupArrays(reader.layer)) return -537;
  Group *r = l->groups[residueIndex];
  // The new group takes the next free index, so the residue must already be stored and counted.
  // One call of BuildAminoAcid can therefore add two groups to the layer.
  uint16_t index = l->groupCount;
  Group *g;
  AtomRecord *rec;
  // One atom and one spare place.
  if (NewGroup(2, &g, &rec)) return -537;
  InitGroupHeader(g, "OXT", r->number, r->chain, (r->flags & 0x8A01D) | 0x200040, 'X');
  g->colourBackbone = g->colourSideChain = r->colourBackbone;
  g->alignColumn = r->alignColumn >= 0 ? r->alignColumn + 1 : -1;
  // The mask 0x8A01D lets bit 0x2000 through, which BuildAminoAcid sets on a residue whose side
  // chain is to be rebuilt. The OXT group has no side chain, so the bit is taken off again.
  g->flags &= ~0x2000u;
  r->flags |= 0x800000;
  g->atomCount = 1;
  GroupAtoms(g)[0] = reader.slots[slot].position;
  NoteExtremes(GroupAtoms(g)[0]);
  memcpy(rec[0].atomName, " OXT", 5);
  rec[0].element = 8;
  SetDonorAcceptorFlags(&rec[0].hbondClass, 'O', '2');
  rec[0].bFactor = reader.slots[slot].bFactor;
  rec[0].occupancy = reader.slots[slot].occupancy;
  memcpy(rec[0].elementField, reader.slots[slot].columns, 2);
  memcpy(rec[0].chargeField, reader.slots[slot].columns + 2, 2);
  l->groups[index] = g;
  l->atomRecords[index] = rec;
  l->groupCount++;
  RememberSerial(reader.slots[slot].serial, index, 0);
  // Atom 2 of the residue is its C. The group already belongs to the layer at this point, so it is
  // not freed on failure.
  if (AppendBond(g, 0, 2, residueIndex)) return -537;
  TrimBondList(g);
  return 0;
}

// Builds template t from the slots: backbone at 0 to 3, then the side chain, then places for the
// template's hydrogens. Returns 99 for a bad index and -537 for no memory. 0 is also returned for
// a residue that was dropped, so only the layer's groupCount tells whether one was stored.
short BuildAminoAcid(uint16_t index, int t) {
  if (t < 0 || t >= 20) return 99;
  Layer *l = &layerTable[reader.layer];
  const ResidueInfo &ri = residueTable[t];
  if (reader.leftJustified) {
    for (int i = 0; i < reader.slotCount; i++) {
      char *n = reader.slots[i].name;
      // "CG1 " becomes " CG1": the last character falls off and the terminator stays in place. The
      // ranges overlap, hence memmove. This changes the slots themselves, so it may run only once
      // on each set.
      memmove(n + 1, n, 3);
      n[0] = ' ';
    }
  }
  int s = ri.sideChainCount, h = ri.hydrogenCount, n = 4 + s + h;
  Group *g;
  AtomRecord *rec;
  if (NewGroup(n, &g, &rec)) return -537;
  InitGroupHeader(g, reader.atom.residue, reader.atom.number, reader.atom.chain, reader.aminoFlags, (uint8_t)ri.code);
  g->scratch = (int32_t)reader.atom.serial;
  static const char *const kBackbone[4] = {" N  ", " CA ", " C  ", " O  "};
  static const char *const kLeftBackbone[4] = {"N   ", "CA  ", "C   ", "O   "};
  // Glycine's CA has no side chain and gets a type of its own. Only the two type characters reach
  // the donor and acceptor flags, and the first alone decides the element.
  const char *types[4] = {"N ", ri.code == 'G' ? "C2" : "CH", "C ", "O "};
  int missing = 0;
  for (int i = 0; i < 4; i++) missing += PlaceAndNote(index, g, rec, i, kBackbone[i], types[i], 3);
  // Tried only while names are not yet read as left-justified, so the call below nests one deep at
  // most. That second call shifts these same slots before matching them again.
  if (missing == 4 && !reader.leftJustified) {
    bool all = true;
    for (int i = 0; i < 4; i++) all = all && SlotPresent(kLeftBackbone[i], 4);
    if (all) {
      // The file writes its names left-justified: read it so from here on.
      reader.leftJustified = true;
      ForgetSlotSerials(index);
      free(g);
      free(rec);
      return BuildAminoAcid(index, t);
    }
  }
  bool collapsed = false;
  Point3D *p = GroupAtoms(g);
  // With two or more backbone atoms absent the residue is dropped, unless layer flag 0x200 asks to
  // keep it. It then shrinks to a point: if CA alone was found, N, C and O all take its position.
  // When none has a position they stay missing.
  if (missing >= 2) {
    if (!(l->flags & 0x200)) {
      ForgetSlotSerials(index);
      free(g);
      free(rec);
      return 0;
    }
    int first = -1;
    for (int i = 0; i < 4 && first < 0; i++)
      if (!IsMissing(p[i])) first = i;
    if (first >= 0)
      for (int i = 0; i < 4; i++) p[i] = p[first];
    collapsed = true;
  } else if (missing == 1) {
    RebuildBackboneAtom(g);
  }
  // Done only after the last point where the residue can be dropped, so a dropped one leaves no
  // hydrogens in the layer's table.
  TakeSlotHydrogens(index);
  l->groups[index] = g;
  l->atomRecords[index] = rec;
  l->groupCount++;
  if (ri.polar) g->flags |= 0x40;
  // The hydrogen places lie past this count, so loops over atomCount do not see them. With s = 3
  // and h = 5 the block has 12 places, atomCount is 7 and the hydrogens sit at 7 to 11.
  g->atomCount = (uint16_t)(4 + s);
  bool sideMissing = false;
  for (int i = 0; i < s; i++) {
    const char *a = ri.atoms[i];
    // A template name ending in a blank, like " CB ", is matched on three characters, so the file
    // may have anything in the fourth; " CG1" needs all four. A lower-case second character also
    // asks for the three-character match.
    int length = (a[3] == ' ' || islower((unsigned char)a[1])) ? 3 : 4;
    if (PlaceAndNote(index, g, rec, 4 + i, a, a + 4, length)) sideMissing = true;
  }
  if (sideMissing) {
    // The backbone already lies in one point, so the whole side chain joins it there, including
    // atoms that were found.
    if (collapsed) {
      for (int i = 0; i < s; i++) p[4 + i] = p[0];
    } else {
      RGBColor pinkColour = {65535, 28180, 65535};
      int32_t pink = (int32_t)Color2Index(&pinkColour);
      g->colourSideChain = g->colourBackbone = pink;
      if (rebuildSideChains) {
        // The residue is only marked here; nothing is rebuilt in this call. rebuildPending records
        // that at least one residue carries the mark.
        g->flags |= 0x2000;
        reader.rebuildPending = true;
      }
    }
  }
  g->hydrogenSlots = (uint16_t)h;
  for (int i = 0; i < h; i++) {
    AtomRecord &r = rec[4 + s + i];
    memcpy(r.atomName, ri.atoms[s + i], 4);
    r.atomName[4] = 0;
    r.element = 1;
    r.hbondClass = 0;
    r.bFactor = 9999;
    r.occupancy = 100;
    p[4 + s + i] = MissingPoint();
  }
  // Has to come after the residue is stored, since the OXT group reads its header and bonds to it
  // by index.
  return AddReadOXTGroup(index);
}

// Works on the order of kSugar: 0 is P, 1 and 2 its free oxygens, 3 to 5 are O5*, C5* and C4*. It
// does nothing unless P is missing and those last three are present.
void RebuildPhosphate(Group *g) {
  Point3D *p = GroupAtoms(g);
  if (!IsMissing(p[0]) || IsMissing(p[3]) || IsMissing(p[4]) || IsMissing(p[5])) return;
  p[0] = PlaceAtom(p[3], p[4], p[5], 1.61, 120.5, 162.5);
  // Both oxygens are placed from the new P, so P must come first. Any positions the file gave for
  // them are replaced.
  p[1] = PlaceAtom(p[0], p[3], p[4], 1.48, 108.2, 42.0);
  p[2] = PlaceAtom(p[0], p[3], p[4], 1.48, 108.2, 173.335);
}

struct BaseAtom {
  const char *name;
  const char *type;
};

// The order is the atom numbering of every nucleotide: RebuildPhosphate relies on entries 0 to 5,
// and BuildBase starts right after these 11.
static const BaseAtom kSugar[11] = {{" P  ", "P "}, {" O1P", "O2"}, {" O2P", "O2"}, {" O5*", "OS"},
                                    {" C5*", "C2"}, {" C4*", "CH"}, {" O4*", "OS"}, {" C3*", "CH"},
                                    {" O3*", "OS"}, {" C2*", "C2"}, {" C1*", "CH"}};
// O2* must stay last in each table that has it, because BuildBase drops it by lowering the atom
// count by one.
static const BaseAtom kAdenine[] = {{" N9 ", "N*"}, {" C8 ", "CE"}, {" N7 ", "NB"}, {" C5 ", "CB"},
                                    {" C6 ", "CA"}, {" N6 ", "N2"}, {" N1 ", "NC"}, {" C2 ", "CI"},
                                    {" N3 ", "NC"}, {" C4 ", "CB"}, {" O2*", "OH"}};
static const BaseAtom kGuanine[] = {{" N9 ", "N*"}, {" C8 ", "CE"}, {" N7 ", "NB"}, {" C5 ", "CB"},
                                    {" C6 ", "CA"}, {" O6 ", "O "}, {" N1 ", "NA"}, {" C2 ", "CA"},
                                    {" N2 ", "N2"}, {" N3 ", "NC"}, {" C4 ", "CB"}, {" O2*", "OH"}};
static const BaseAtom kThymine[] = {{" N1 ", "N*"}, {" C2 ", "C "}, {" O2 ", "O "}, {" N3 ", "NA"}, {" C4 ", "C "},
                                    {" O4 ", "O "}, {" C5 ", "CM"}, {" C5M", "C3"}, {" C6 ", "CJ"}};
static const BaseAtom kCytosine[] = {{" N1 ", "N*"}, {" C2 ", "C "}, {" O2 ", "O "}, {" N3 ", "NC"}, {" N4 ", "N2"},
                                     {" C4 ", "CA"}, {" C5 ", "CJ"}, {" C6 ", "CJ"}, {" O2*", "OH"}};
static const BaseAtom kUracil[] = {{" N1 ", "N*"}, {" C2 ", "C "}, {" O2 ", "O "}, {" N3 ", "NA"}, {" C4 ", "C "},
                                   {" O4 ", "O "}, {" C5 ", "CM"}, {" C6 ", "CJ"}, {" O2*", "OH"}};

// Places one base from atom 11 on; the 2'-hydroxyl, when the base has one, is
// last and left out of the count when the file lacks it.  Returns the missing count.
static int BuildBase(uint16_t index, Group *g, AtomRecord *rec, const BaseAtom *atoms, int n, bool hydroxyl) {
  int missing = 0;
  for (int i = 0; i < n; i++) missing += PlaceAndNote(index, g, rec, 11 + i, atoms[i].name, atoms[i].type, 4);
  g->atomCount = (uint16_t)(11 + n);
  // Adenine without its O2* ends with 21 atoms in place of 22. Other missing base atoms stay in
  // the count at the missing position.
  if (hydroxyl && IsMissing(GroupAtoms(g)[11 + n - 1])) g->atomCount--;
  return missing;
}

// The number passed must equal the length of the table, and 11 plus that number must fit the block
// BuildNucleotide allocates.
int BuildAdenine(uint16_t i, Group *g, AtomRecord *r) { return BuildBase(i, g, r, kAdenine, 11, true); }
int BuildGuanine(uint16_t i, Group *g, AtomRecord *r) { return BuildBase(i, g, r, kGuanine, 12, true); }
int BuildThymine(uint16_t i, Group *g, AtomRecord *r) { return BuildBase(i, g, r, kThymine, 9, false); }
int BuildCytosine(uint16_t i, Group *g, AtomRecord *r) { return BuildBase(i, g, r, kCytosine, 9, true); }
int BuildUracil(uint16_t i, Group *g, AtomRecord *r) { return BuildBase(i, g, r, kUracil, 9, true); }

// Current nucleic-acid naming (O5', OP1, C7 of thymine) to the names the
// templates use.
static void NormaliseNucleotideNames(char base) {
  for (int i = 0; i < reader.slotCount; i++) {
    char *n = reader.slots[i].name;
    // Hydrogens keep the names the file gave them, since no template atom is matched against them.
    if (SlotIsHydrogen(reader.slots[i])) continue;
    for (int k = 0; k < 4; k++)
      if (n[k] == '\'') n[k] = '*';
    if (strcmp(n, " OP1") == 0) memcpy(n, " O1P", 4);
    if (strcmp(n, " OP2") == 0) memcpy(n, " O2P", 4);
    if (base == 'T' && strcmp(n, " C7 ") == 0) memcpy(n, " C5M", 4);
  }
}

// Builds sugar and phosphate first and decides on them alone whether the nucleotide is kept. As
// with amino acids, 0 is returned for a dropped one too. A base letter other than A, G, T or C is
// built as uracil.
short BuildNucleotide(uint16_t index, char base) {
  Layer *l = &layerTable[reader.layer];
  int size = base == 'A' ? 22 : base == 'G' ? 23 : base == 'T' ? 21 : 20;
  NormaliseNucleotideNames(base);
  Group *g;
  AtomRecord *rec;
  if (NewGroup(size, &g, &rec)) return -537;
  // 'G' becomes 'g', which keeps guanine apart from glycine, whose code is the capital letter.
  uint8_t code = (uint8_t)(base - 'A' + 'a');
  InitGroupHeader(g, reader.atom.residue, reader.atom.number, reader.atom.chain, 0x43, code);
  g->scratch = (int32_t)reader.atom.serial;
  // Marks each place as missing beforehand, so that one no template atom fills does not pass for a
  // real position; thymine's block has one place more than its 20 atoms.
  for (int i = 0; i < size; i++) GroupAtoms(g)[i] = MissingPoint();
  int missing = 0;
  for (int i = 0; i < 11; i++)
    missing += PlaceAndNote(index, g, rec, i, kSugar[i].name, kSugar[i].type, i == 0 ? 3 : 4);
  // Five or more of the 11 sugar and phosphate atoms absent drops the nucleotide, before any
  // hydrogen is taken or group stored.
  if (missing >= 5) {
    ForgetSlotSerials(index);
    free(g);
    free(rec);
    return 0;
  }
  if (missing > 0) RebuildPhosphate(g);
  TakeSlotHydrogens(index);
  l->groups[index] = g;
  l->atomRecords[index] = rec;
  l->groupCount++;
  // The missing counts returned are not used: a nucleotide with a good sugar stays even when its
  // whole base is absent.
  switch (base) {
    case 'A': BuildAdenine(index, g, rec); break;
    case 'G': BuildGuanine(index, g, rec); break;
    case 'T': BuildThymine(index, g, rec); break;
    case 'C': BuildCytosine(index, g, rec); break;
    default: BuildUracil(index, g, rec); break;
  }
  return 0;
}

static const char *const kTwoLetterElements[] = {"CA", "FE", "SE", "MG", "CL", "MN", "ZN", "CU"};

// Guesses the element from the name's columns. "CA  " starts in the first column and gives
// calcium, " CA " falls through to carbon, and "CH3 " takes its first letter because the H behind
// it belongs to a group name.
static void HeteroElement(const char *name, AtomRecord *r) {
  r->hbondClass = 0;
  for (const char *e : kTwoLetterElements) {
    if (name[0] == e[0] && name[1] == e[1]) {
      r->element = ElementIndex(name[0], name[1]);
      SetDonorAcceptorFlags(&r->hbondClass, name[0], name[1]);
      return;
    }
  }
  if (name[1] == 'H' && isupper((unsigned char)name[0])) {
    r->element = ElementIndex(name[0], ' ');
    SetDonorAcceptorFlags(&r->hbondClass, name[0], '_');
  } else {
    r->element = ElementIndex(name[1], ' ');
    SetDonorAcceptorFlags(&r->hbondClass, name[1], '_');
  }
}

static short AddToHeteroList(uint16_t index) {
  if (reader.heteroCount >= reader.heteroCapacity) {
    long cap = reader.heteroCapacity + 200;
    // The result goes to a separate pointer so that the old list is still held by the reader when
    // realloc fails.
    int32_t *list = (int32_t *)realloc(reader.heteroList, cap * sizeof(int32_t));
    if (!list) return -537;
    reader.heteroList = list;
    reader.heteroCapacity = cap;
  }
  reader.heteroList[reader.heteroCount++] = index;
  return 0;
}

// Cuts a group block and its records to count atoms plus one spare.
static void CutGroup(Group **g, AtomRecord **rec, int count) {
  (*g)->atomCount = (uint16_t)count;
  TrimGroupAtoms(g, rec);
  // The cleared record is the spare that OrderHeteroBackbone may later turn into an amide
  // hydrogen.
  memset(&(*rec)[count], 0, sizeof(AtomRecord));
}

// A small hetero group (a water, an ion) is built in the reader's first
// block of kAtomStep atoms, kept from group to group, and copied out at its
// size: no first block cleared and cut again for every water.  The group
// made is the one CutGroup would leave: the atoms, one spare atom of zero
// coordinates and a cleared record.  0 done; -537 no memory.
static short TakeSmallGroup(Group *built, AtomRecord *builtRecords, int count, Group **g, AtomRecord **rec) {
  size_t atoms = size_t(count) + 1;
  Group *copy = static_cast<Group *>(malloc(sizeof(Group) + atoms * sizeof(Point3D)));
  AtomRecord *records = static_cast<AtomRecord *>(malloc(atoms * sizeof(AtomRecord)));
  if (!copy || !records) {
    free(copy);
    free(records);
    return -537;
  }
  // The points follow the header in one block, so a single copy takes both. The header goes over
  // as it is, so atomCount must be set beforehand, and the bond pointer must still be null or two
  // groups would share one list.
  memcpy(copy, built, sizeof(Group) + size_t(count) * sizeof(Point3D));
  GroupAtoms(copy)[count] = Point3D{0, 0, 0};
  memcpy(records, builtRecords, size_t(count) * sizeof(AtomRecord));
  memset(&records[count], 0, sizeof(AtomRecord));
  *g = copy;
  *rec = records;
  return 0;
}

// Starts from the line already parsed in reader.atom and reads on until a line belongs to another
// residue. Returns the atom count, held to 32767 to fit a short, or -537.
short BuildHeteroGroup(uint16_t index) {
  Layer *l = &layerTable[reader.layer];
  AtomLine first = reader.atom;
  Group *g;
  AtomRecord *rec;
  if (reader.spareGroup) {
    g = reader.spareGroup;
    rec = reader.spareRecords;
    // The reader lets go of the block while it is in use: growing may move it and a failure frees
    // it, and either would leave the reader with a dead pointer.
    reader.spareGroup = nullptr;
    reader.spareRecords = nullptr;
    memset(g, 0, sizeof(Group));
  } else if (NewGroup(kAtomStep, &g, &rec)) {
    return -537;
  }
  bool solvent = strncmp(first.residue, "SOL", 3) == 0 || strncmp(first.residue, "HOH", 3) == 0 ||
                 strncmp(first.residue, "WAT", 3) == 0;
  // For water, bit 0x1 follows loadShowSolvent: 0x43 with it, 0x42 without. Other groups have it
  // set from the start.
  uint32_t flags = solvent ? (0x40000u | (loadShowSolvent ? 0x43u : 0x42u)) : 0x43u;
  InitGroupHeader(g, first.residue, first.number, first.chain, flags, kHeteroCode);
  g->scratch = (int32_t)first.serial;
  int count = 0;
  AtomLine a = first;
  for (;;) {
    // Comes before the references into the blocks are taken, since growing may move both.
    if (GrowGroup(&g, &rec, count)) return -537;
    ShiftHetAtomName(&a);
    GroupAtoms(g)[count] = a.position;
    NoteExtremes(a.position);
    AtomRecord &r = rec[count];
    r = AtomRecord{};  // the first block is reused: clear what another group left
    memcpy(r.atomName, a.name, 4);
    r.atomName[4] = 0;
    r.bFactor = a.bFactor;
    r.occupancy = a.occupancy;
    HeteroElement(a.name, &r);
    // The element the file states is the one it means: a calcium named
    // " CA " is no carbon.
    if (a.element[0]) {
      uint16_t stated = ElementIndex(a.element[0], a.element[1] ? a.element[1] : ' ');
      // A stated element that ElementIndex answers with 0 leaves the one guessed from the name.
      if (stated) r.element = stated;
    }
    memcpy(r.elementField, a.columns, 2);
    memcpy(r.chargeField, a.columns + 2, 2);
    bool hydrogen = (a.name[1] == 'H' && !isupper((unsigned char)a.name[0])) || strcmp(a.element, "H") == 0;
    if (hydrogen) {
      if (strcmp(a.element, "H") == 0) r.element = 1;
      // Unlike in an amino acid, the hydrogen is entered in the layer's table and also stays an
      // ordinary atom of the group, so its serial points to the atom below.
      AddFileHydrogen(index, a.name, a.position, a.occupancy, a.bFactor, a.columns, a.hhtMark);
    }
    RememberSerial(a.serial, index, (uint16_t)count);
    count++;
    if (NextAtomRunLine()) break;
    // Atom numbers are 16 bits wide; stopping at 65534 leaves room for the spare atom and keeps
    // 0xffff free for its use in TakeSlotHydrogens.
    if (!IsAtomLine(reader.line) || count >= 65534) break;
    AtomLine next;
    if (ParseAtomLine(reader.line, &next)) break;
    // With loadIgnoreSolvent on, a water's group ends after its first atom, whatever the next line
    // holds.
    if (next.chain != first.chain || strcmp(next.keyword, first.keyword) != 0 ||
        strncmp(next.residue, first.residue, 3) != 0 || strcmp(next.number, first.number) != 0 ||
        (solvent && loadIgnoreSolvent)) {
      // This line has been read but belongs to the next group, so it is handed back and not lost.
      KeepParsedLine(next);
      break;
    }
    NotePartialOccupancy(next);
    a = next;
  }
  g->atomCount = (uint16_t)count;
  // The extra one is the spare atom, which has to fit the first block as well.
  if (count + 1 <= (int)kAtomStep) {
    // Still in the first block: copied out, the block kept for the next group.
    Group *built = g;
    AtomRecord *builtRecords = rec;
    short r = TakeSmallGroup(built, builtRecords, count, &g, &rec);
    // The block returns to the reader before the result is checked, so it is kept for reuse even
    // when the copy failed.
    reader.spareGroup = built;
    reader.spareRecords = builtRecords;
    if (r) return r;
  } else {
    CutGroup(&g, &rec, count);
  }
  l->groups[index] = g;
  l->atomRecords[index] = rec;
  l->groupCount++;
  if (AddToHeteroList(index)) return -537;
  return (short)(count > 32767 ? 32767 : count);
}

// Reads atom lines up to a line starting with END or the end of the file, then converts the
// positions with cell, which holds three edge lengths and three angles in degrees. The group is
// stored even if it is empty or the cell is bad.
short BuildFractionalGroup(uint16_t index, const double cell[6]) {
  Layer *l = &layerTable[reader.layer];
  int count = 0;
  Group *g;
  AtomRecord *rec;
  if (NewGroup(kAtomStep, &g, &rec)) return -537;
  InitGroupHeader(g, "FRC", "1", ' ', 0x43, kHeteroCode);
  while (!ReadPDBLine(reader.file, reader.line)) {
    char *line = reader.line;
    if (strncmp(line, "END", 3) == 0) break;
    bool inside = false;
    for (char *c = line; *c; c++) {
      if (*c == '(') inside = true;
      // Blanks parentheses with all they enclose: "0.1234(5)" becomes "0.1234   ", so the digit in
      // them cannot be read as a number. The state is sampled before ')' resets it, and a stray
      // ')' is blanked too.
      bool blank = inside;
      if (*c == ')') inside = false;
      if (blank || *c == ')') *c = ' ';
    }
    double x, y, z;
    // The length test keeps line + 3 inside the string. Lines without three numbers after the
    // label are passed over.
    if (strlen(line) < 4 || sscanf(line + 3, "%lf %lf %lf", &x, &y, &z) != 3) continue;
    if (count >= 65534) break;
    if (GrowGroup(&g, &rec, count)) return -537;
    // sscanf accepts "nan" and "inf", which would spoil the extremes and any distance, so such an
    // atom is made missing.
    GroupAtoms(g)[count] = std::isfinite(x) && std::isfinite(y) && std::isfinite(z) ? Point3D{x, y, z} : MissingPoint();
    AtomRecord &r = rec[count];
    char c1 = line[0], c2 = line[1];
    bool two = c2 != ' ' && c2 != '(' && c2 != 0;
    snprintf(r.atomName, sizeof r.atomName, two ? "%c%c  " : " %c  ", c1, c2);
    r.element = two ? ElementIndex(c1, c2) : ElementIndex(c1, '_');
    SetDonorAcceptorFlags(&r.hbondClass, c1, two ? c2 : '_');
    r.bFactor = 0;
    r.occupancy = 100;
    count++;
  }
  g->atomCount = (uint16_t)count;
  // Fractional coordinates to angstroms with the cell of the block.
  const double d = 3.141592653589793 / 180;
  double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d);
  double sg = std::sin(cell[5] * d);
  // The square of the volume of a cell with these angles and edges of length 1: three right angles
  // give 1. Zero or less means that no cell can have such angles.
  double v2 = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  // Written as a negated "all good", so that a NaN fails it as well. After the message the atoms
  // keep their fractional values.
  if (!(cell[0] > 0 && cell[1] > 0 && cell[2] > 0 && std::fabs(sg) > 1e-9 && v2 > 0)) {
    ShowMessage("Bad Unit Cell parameters", false);
  } else {
    double v = std::sqrt(v2);
    Point3D *p = GroupAtoms(g);
    for (int i = 0; i < count; i++) {
      if (IsMissing(p[i])) continue;
      // Copied first because x and y are overwritten while still needed. The first edge lies along
      // x and the second in the xy plane: with edges 10, 20, 30 and right angles, (0.5, 0.5, 0.5)
      // becomes (5, 10, 15).
      double u = p[i].x, w = p[i].y, t = p[i].z;
      p[i].x = cell[0] * u + cell[1] * cg * w + cell[2] * cb * t;
      p[i].y = cell[1] * sg * w + cell[2] * (ca - cb * cg) / sg * t;
      p[i].z = cell[2] * v / sg * t;
    }
  }
  // Waits until after the conversion, so that the extremes are in angstroms.
  for (int i = 0; i < count; i++) NoteExtremes(GroupAtoms(g)[i]);
  CutGroup(&g, &rec, count);
  l->groups[index] = g;
  l->atomRecords[index] = rec;
  l->groupCount++;
  return (short)(count > 32767 ? 32767 : count);
}

// Exchanges two atoms with their records and renumbers the bonds, so the molecule stays the same.
// It walks the bonds of the whole layer, which makes each swap costly in a large one.
void SwapGroupAtoms(short layer, uint16_t group, uint16_t a, uint16_t b) {
  if (a == b) return;
  Layer *l = &layerTable[layer];
  Group *g = l->groups[group];
  Point3D *p = GroupAtoms(g);
  Point3D t = p[a];
  p[a] = p[b];
  p[b] = t;
  AtomRecord r = l->atomRecords[group][a];
  l->atomRecords[group][a] = l->atomRecords[group][b];
  l->atomRecords[group][b] = r;
  for (int i = 0; i < g->bondCount; i++) {
    BondEntry &e = g->bonds[i];
    // The else matters: with two separate tests an end changed from a to b would be changed
    // straight back.
    if (e.atom == a) e.atom = b;
    else if (e.atom == b) e.atom = a;
    if (e.partnerGroup == group) {
      if (e.partnerAtom == a) e.partnerAtom = b;
      else if (e.partnerAtom == b) e.partnerAtom = a;
    }
  }
  // Bonds that other groups hold to these atoms follow them too.
  for (int k = 0; k < l->groupCount; k++) {
    if (k == group) continue;
    Group *o = l->groups[k];
    for (int i = 0; i < o->bondCount; i++) {
      BondEntry &e = o->bonds[i];
      if (e.partnerGroup != group) continue;
      if (e.partnerAtom == a) e.partnerAtom = b;
      else if (e.partnerAtom == b) e.partnerAtom = a;
    }
  }
}

static int FindNamedAtom(short layer, uint16_t group, const char *name) {
  const Group *g = layerTable[layer].groups[group];
  const AtomRecord *r = layerTable[layer].atomRecords[group];
  for (int i = 0; i < g->atomCount; i++)
    if (strncmp(r[i].atomName, name, 4) == 0) return i;
  return -1;
}

// Finds hetero groups that are really residues of a chain. One with N, CA, C and O gets these at 0
// to 3, as in a template residue, and if it also touches a neighbour it is bonded to it and
// recoded 'X'. The reordering stays even when no neighbour is found.
void OrderHeteroBackbone(short layer) {
  Layer *l = &layerTable[layer];
  static const char *const kNames[4] = {" N  ", " CA ", " C  ", " O  "};
  for (uint16_t gi = 0; gi < l->groupCount; gi++) {
    Group *g = l->groups[gi];
    if (g->code != kHeteroCode || g->atomCount <= 3) continue;
    int at[4];
    bool all = true;
    for (int k = 0; k < 4; k++) {
      at[k] = FindNamedAtom(layer, gi, kNames[k]);
      if (at[k] < 0) all = false;
    }
    if (!all) continue;
    for (int k = 0; k < 4; k++) {
      // Looked up again because an earlier swap may have moved it: with CA at 0 and N at 1,
      // placing N sends CA to 1, and at[1] is out of date.
      int cur = FindNamedAtom(layer, gi, kNames[k]);
      SwapGroupAtoms(layer, gi, (uint16_t)k, (uint16_t)cur);
    }
    Point3D *p = GroupAtoms(g);
    bool back = false, forward = false;
    if (gi > 0) {
      Group *prev = l->groups[gi - 1];
      const AtomRecord *pr = l->atomRecords[gi - 1];
      // The distance is squared, so 4.0 means nearer than 2 angstroms. Atom 2 must be a carbon by
      // name, which rules out a nucleotide, where that place holds a phosphate oxygen.
      if (prev->chain == g->chain && prev->atomCount > 3 && pr[2].atomName[1] == 'C' &&
          !IsMissing(GroupAtoms(prev)[2]) && SquaredDistance(GroupAtoms(prev)[2], p[0]) < 4.0) {
        prev->flags |= 0x100;
        g->flags |= 0x80;
        back = true;
      }
    }
    if (gi + 1 < l->groupCount) {
      Group *next = l->groups[gi + 1];
      const AtomRecord *nr = l->atomRecords[gi + 1];
      // A following hetero group has not been reordered yet, so its atom 0 is whatever the file
      // put first. If that is not its N, the link can still be found from the other side when that
      // group's turn comes.
      if (next->chain == g->chain && next->atomCount > 3 && nr[0].atomName[1] == 'N' &&
          !IsMissing(GroupAtoms(next)[0]) && SquaredDistance(GroupAtoms(next)[0], p[2]) < 4.0) {
        g->flags |= 0x100;
        next->flags |= 0x80;
        forward = true;
      }
    }
    if (!back && !forward) continue;
    g->code = 'X';
    if (forward) AppendBond(g, 2, 0, gi + 1);
    if (back) AppendBond(g, 0, 2, gi - 1);
    // The spare atom after the group's atoms becomes the amide hydrogen.
    uint16_t h = g->atomCount;
    // The spare is there because the hetero builders leave one, and it is used up once only: the
    // group's code is 'X' now, so a later pass skips it.
    AppendBond(g, 0, h, gi);
    TrimBondList(g);
    AtomRecord &r = l->atomRecords[gi][h];
    memset(&r, 0, sizeof r);
    memcpy(r.atomName, " H  ", 5);
    r.element = 1;
    r.bFactor = 9999;
    r.occupancy = 100;
    // Not a real hydrogen position, only a point just beside the N so that the two do not
    // coincide; the 9999 above is the value that unplaced template hydrogens have as well.
    p[h] = Point3D{p[0].x + 0.01, p[0].y + 0.01, p[0].z};
    g->atomCount++;
  }
}
