// The CHARMM and AMBER program inputs that follow a job's PDB text: the
// sequences, the disulfide bridges, the atoms held in place and the
// minimisation steps.  Each input is made in memory and appended whole, so
// a refused job leaves the file as it was.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forcefield/jobfiles.h"
#include "forcefield/jobtext.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/pdbwrite.h"
#include "model/settings.h"

void AppendFormat(std::string *text, const char *format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n > 0) text->append(buf, size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

bool IsJobAminoAcid(const Group *g) {
  // The terminal pseudo-groups ("HHT", "OXT") and the special code 'X' are
  // not residues of the job's sequence.
  return g && g->code >= 'A' && g->code <= 'Y' && g->code != 'X' &&
         !(g->flags & (kGroupNTermPseudo | kGroupCTermPseudo));
}

const char *ThreeLetterName(const Group *g) {
  for (const ResidueInfo &r : residueTable)
    if (r.code == char(g->code)) return r.name;
  static char own[4];
  snprintf(own, sizeof own, "%.3s", g->name);
  return own;
}

int ResidueNumber(const Group *g) { return int(strtol(g->number, nullptr, 10)); }

bool FormsBridge(const Group *a, const Group *b) {
  if (a->atomCount <= 5 || b->atomCount <= 5) return false;
  const Point3D &p = GroupAtoms(a)[5], &q = GroupAtoms(b)[5];
  if (IsMissing(p) || IsMissing(q)) return false;
  double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  double d2 = dx * dx + dy * dy + dz * dz;
  return d2 >= kClosestBridgeSquared && d2 <= ssDistanceSquared;
}

short AppendJobText(const char *path, const std::string &text, bool mustExist) {
  FILE *f = fopen(path, mustExist ? "r+" : "a");
  if (!f) {
    ShowMessage(mustExist ? "Cannot append to file" : "Cannot create file", false);
    return 1;
  }
  bool failed = fseek(f, 0, SEEK_END) != 0 || fwrite(text.data(), 1, text.size(), f) != text.size();
  if (fclose(f) != 0) failed = true;
  if (failed) {
    ShowMessage("Cannot write the job file", false);
    return 1;
  }
  return 0;
}

namespace {

const char *const kCharmmMethods[] = {"SD", "CONJ", "ABNR"};
constexpr int kAbnr = 2;

const char *CharmmMethodName(int method) { return method >= 0 && method <= kAbnr ? kCharmmMethods[method] : "SD"; }

bool ValidLayer(short layer) {
  return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots && layerTable[layer].groups;
}

// The amino acids of the layer in group order, and how many are selected.
std::vector<uint16_t> AminoAcids(short layer, int *selected) {
  const Layer &L = layerTable[layer];
  std::vector<uint16_t> out;
  *selected = 0;
  for (uint16_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (!IsJobAminoAcid(g)) continue;
    out.push_back(i);
    if (g->flags & kGroupSelected) ++*selected;
  }
  return out;
}

// The amino acids of the layer in group order and how many are selected;
// 1 after the message when there is nothing to move.
short AminoAcidsToMove(short layer, std::vector<uint16_t> *aa, int *selected) {
  if (!ValidLayer(layer)) return 1;
  *aa = AminoAcids(layer, selected);
  if (aa->empty() || *selected == 0) {
    ShowMessage("No amino-acids selected for minimisation", false);
    return 1;
  }
  return 0;
}

bool Selected(const Group *g) { return (g->flags & kGroupSelected) != 0; }

// Ends a CHARMM sequence block: the chain is generated and the block's
// residue count written over the start of its placeholder.
void EndSequenceBlock(std::string *text, size_t placeholder, int count, char chain) {
  AppendFormat(text, "\nGENERATE X%c SETUP\n", chain);
  std::string n = std::to_string(count);
  text->replace(placeholder, n.size(), n);
}

}  // namespace

short WriteCharmmJob(short layer, const char *path) {
  int selected;
  std::vector<uint16_t> aa;
  if (!path || AminoAcidsToMove(layer, &aa, &selected)) return 1;
  const Layer &L = layerTable[layer];
  std::string t;
  // Hetero atoms go ahead of the program input, as PDB lines of their own
  // segment, in the frame the PDB text before them stands in.
  bool moved = saveInOriginalOrientation && !InFileFrame(layer);
  if (moved) MoveToFileFrame(layer);
  for (uint16_t i = 0; i < L.groupCount; i++) {
    const Group *g = L.groups[i];
    if (!g || g->code != kHeteroCode) continue;
    const AtomRecord *rec = L.atomRecords[i];
    for (uint16_t k = 0; k < g->atomCount; k++) {
      const Point3D &p = GroupAtoms(g)[k];
      if (IsMissing(p)) continue;
      const char *n = rec[k].atomName;
      AppendFormat(&t, "ATOM  %5d %c%c%c%c %3.3s %c   1    %8.3f%8.3f%8.3f  1.00 %5.2f      X%cPL\n", k + 1, n[0],
                   n[1], n[2], n[3], g->name, g->chain, p.x, p.y, p.z, rec[k].bFactor / 100.0, g->chain);
    }
  }
  if (moved) MoveBackFromFileFrame(layer);
  t += "END\nOPEN READ UNIT 1 _TOP\nOPEN READ UNIT 2 _PRM\nBOMLEV -1\n";

  // Sequences, one block per chain.
  size_t placeholder = 0;
  int inBlock = 0;
  char chain = 0;
  int chains = 0;
  for (size_t n = 0; n < aa.size(); n++) {
    const Group *g = L.groups[aa[n]];
    if (n == 0 || g->chain != chain) {
      if (n > 0) EndSequenceBlock(&t, placeholder, inBlock, chain);
      t += "READ SEQUENCE CARD\n";
      placeholder = t.size();
      t += "1    \n";
      inBlock = 0;
      chain = g->chain;
      chains++;
    }
    inBlock++;
    t += ThreeLetterName(g);
    t += inBlock % 20 == 0 ? "\n" : " ";
  }
  EndSequenceBlock(&t, placeholder, inBlock, chain);

  for (size_t i = 0; i < aa.size(); i++) {
    const Group *a = L.groups[aa[i]];
    if (a->code != 'C') continue;
    for (size_t j = i + 1; j < aa.size(); j++) {
      const Group *b = L.groups[aa[j]];
      if (b->code == 'C' && FormsBridge(a, b))
        AppendFormat(&t, "PATCH DISU X%c %d X%c %d SETUP\n", a->chain, ResidueNumber(a), b->chain, ResidueNumber(b));
    }
  }
  t += "OPEN READ CARD UNIT 3 NAME -\n_I_\nREAD COOR PDB UNIT 3\nIC PARAMETER\nIC BUILD\n"
       "COOR INIT SELE TYPE H*  END\nHBUILD CUTNB 9.0  CTOFNB 8.0 CTONNB 7.0\n"
       "HBONDS\nNBONDS GROUP  FSWITCH CDIE  VDW VSWI -\nCUTNB 9.0 CTOFNB 8.0 CTONNB 7.0 WMIN 1.5 EPS 1.0\n";

  // Held atoms: everything outside the selected residues, and with a
  // constraint force of 0 also the restrained atom set.
  const char *held = "";
  if (charmmForce == 0) held = fixedAtomSet == 1 ? "TYPE CA" : fixedAtomSet == 2 ? "TYPE CA .OR. TYPE N .OR. TYPE C" : "";
  if (selected < int(aa.size())) {
    AppendFormat(&t, "CONS FIX SELE %s %s .not. (-\n", held, held[0] ? ".OR." : "");
    const char *prefix = "    ";
    for (size_t n = 0; n < aa.size(); n++) {
      const Group *g = L.groups[aa[n]];
      if (!Selected(g)) continue;
      if (chains > 1) {
        AppendFormat(&t, "%s ATOM X%c %d * -\n", prefix, g->chain, ResidueNumber(g));
      } else {
        size_t last = n;
        while (last + 1 < aa.size() && Selected(L.groups[aa[last + 1]])) last++;
        if (last == n) AppendFormat(&t, "%s RESID %d -\n", prefix, ResidueNumber(g));
        else AppendFormat(&t, "%s RESID %d:%d -\n", prefix, ResidueNumber(g), ResidueNumber(L.groups[aa[last]]));
        n = last;
      }
      prefix = ".OR.";
    }
    t += ") END\n";
  } else if (held[0]) {
    AppendFormat(&t, "CONS FIX SELE %s END\n", held);
  }

  bool abnr = false;
  for (const JobStep &s : charmmSchedule) {
    if (!s.enabled) continue;
    if (s.method == kAbnr) abnr = true;
    else AppendFormat(&t, "MINI %s NSTEP %d NPRINT %d\n", CharmmMethodName(s.method), s.steps, s.steps);
  }
  if (abnr && fixedAtomSet != 0 && charmmForce != 0) {
    t += "COOR COPY COMP\n";
    AppendFormat(&t,
                 fixedAtomSet == 1 ? "CONS HARM SELE ATOM * * CA END FORCE %6.2f COMP MASS\n"
                                   : "CONS HARM SELE TYPE CA .OR. TYPE N .OR. TYPE C END FORCE %6.2f COMP MASS\n",
                 double(float(charmmForce)));
  }
  for (const JobStep &s : charmmSchedule)
    if (s.enabled && s.method == kAbnr) AppendFormat(&t, "MINI %s NSTEP %d NPRINT %d\n", "ABNR", s.steps, s.steps);
  t += "OPEN WRITE CARD UNIT 15 NAME -\n_O_\nWRITE COOR PDB UNIT 15\nSTOP\n";
  return AppendJobText(path, t, true);
}

short WriteAmberJob(short layer, const char *path) {
  int selected;
  std::vector<uint16_t> aa;
  if (!path || AminoAcidsToMove(layer, &aa, &selected)) return 1;
  const Layer &L = layerTable[layer];
  // AMBER numbers the residues of all chains on from one to the next.
  int offset = ResidueNumber(L.groups[aa[0]]) - 1;
  for (size_t n = 1; n < aa.size(); n++)
    if (ResidueNumber(L.groups[aa[n]]) != ResidueNumber(L.groups[aa[n - 1]]) + 1) {
      ShowMessage("Job not created: residues numbering problem. The minimisation would likely give unexpected "
                  "results (if any). Please read the tutorial",
                  false);
      return 1;
    }

  struct Chain {
    size_t first;  // position in aa of the chain's first amino acid
    char letter;
  };
  std::vector<Chain> chains;
  std::vector<int> chainOf(aa.size());
  for (size_t n = 0; n < aa.size(); n++) {
    const Group *g = L.groups[aa[n]];
    if (chains.empty() || g->chain != chains.back().letter) chains.push_back({n, g->chain});
    chainOf[n] = int(chains.size());
  }
  struct Bridge {
    size_t first, second;  // positions in aa
  };
  std::vector<Bridge> bridges;
  std::vector<bool> bridged(aa.size(), false);
  for (size_t i = 0; i < aa.size(); i++) {
    if (L.groups[aa[i]]->code != 'C') continue;
    for (size_t j = i + 1; j < aa.size(); j++)
      if (L.groups[aa[j]]->code == 'C' && FormsBridge(L.groups[aa[i]], L.groups[aa[j]])) {
        bridges.push_back({i, j});
        bridged[i] = bridged[j] = true;
      }
  }
  // A bridged cysteine is named by its place within its own chain (counting
  // amino acids, so that terminal pseudo-groups do not shift it).
  auto jobNumber = [&](size_t n) { return int(n - chains[size_t(chainOf[n] - 1)].first) + 1; };

  std::string t;
  AppendFormat(&t, " %s\n", L.name);
  t += " \n \nDU\n    0    0    0    0    0\n";
  for (size_t k = 1; k <= chains.size(); k++) {
    AppendFormat(&t, " %s\n", L.name);
    AppendFormat(&t, "P%4d    0    1    3    1\n", bridges.empty() ? 0 : 1);
    int inChain = 0;
    for (size_t n = 0; n < aa.size(); n++) {
      if (chainOf[n] != int(k)) continue;
      const Group *g = L.groups[aa[n]];
      t += bridged[n] ? "CYX" : g->code == 'H' ? "HID" : ThreeLetterName(g);
      t += " 2";
      if (++inChain % 12 == 0) t += "\n";
    }
    if (inChain % 12 != 0) t += "\n";
    t += " \n";
    if (!bridges.empty()) {
      for (const Bridge &b : bridges) {
        if (chainOf[b.second] != int(k)) continue;
        AppendFormat(&t, "%5d%5dSG  SG     %2d\n", jobNumber(b.first), jobNumber(b.second),
                     chainOf[b.first] == chainOf[b.second] ? 0 : chainOf[b.first]);
      }
      t += " \n";
    }
  }
  t += "QUIT\n*EOF\n";
  for (const Chain &c : chains) t += c.letter;
  t += "\n";

  bool belly = selected < int(aa.size());
  t += " \n#Energy Minimisation Job\n";
  AppendFormat(&t, " &cntrl\n    imin=1, maxcyc=%d, cut=%.1f,\n", amberMaxCycles, 12.0);
  AppendFormat(&t, "    nsnb=%d, idiel=%d, scee=2.0, ntpr=50, ibelly=%d \n", 20, 0, belly ? 1 : 0);
  t += " &end\n";
  if (belly) {
    int run = 0;
    for (size_t n = 0; n < aa.size(); n++) {
      if (!Selected(L.groups[aa[n]])) continue;
      size_t last = n;
      while (last + 1 < aa.size() && Selected(L.groups[aa[last + 1]])) last++;
      AppendFormat(&t, "Group%d\n", run++);
      if (amberOption != 0) {
        t += "FIND\n* * S *\n* * B *\n* * 3 *\n* * E *\n";
        if (amberOption == 1) t += "N N M *\nC C M *\n";
        t += "SEARCH\n";
      }
      AppendFormat(&t, "RES %d %d\n", ResidueNumber(L.groups[aa[n]]) - offset, ResidueNumber(L.groups[aa[last]]) - offset);
      t += "END\n";
      n = last;
    }
    t += "END\n";
  }
  return AppendJobText(path, t, true);
}
