// The GROMOS minimisation job: per chain the coordinates and restraint
// B-factors as GROMOS blocks and the PROGMT input that builds the chain's
// topology, then the display flags, the minimisation passes as script
// variables and the residue ranges to lock.  Every chain is numbered from 1
// in the job; the layer's own numbers are never touched.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/frames.h"
#include "forcefield/forcefield.h"
#include "forcefield/jobfiles.h"
#include "forcefield/jobtext.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/pdbwrite.h"
#include "model/settings.h"

namespace {

// Pairs a building block name with the atom number GetMDAT returns for it. The name is
// blank-padded to four characters, as BuildingBlockName writes it; "ALA" without its blank would
// not match.
struct MdatEntry {
  char name[5];
  int atom;
};
// Variants of one residue have rows of their own where the name differs, even when the number is
// the same: LYS gives 13 and LYSH 14, but CYS1 and CYS2 both give 8.
constexpr MdatEntry kMdat[] = {
    {"ALA ", 7},  {"ARG ", 18}, {"ARGN", 17}, {"ASN ", 12}, {"ASN1", 12}, {"ASP ", 10}, {"ASPH", 11},
    {"CYS ", 8},  {"CYSH", 9},  {"CYS1", 8},  {"CYS2", 8},  {"GLN ", 13}, {"GLU ", 11}, {"GLUH", 12},
    {"GLY ", 6},  {"HISA", 13}, {"HISB", 13}, {"HISH", 14}, {"HIS1", 13}, {"ILE ", 10}, {"LEU ", 10},
    {"LYS ", 13}, {"LYSH", 14}, {"MET ", 10}, {"PHE ", 18}, {"PRO ", 8},  {"SER ", 9},  {"THR ", 10},
    {"TRP ", 22}, {"TYR ", 19}, {"VAL ", 9},
};

constexpr int kHetRecords = 256;  // atoms of one hetero building block

// Where a bridge's cysteines stand while the job is written.
enum : char { kNoMark = 0, kFirstOfBridge = '1', kSecondOfBridge = '2' };

// A run of consecutive written groups with one chain letter. The job number of a group is its
// index in groups plus one.
struct JobChain {
  char letter;
  int firstNumber;               // the layer's number of the chain's first written group
  std::vector<uint16_t> groups;  // written groups in order
};

// Both numbers are 1-based positions within the same chain, first being the lower; chain is an
// index into the chains vector, not a letter.
struct Bridge {
  int first, second;  // job numbers
  size_t chain;
};

bool Selected(const Group *g) { return (g->flags & kGroupSelected) != 0; }

// The four characters of a written group's building block.
void BuildingBlockName(const Group *g, char mark, char out[5]) {
  // A bridge mark wins over the default fourth character, so a free cysteine becomes CYSH and a
  // bridged pair CYS1 and CYS2. Lysine becomes LYSH, histidine HISA, and the other residues keep a
  // blank.
  if (IsJobAminoAcid(g)) {
    memcpy(out, ThreeLetterName(g), 3);
    char fourth = ' ';
    if (mark == kFirstOfBridge || mark == kSecondOfBridge) fourth = mark;
    else if (g->code == 'C' || g->code == 'K') fourth = 'H';
    else if (g->code == 'H') fourth = 'A';
    out[3] = fourth;
  } else {
    char name[16];
    snprintf(name, sizeof name, "%s", g->name);
    // The call takes a writable buffer, so it gets a copy and the group's own name stays as it is.
    // The block name is then read from that buffer, after the call.
    HetTopologyExists(name, true);
    for (int i = 0; i < 4; i++) out[i] = name[i] ? name[i] : ' ';
    // Characters after an early end stay blanks.
    for (int i = 0; i < 4; i++)
      if (!name[i]) {
        for (int j = i; j < 4; j++) out[j] = ' ';
        break;
      }
  }
  // The terminator matters to GetMDAT, which compares five characters and so takes full matches
  // only.
  out[4] = 0;
}

// Converts the layer's angstroms to the nanometres of the job: 12.34 is written as 1.234000000.
// ReadGromosCoords multiplies by 10 on the way back.
void PositionLine(std::string *t, Point3D p) { AppendFormat(t, "%15.9f%15.9f%15.9f\n", p.x * 0.1, p.y * 0.1, p.z * 0.1); }

// The head and tail blocks of a chain's PROGMT input.
void HeadAndTail(std::string *t, bool amino, bool proline, int mdat) {
  // One flag decides both the counts and the rows below them, so the two must be changed together.
  // A chain that starts with proline, or is not treated as amino acids, gets zero counts and no
  // rows at its head.
  bool head = amino && !proline;
  *t += "#number of atoms to be deleted from the head of the first building block\n#NZAT\n0 \n#\n";
  *t += "#number of atoms to be changed at the head of first building block\n#NACH[1]\n";
  *t += head ? "3\n" : "0\n";
  *t += "#\n#name, mass code, integer atom code, charge, charge group code\n"
        "#ANMC  MASSC   IACC   CGC      ICGC[1..NACH[1],1]\n";
  // Three rows for the count of 3. The charge of -0.744 on N is balanced by three hydrogens of
  // 0.248: H3 here, and H1 and H2, which are added further down.
  if (head)
    *t += "  N    14       7    -0.744    0\n  H3    1      18     0.248    0\n  CA    3      12     0.000    1\n";
  *t += "#\n";
  *t += "#number of atoms to be changed at the tail of the last building block\n#NACH[2]\n";
  *t += amino ? "2\n" : "0\n";
  *t += "#\n#name, mass code, integer atom code, charge, charge group code\n"
        "#ANMC  MASSC   IACC   CGC      ICGC[1..NACH[2],2]\n";
  // The tail stays neutral in the same way: 0.72 on C against -0.36 on O1 and another -0.36 on the
  // O2 added below.
  if (amino) *t += "  C    12      11     0.72     0\n  O1   16       2    -0.36     0\n";
  *t += "#\n";
  *t += "#number of atoms to be added to the head of the chain(s)\n#NEAT[1]\n";
  *t += head ? "2\n" : "0\n";
  *t += "#\n#name, mass code, integer atom code, charge, charge group code, \n#number exclusions, excluded atoms\n"
        "#ANMT  MASST IACT CGT   ICGT  MAET  MSAET[1..MAET][1..NEAT[1],1]\n";
  // From here the added atoms come first in the numbering: H1 is 1, H2 is 2, and the N they are
  // bonded to moves to 3. After each charge group code stand the number of exclusions and then the
  // excluded atoms, so H1 has four, 2 to 5.
  if (head) *t += "  H1   1     18   0.248  0    4        2 3 4 5\n  H2   1     18   0.248  0    3        3 4 5\n";
  *t += "#\n";
  *t += "#number of bonds to be added at the head of the chain(s)\n#NBT[1]\n";
  *t += head ? "2\n" : "0\n";
  *t += "#\n#atom sequence numbers plus bond type code\n#MBT[1..2,1..NBT[1],1]   MCBLT[1..NBT[1],1]\n";
  // Bonds 1-3 and 2-3 tie the two added hydrogens to the N.
  if (head) *t += "     1      3            2\n     2      3            2\n";
  *t += "#\n";
  *t += "#number of bond angles to be added at the head of the chain(s)\n#NBAT[1]\n";
  *t += head ? "5\n" : "0\n";
  *t += "#\n#atom sequence numbers plus bond angle type code\n#MBAT[1..3,1..NBAT[1],1]    MCBAT[1..NBAT[1],1]\n";
  // The five angles are centred on atom 3, and each has an added hydrogen at one end or both. The
  // angle 4-3-5 is not listed, since neither of its ends is an added atom.
  if (head)
    *t += "     1     3     2           9\n     1     3     4           9\n     1     3     5           10\n"
          "     2     3     4           9\n     2     3     5           10\n";
  *t += "#\n";
  *t += "#number of improper dihedrals to be added at the head of the chain(s)\n#NIDAT[1]\n0\n"
        "#\n#atom sequence numbers plus improper dihedral type code\n#MIDAT[1..4,1..NIDAT[1],1]   MCIAT[1..NIDAT[1],1]\n"
        "#\n#\n";
  *t += "#number of dihedrals to be added to the head of the chain(s)\n#NDAT[1]\n";
  *t += head ? "1\n" : "0\n";
  *t += "#\n#atom sequence numbers plus dihedral type code\n#MDAT[1..4,1..NDAT[1],1]      MCDAT[1..NDAT[1],1]\n";
  // The dihedral's last atom depends on the first residue, so it comes from GetMDAT: 7 for ALA, 22
  // for TRP.
  if (head) AppendFormat(t, "     1     3     5 %5d      14\n", mdat);
  *t += "#\n";
  *t += "#number of atoms to be added to the tail of the chain(s) (> 0 if NRAA > 0)\n#NEAT[2]\n";
  *t += amino ? "1\n" : "0\n";
  *t += "#\n";
  // Without an amino-acid tail this whole section is left out, not written with zeros; the count
  // of 0 above already says that no atom follows.
  if (amino)
    *t += "#number of exclusions, excluded atoms of second (or further) preceding atom(s)\n"
          "#MAET[1..NRNE-1,2]   MSAET[1..MAET,1..NRNE-1,2]\n"
          "2                    0      1\n#\n"
          "#charge group code, number of exclusions, excluded atoms of preceding atom\n"
          "#ICGT[1,2]  MAET[NRNE,2]  MSAET[1..MAET,NRNE,2]\n"
          "    0       1             1\n#\n"
          "#atom name, mass code, integer atom code, charge, charge group code,\n"
          "#number of exclusions, excluded atoms of all but last added atoms\n"
          "#ANMT  MASST IACT CGT[1..NEAT[2]-1,2] ICGT[2..NEAT[2],2],\n"
          "#MAET[NRNE+1..NEAT[2]+NRNE-1,2]  MSAET[1..MAET,NRNE+1..NEAT[2]+NRNE-1,2]\n#\n"
          "#atom name, mass code, integer atom code, charge of last added atom\n"
          "#ANMT  MASST IACT CGT[NEAT[2],2]\n"
          " O2    16    2    -0.36\n#\n";
  *t += "#number of bonds to be added to the tail of the chain(s)\n#NBT[2]\n0\n"
        "#\n#atom sequence numbers plus bond type code\n#MBT[1..2,1..NBT[2],2]   MCBLT[1..NBT[2],2]\n#\n";
  *t += "#number of bond angles to be added at the tail of the chain(s)        \n#NBAT[2]\n0\n"
        "#\n#atom sequence numbers plus bond angle type code\n#MBAT[1..3,1..NBAT[2],2]    MCBAT[1..NBAT[2],2]\n#\n";
  *t += "#number of improper dihedrals to be added at the tail of the chain(s)\n#NIDAT[2]\n0\n"
        "#\n#atom sequence numbers plus improper dihedral type code\n#MIDAT[1..4,1..NIDAT[2],2]   MCIAT[1..NIDAT[2],2]\n#\n";
  *t += "#number of dihedrals to be added to the tail of the chain(s)\n#NDAT[2]\n0\n"
        "#\n#atom sequence numbers plus dihedral type code\n#MDAT[1..4,1..NDAT[2],2]      MCDAT[1..NDAT[2],2]\n#\n";
  *t += "#solvent building block name\nH2O\n#\n";
  *t += "#control switch for printing\n#NTPR\n3\n#\n";
  *t += "#control switch for coordinate reading\n#NTX \n0\n#\n";
  *t += "#control switch for periodic box (NTB), box lengths, angle\n#NTB   BOX[1..3]           BETAA\n"
        "0      10.0   10.0  10.0   90.0\n#\n";
}

// 100 / force as single precision; forces of 0 and 1 hold nothing back.
float RestraintB(uint32_t force) { return force > 1 ? float(100.0 / force) : 99.99f; }

}  // namespace

// Looks up a block name of four characters plus terminator. An unknown name is reported and gives
// 0, which the caller would write into the head dihedral as it is.
int GetMDAT(const char *name) {
  for (const MdatEntry &e : kMdat)
    if (strncmp(e.name, name, 5) == 0) return e.atom;  // stops at a shorter name's end
  ShowMessage("unknown residue in GetMDAT", false);
  return 0;
}

// Collects the whole job in one string and hands it to AppendJobText at the end, so an early
// return leaves the file untouched. Groups are chosen and numbered first, then bridges are found,
// because the building block names depend on them; the chains, flags, passes and locks follow.
// Returns 1 for bad arguments or an empty selection, otherwise the result of AppendJobText.
short WriteGromosJob(short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex || layer >= kLayerSlots || !layerTable[layer].groups || !path) return 1;
  Layer &L = layerTable[layer];

  // The written groups: amino acids, and hetero groups with a topology.
  std::vector<bool> written(L.groupCount, false);
  int leftOut = 0;
  // Amino acids are taken as they are, and codes from 118 up need a topology. Codes from 'a' to
  // 117 are counted as left out, while a lower code that IsJobAminoAcid turns down is dropped
  // without being counted.
  for (uint16_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (!g) continue;
    if (IsJobAminoAcid(g)) {
      written[i] = true;
    } else if (g->code >= 118) {
      char name[16];
      snprintf(name, sizeof name, "%s", g->name);
      if (HetTopologyExists(name, false) == 0) written[i] = true;
      else leftOut++;
    } else if (g->code >= 'a') {
      leftOut++;  // nucleotides
    }
  }
  if (leftOut) ShowMessage("Warning: some groups will be ignored (Nucleotides or HETATMs)", false);

  std::vector<JobChain> chains;
  // Position within the chain, from 1; 0 means that the group is not written.
  std::vector<int> jobNumber(L.groupCount, 0);
  std::vector<size_t> chainOf(L.groupCount, 0);
  int selected = 0;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    if (!written[i]) continue;
    const Group *g = L.groups[i];
    // Counted among written groups alone, so a selected nucleotide does not make a job by itself.
    if (Selected(g)) selected++;
    // A chain ends where the letter changes between two written groups; skipped groups between
    // them do not break it. The letters A, A, B, A therefore give three chains.
    if (chains.empty() || g->chain != chains.back().letter) chains.push_back({g->chain, ResidueNumber(g), {}});
    chains.back().groups.push_back(i);
    // Taken after the push, which makes the first group number 1.
    jobNumber[i] = int(chains.back().groups.size());
    chainOf[i] = chains.size() - 1;
  }
  if (selected == 0) {
    ShowMessage("No amino-acids selected for minimisation", false);
    return 1;
  }

  // Bridges within a chain; a bridge between chains has no place in a
  // chain's own topology.
  std::vector<char> mark(L.groupCount, kNoMark);
  std::vector<Bridge> bridges;
  // Tests each pair of cysteines in a chain once, the lower index first, so the earlier one gets
  // mark '1' and the later one '2'.
  for (const JobChain &c : chains)
    for (size_t a = 0; a < c.groups.size(); a++) {
      const Group *ga = L.groups[c.groups[a]];
      if (!IsJobAminoAcid(ga) || ga->code != 'C') continue;
      for (size_t b = a + 1; b < c.groups.size(); b++) {
        const Group *gb = L.groups[c.groups[b]];
        if (!IsJobAminoAcid(gb) || gb->code != 'C' || !FormsBridge(ga, gb)) continue;
        mark[c.groups[a]] = kFirstOfBridge;
        mark[c.groups[b]] = kSecondOfBridge;
        // The chain's index is recovered from the address of c, which works because c is a
        // reference into the vector and not a copy.
        bridges.push_back({jobNumber[c.groups[a]], jobNumber[c.groups[b]], size_t(&c - chains.data())});
      }
    }

  // The move changes the layer's coordinates in place. From here to MoveBackFromFileFrame there
  // must be no return, or the layer would stay in the file's frame.
  bool moved = saveInOriginalOrientation && !InFileFrame(layer);
  if (moved) MoveToFileFrame(layer);

  std::vector<int> missingAtoms;  // told once the layer is back in its place
  // A larger force gives a smaller B-factor: 2500 gives 0.04 and 100 gives 1.0.
  const float bOther = RestraintB(gromosForceOther), bSelected = RestraintB(gromosForceSelected);
  std::string t = "GROMOS_MINIMISATION_JOB\n";
  AppendFormat(&t, "number of GROMOS chains that follow in this file:\n%d\n", int(chains.size()));
  for (size_t c = 0; c < chains.size(); c++) {
    const JobChain &ch = chains[c];
    AppendFormat(&t, "***%c***------------------COORDINATES FOR CHAIN '%c' follow -------------\n", ch.letter,
                 ch.letter);
    AppendFormat(&t, "*** %6d ***-----Chain Should be renumbered from %d after minimisation\n", ch.firstNumber,
                 ch.firstNumber);
    // The same walk runs twice, first for positions and then for B-factors. Both passes must write
    // the same atoms in the same order, so that serial numbers agree between the two blocks.
    for (int pass = 0; pass < 2; pass++) {
      if (pass == 0) AppendFormat(&t, "TITLE\n%s\nEND\nPOSITION\n", L.name);
      else t += "END\nBFACTOR\n";
      unsigned serial = 1;
      bool lastAmino = false;
      const Group *lastGroup = nullptr;
      unsigned short lastNumber = 0;
      Point3D lastAtom{0, 0, 0};
      for (uint16_t gi : ch.groups) {
        const Group *g = L.groups[gi];
        const AtomRecord *rec = L.atomRecords[gi];
        const float b = Selected(g) ? bSelected : bOther;
        const unsigned short number = (unsigned short)jobNumber[gi];
        if (IsJobAminoAcid(g)) {
          const char *name3 = ThreeLetterName(g);
          // Backbone N and CA come first, then the side chain from index 4, then C and O. A group
          // of five atoms is written as 0, 1, 4, 2, 3. Hydrogens stored beyond atomCount are not
          // written.
          std::vector<uint16_t> order = {0, 1};
          for (uint16_t k = 4; k < g->atomCount; k++) order.push_back(k);
          order.push_back(2);
          order.push_back(3);
          for (uint16_t k : order) {
            // Indexes 0 to 3 are put in the order unchecked, so a shorter group is caught here.
            if (k >= g->atomCount) continue;
            char a1 = rec[k].atomName[1], a2 = rec[k].atomName[2], a3 = rec[k].atomName[3];
            // Isoleucine's CD1 is written as CD, the name AtomOfName turns back into CD1 when the
            // result is read.
            if (g->code == 'I' && memcmp(rec[k].atomName, " CD1", 4) == 0) a3 = ' ';
            // The columns matter to ParseCoordLine: residue name at offset 6, atom name at 12,
            // numbers from 24. The widths here add up to 5+1+4+2+3+1+8 = 24.
            AppendFormat(&t, "%5hu %c%c%c%c  %c%c%c %8u", number, name3[0], name3[1], name3[2], ' ', a1, a2, a3,
                         serial++);
            // Kept in both passes. After a complete residue it is the O, next to which the extra
            // oxygen is placed.
            lastAtom = GroupAtoms(g)[k];
            if (pass == 0) PositionLine(&t, lastAtom);
            else AppendFormat(&t, "%15.9f\n", gromosHarmonicConstraint == 1 ? double(b) : rec[k].bFactor / 100.0);
          }
          lastAmino = true;
        } else {
          char block[16];
          snprintf(block, sizeof block, "%s", g->name);
          HetAtomRecord records[kHetRecords];
          int16_t count = 0;
          // Cleared before the topology is loaded, so that a hetero group which fails to load
          // still prevents a carboxylate oxygen after it.
          lastAmino = false;
          if (LoadHetTopology(block, records, &count, kHetRecords) != 0) continue;
          for (int i = 1; i < 4; i++)
            if (!block[i]) block[i] = ' ';
          for (int16_t r = 0; r < count; r++) {
            char gromosName[6] = {0};
            Point3D p;
            uint16_t stored;
            // The first atom not found ends the group. Both passes stop at the same record, which
            // keeps the two blocks equally long, and the index is noted in the first pass alone so
            // that it is reported once.
            if (FindHetAtom(layer, gi, uint16_t(r), records, gromosName, &p, &stored) != 0) {
              if (pass == 0) missingAtoms.push_back(r);
              break;
            }
            // The atom name takes five characters here and the serial seven, so the coordinates
            // still start at offset 24.
            AppendFormat(&t, "%5hu %c%c%c%c  %c%c%c%c%c%7u", number, block[0], block[1], block[2], block[3],
                         gromosName[0], gromosName[1], gromosName[2], gromosName[3], gromosName[4], serial++);
            lastAtom = p;
            if (pass == 0) PositionLine(&t, p);
            else AppendFormat(&t, "%15.9f\n", gromosHarmonicConstraint == 1 ? double(b) : stored / 100.0);
          }
        }
        lastGroup = g;
        lastNumber = number;
      }
      if (lastAmino && lastGroup) {
        // The second oxygen of the C-terminal carboxylate, placed near the
        // last atom for the minimisation to move.
        const char *name3 = ThreeLetterName(lastGroup);
        // OE is the name AtomOfName maps to atom 0 of the group after this residue. The line keeps
        // the last residue's number and uses the next free serial.
        AppendFormat(&t, "%5hu %c%c%c%c  OE  %8u", lastNumber, name3[0], name3[1], name3[2],
                     ' ', serial);
        // Half an angstrom along z, 0.05 nm in the file, keeps the new oxygen from coinciding with
        // the last atom. Its B-factor of 99.99 is the one RestraintB gives for no restraint.
        if (pass == 0) PositionLine(&t, Point3D{lastAtom.x, lastAtom.y, lastAtom.z + 0.5});
        else AppendFormat(&t, "%15.9f\n", double(99.99f));
      }
    }
    t += "END\n";

    // The topology-building input.
    const Group *lastWritten = L.groups[ch.groups.back()];
    // The last written group decides for the whole chain: whether its groups are counted as
    // residues or as separate molecules, and whether it gets head and tail changes.
    const bool amino = IsJobAminoAcid(lastWritten);
    const unsigned short n = (unsigned short)ch.groups.size();
    AppendFormat(&t, "#-------------------------------\nTITLE\n%s\nEND\nPROGMT\n#\n", L.name);
    t += "#number of building blocks, heme, separate molecules, chains\n#NRAA   NHEME    NMOL   NRAA0\n";
    if (amino) AppendFormat(&t, "%5hu       0       0       0\n", n);
    else AppendFormat(&t, "0       0       %5hu       0\n", n);
    t += "#\n#building block names\n#AANM[1..NRAA+NHEME+NMOL]\n";
    bool proline = false;
    int mdat = 0;
    for (size_t k = 0; k < ch.groups.size(); k++) {
      const Group *g = L.groups[ch.groups[k]];
      char name[5];
      BuildingBlockName(g, mark[ch.groups[k]], name);
      // The head changes concern the first block alone. The lookup uses the name with its bridge
      // mark, since CYSH gives 9 but CYS1 gives 8, and is skipped for proline, which gets no head
      // dihedral.
      if (k == 0 && amino) {
        proline = g->code == 'P';
        if (!proline && IsJobAminoAcid(g)) mdat = GetMDAT(name);
      }
      AppendFormat(&t, "%c%c%c%c ", name[0], name[1], name[2], name[3]);
      if ((k + 1) % 16 == 0) t += "\n";
    }
    // Closes a partly filled line. With 32 groups the loop has already ended the second line, and
    // another break would leave a blank one.
    if (ch.groups.size() % 16 != 0) t += "\n";
    int chainBridges = 0;
    if (amino)
      for (const Bridge &b : bridges) chainBridges += b.chain == c;
    AppendFormat(&t, "#\n#number of disulfide bridges\n#NRSS \n#\n%d\n#\n", chainBridges);
    if (chainBridges > 0) {
      t += "#sequence numbers of cys1 and cys2 residues involved\n#NMSS[1..NRSS,1..2]\n";
      for (const Bridge &b : bridges)
        if (b.chain == c) AppendFormat(&t, "%5d%5d\n", b.first, b.second);
    }
    t += "#\n";
    HeadAndTail(&t, amino, proline, mdat);
    t += "END\n#=========================================================================\n";
  }

  // The display flags of the written groups, twenty to a line.
  int inLine = 0;
  // Runs in layer order over all chains together, with no break between chains.
  for (uint16_t i = 0; i < L.groupCount; i++) {
    if (!written[i]) continue;
    if (inLine == 0) t += "QORTAf";
    AppendFormat(&t, " %2u", unsigned(L.groups[i]->flags & kGroupDisplayBits));
    if (++inLine == 20) {
      t += "\n";
      inLine = 0;
    }
  }
  if (inLine) t += "\n";

  t += "#=========================================================================\n"
       "#\n# List of GROMOS Minimisation jobs.\n#\n";
  int passes = 0;
  for (const JobStep &s : gromosSchedule) passes += s.enabled != 0;
  AppendFormat(&t, "$NBMIN = %d;\n", passes);
  // A pass keeps its place in the schedule as its index, so with the second step disabled the
  // indexes run 0, 2 while $NBMIN counts enabled steps.
  for (int k = 0; k < kJobSteps; k++) {
    const JobStep &s = gromosSchedule[k];
    if (!s.enabled) continue;
    AppendFormat(&t, "#\n# Minimisation %d:\n", k);
    AppendFormat(&t, "$NTEM[%d] = %d;\n", k, s.method);
    AppendFormat(&t, "$NSTLIM[%d] = %d;\n", k, s.steps);
    AppendFormat(&t, "$NTR[%d] = %d;\n", k, 3);
    AppendFormat(&t, "$CHO[%d] = %f;\n", k, 100.0);
  }
  t += "1;\n#-------------------------------\n# List of Locked residues (Those not selected in QORTA).\n";
  // Ranges are written when the harmonic constraint is off. With it set to 1, the force of each
  // group goes into the B-factor blocks instead.
  if (gromosHarmonicConstraint == 0) {
    int offset = 0;
    for (const JobChain &ch : chains) {
      // Joins neighbouring unselected groups into one range. Numbers here run on through all the
      // chains: if the first chain has 10 groups, the unselected second and third groups of the
      // next are written as 12-13.
      for (size_t k = 0; k < ch.groups.size(); k++) {
        if (Selected(L.groups[ch.groups[k]])) continue;
        size_t last = k;
        while (last + 1 < ch.groups.size() && !Selected(L.groups[ch.groups[last + 1]])) last++;
        AppendFormat(&t, "%d-%d\n", offset + int(k) + 1, offset + int(last) + 1);
        // The loop goes on after the range, at a selected group or the chain's end.
        k = last;
      }
      offset += int(ch.groups.size());
    }
  }
  // The text is complete, so the layer can return to its place before a message is shown.
  if (moved) MoveBackFromFileFrame(layer);
  for (int r : missingAtoms) ShowMessageNumber("Atom Not Found: Gromos index = ", r, false);
  return AppendJobText(path, t, false);
}
