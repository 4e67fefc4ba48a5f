// Mutation of one amino acid from the rotamer library: placing and scoring
// rotamers, changing the residue type, and Accept / Discard.  The pick tool
// and its Accept / Discard question are the shell's (shell/tools/).
#include "building/mutation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "building/densityfit.h"
#include "building/groupedit.h"
#include "building/rotamers.h"
#include "forcefield/forcefield.h"
#include "model/atomchange.h"
#include "model/celllist.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/notices.h"
#include "model/torsions.h"

uint16_t currentRotamer;
uint16_t mutationRotamerCount;
int16_t mutationScore;
int16_t mutationRotamerRequest = -1;
char mutationOldLetter;
char mutationLetter;
uint8_t mutationSameType;
char mutationSavedName[4];
char mutationFormerName[4];
uint16_t mutationSavedSidechainAtoms;
Point3D mutationSavedPoints[20];
uint8_t reconstructedGroupsPresent;

void (*mutationPickEnded)();

constexpr int16_t kRefusedScore = 9999;

// The residue's atom records before the last MutateGroup (names, elements,
// B-factors, occupancies ...), which Discard gives back.  Room for the
// largest residue with its hydrogens.
constexpr int kSavedRecordRoom = 32;
static AtomRecord savedRecords[kSavedRecordRoom];
static uint16_t savedRecordCount;

constexpr uint32_t kRedrawView = 0x1, kRedrawRotamerLine = 0x100;
// The tool window's prompt and message lines (the shell's kRedrawPrompt).
constexpr uint32_t kRedrawPrompt = 0x800;
constexpr uint32_t kMutationRedraw = 0x1 | 0x2 | 0x4 | kRedrawRotamerLine | kRedrawPrompt;

Group *MutationGroupPtr() {
  if (mutationLayer < 0 || mutationLayer > lastLayerIndex) return nullptr;
  Layer &L = layerTable[mutationLayer];
  if (!L.groups || mutationGroup >= L.groupCount) return nullptr;
  return L.groups[mutationGroup];
}

static const ResidueInfo *ResidueByName(const char *name) {
  for (const ResidueInfo &r : residueTable)
    if (strncmp(r.name, name, 3) == 0) return &r;
  return nullptr;
}

// Rotamers the library holds for a type; 0 when it has no block for it.
static uint16_t LibraryRotamers(char code) {
  if (code < 'A' || code > 'Z' || !rotamerPoints) return 0;
  return rotamerIndex[code - 'A'].count;
}

namespace {

// Disulfides after one cysteine moved.  The pairing is greedy in group
// order, so it falls apart into clusters of cysteines linked by SG distances
// within the larger limit: only the clusters of the moved cysteine and of
// its former partner can change.  The layer's cysteines, their SG positions
// and partners are kept from the last full search and checked on every call
// (any difference, and the full search runs again), so a quick fix of every
// residue no longer compares every cysteine with every other per rotamer.
constexpr double kSSTooClose2 = 0.25;  // the full search's limits, squared
constexpr double kSSSecondPass2 = 6.76;
constexpr int kSG = 5;

struct KeptCysteine {
  int group;
  const Group *record;
  Point3D sg;
  int32_t partner;
};

struct KeptDisulfides {
  short layer = -1;
  Group **groups = nullptr;
  uint16_t groupCount = 0;
  std::vector<KeptCysteine> cys;  // in group order
  CellList cells;                 // the SG atoms
};
KeptDisulfides kept;

double LinkLimit2() { return std::max(ssBondMaxDist2, kSSSecondPass2); }

// The SG of g as the full search sees it; missing when it takes no part.
Point3D SulfurOf(const Group *g) {
  if (!IsAminoAcidResidue(g) || g->atomCount <= kSG) return MissingPoint();
  return GroupAtoms(g)[kSG];
}

bool SamePoint(const Point3D &a, const Point3D &b) {
  if (IsMissing(a) || IsMissing(b)) return IsMissing(a) && IsMissing(b);
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

void KeepDisulfides(short layer) {
  const Layer &L = layerTable[layer];
  kept.layer = layer;
  kept.groups = L.groups;
  kept.groupCount = L.groupCount;
  kept.cys.clear();
  ClearCellList(&kept.cells, std::sqrt(LinkLimit2()));
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (!G || G->code != 'C') continue;
    const Point3D sg = SulfurOf(G);
    kept.cys.push_back(KeptCysteine{g, G, sg, G->disulfidePartner});
    AddCellAtoms(&kept.cells, uint16_t(g), kSG, &sg, 1);
  }
}

// The kept cysteine of group g, or null.
KeptCysteine *KeptOf(int g) {
  auto it = std::lower_bound(kept.cys.begin(), kept.cys.end(), g,
                             [](const KeptCysteine &c, int v) { return c.group < v; });
  return it != kept.cys.end() && it->group == g ? &*it : nullptr;
}

// The layer is as the kept record says, but for the SG of moved.
bool KeptStillHolds(short layer, int moved) {
  const Layer &L = layerTable[layer];
  if (kept.layer != layer || kept.groups != L.groups || kept.groupCount != L.groupCount) return false;
  for (const KeptCysteine &c : kept.cys) {
    const Group *G = L.groups[c.group];
    if (G != c.record || G->code != 'C' || G->disulfidePartner != c.partner) return false;
    if (c.group != moved && !SamePoint(SulfurOf(G), c.sg)) return false;
  }
  return KeptOf(moved) != nullptr;
}

// The cluster of from: every kept cysteine reached through SG distances in
// [too close, link limit], added to members (group indices).
void AddCluster(int from, std::vector<int> *members) {
  if (std::find(members->begin(), members->end(), from) != members->end()) return;
  const double limit = LinkLimit2();
  size_t next = members->size();
  members->push_back(from);
  for (; next < members->size(); next++) {
    const KeptCysteine *c = KeptOf((*members)[next]);
    ForEachNearbyAtom(kept.cells, c->sg, std::sqrt(limit), [&](const CellAtom &a) {
      const double d2 = SquaredDistance(a.p, c->sg);
      if (d2 < kSSTooClose2 || d2 > limit) return;
      if (std::find(members->begin(), members->end(), int(a.group)) == members->end()) members->push_back(a.group);
    });
  }
}

// The full search's greedy pairing, in group order, over members only.
void PairCluster(Layer &L, std::vector<int> &members) {
  std::sort(members.begin(), members.end());
  for (int g : members) {
    Group *G = L.groups[g];
    G->flags &= ~kGroupDisulfide;
    G->disulfidePartner = -1;
  }
  for (double limit : {double(ssBondMaxDist2), kSSSecondPass2})
    for (size_t a = 0; a < members.size(); a++)
      for (size_t b = a + 1; b < members.size(); b++) {
        KeptCysteine *A = KeptOf(members[a]), *B = KeptOf(members[b]);
        if (L.groups[A->group]->disulfidePartner >= 0) break;
        if (L.groups[B->group]->disulfidePartner >= 0) continue;
        if (IsMissing(A->sg) || IsMissing(B->sg)) continue;
        const double d2 = SquaredDistance(A->sg, B->sg);
        if (d2 < kSSTooClose2 || d2 > limit) continue;
        L.groups[A->group]->flags |= kGroupDisulfide;
        L.groups[B->group]->flags |= kGroupDisulfide;
        L.groups[A->group]->disulfidePartner = B->group;
        L.groups[B->group]->disulfidePartner = A->group;
      }
}

}  // namespace

void UpdateDisulfidesOf(short layer, uint16_t moved) {
  if (!KeptStillHolds(layer, moved)) {
    DetectSSBonds(layer);
    KeepDisulfides(layer);
    return;
  }
  Layer &L = layerTable[layer];
  KeptCysteine *c = KeptOf(moved);
  const Point3D sg = SulfurOf(L.groups[moved]);
  RemoveCellAtoms(&kept.cells, moved, kSG, &c->sg, 1);
  AddCellAtoms(&kept.cells, moved, kSG, &sg, 1);
  c->sg = sg;
  std::vector<int> members;
  AddCluster(moved, &members);
  if (c->partner >= 0 && KeptOf(c->partner)) AddCluster(c->partner, &members);
  PairCluster(L, members);
  for (int g : members) {
    KeptCysteine *m = KeptOf(g);
    Group *G = L.groups[g];
    G->scratch = m->partner;
    if (G->disulfidePartner != m->partner) L.flags |= kLayerHydrogensStale | kLayerTopologyStale;
    m->partner = G->disulfidePartner;
  }
}

int16_t ApplyRotamer(bool keepTopology) {
  Group *g = MutationGroupPtr();
  if (!g) return kRefusedScore;
  // Only the residue's own block is ever read; an index past it is refused.
  if (PlaceRotamer(g, char(g->code), currentRotamer) != 0) return kRefusedScore;
  if (g->code == 'C') UpdateDisulfidesOf(mutationLayer, mutationGroup);
  // As after a torsion change: the energy set-up places the hydrogens afresh
  // and chooses each histidine's tautomer again among the H-bonds the new
  // side chain makes.
  layerTable[mutationLayer].flags |= kLayerHydrogensStale | (keepTopology ? 0 : kLayerTopologyStale);
  long hbonds = 0, contacts = 0;
  EvaluateGroupContacts(mutationLayer, mutationGroup, true, &hbonds, &contacts);
  return int16_t(2 * contacts - hbonds);
}

namespace {

// Closer than this, a side-chain heavy atom stands in the way of another
// group's heavy atom (the score sees only pairs under the H-bond minimum).
constexpr double kCrowdedDistance = 3.0;

bool HeavyAtom(const AtomRecord *recs, int a) { return !recs || recs[a].element != 1; }

// The first atom that differs between rotamers: CB stands where the backbone
// puts it in every one, so a neighbour crowding CB would crowd them all and
// say nothing of the one to offer.
constexpr int kFirstRotamerAtom = 5;  // CG

// Two atoms this close (squared, A^2) are taken as bonded.
constexpr double kBonded2 = 4.0;

// A proline's CD is bonded to its N, so the CA, C and O of the residue
// peptide-bonded to that N lie 2.4-3 A from it in every rotamer: the bonds
// hold them there, not a contact.
bool HeldByThePeptideBond(const Group *G, int a, const Group *O, int b) {
  if (b < 1 || b > 3 || !IsAminoAcidResidue(O) || O->atomCount <= 3) return false;
  const Point3D n = GroupAtoms(G)[0], c = GroupAtoms(O)[2];
  return !IsMissing(n) && !IsMissing(c) && SquaredDistance(GroupAtoms(G)[a], n) <= kBonded2 &&
         SquaredDistance(c, n) <= kBonded2;
}

// Each atom of another group within reach of an atom the rotamer places
// (CG on), but for those the peptide bond holds near it: f(side-chain atom,
// other group, its atom, squared distance).
template <class F>
void ForEachSideChainNeighbour(short layer, uint16_t g, const CellList *cells, double reach, F f) {
  const Layer &L = layerTable[layer];
  const Group *G = L.groups[g];
  const Point3D *p = GroupAtoms(G);
  for (int a = kFirstRotamerAtom; a < G->atomCount; a++) {
    if (IsMissing(p[a])) continue;
    if (cells) {
      ForEachNearbyAtom(*cells, p[a], reach, [&](const CellAtom &c) {
        if (c.group != g && c.group < L.groupCount && c.atom < L.groups[c.group]->atomCount &&
            !HeldByThePeptideBond(G, a, L.groups[c.group], c.atom))
          f(a, c.group, c.atom, SquaredDistance(p[a], c.p));
      });
      continue;
    }
    for (uint16_t o = 0; o < L.groupCount; o++) {
      if (o == g) continue;
      const Group *O = L.groups[o];
      const Point3D *q = GroupAtoms(O);
      for (int b = 0; b < O->atomCount; b++)
        if (IsPlacedPoint(q[b]) && !HeldByThePeptideBond(G, a, O, b)) f(a, o, b, SquaredDistance(p[a], q[b]));
    }
  }
}

// What a nitrogen or oxygen of an amino acid can do in an H-bond, by its
// chemistry.  The score's typing lets every carboxylate oxygen donate (and
// a proline's N), so two acceptors 2.8 A apart counted as an H-bond and
// their crowding went unseen.
struct PolarAtomRole {
  char code;
  char name[5];  // as the records hold it
  bool donor, acceptor;
};
constexpr PolarAtomRole kPolarAtomRoles[] = {
    {'R', " NE ", true, false},  {'R', " NH1", true, false}, {'R', " NH2", true, false},
    {'N', " ND2", true, false},  {'N', " OD1", false, true}, {'Q', " NE2", true, false},
    {'Q', " OE1", false, true},  {'D', " OD1", false, true}, {'D', " OD2", false, true},
    {'E', " OE1", false, true},  {'E', " OE2", false, true}, {'H', " ND1", true, true},
    {'H', " NE2", true, true},   {'K', " NZ ", true, false}, {'W', " NE1", true, false},
    {'S', " OG ", true, true},   {'T', " OG1", true, true},  {'Y', " OH ", true, true},
};
constexpr int kBackboneN = 0, kBackboneO = 3;

// The donor (0x1) and acceptor (0x2) roles of atom a of group p: an amino
// acid's by the table (the backbone N donates but for proline's, O accepts),
// a water's oxygen both, the C-terminal oxygen's acceptor; any other atom
// (hetero groups, nucleotides, a name the table lacks) as its type says.
uint16_t ChemicalRoles(const Layer &L, int p, int a) {
  const Group *P = L.groups[p];
  const AtomRecord &r = L.atomRecords[p][a];
  if (P->flags & kGroupSolvent) return r.element == 8 ? kDonor | kAcceptor : r.hbondClass & 3;
  if (P->flags & kGroupCTermPseudo) return kAcceptor;
  if (P->code > 'Y' || P->code == 'X' || (P->flags & kGroupNTermPseudo)) return r.hbondClass & 3;
  if (a == kBackboneN) return P->code == 'P' ? 0 : kDonor;
  if (a == kBackboneO) return kAcceptor;
  for (const PolarAtomRole &role : kPolarAtomRoles)
    if (role.code == char(P->code) && strncmp(r.atomName, role.name, 4) == 0)
      return uint16_t((role.donor ? kDonor : 0) | (role.acceptor ? kAcceptor : 0));
  return r.hbondClass & 3;
}

// A donor on one side and an acceptor on the other.
bool DonorMeetsAcceptor(const Layer &L, int g, int a, int p, int b) {
  const uint16_t mine = ChemicalRoles(L, g, a), theirs = ChemicalRoles(L, p, b);
  return ((mine & kDonor) && (theirs & kAcceptor)) || ((theirs & kDonor) && (mine & kAcceptor));
}

// What the choice of a rotamer weighs beside its score: how near its side
// chain (CG on) comes to the other groups.  0 clear: no heavy atom within
// 3 A, but for what the score rewards; 1 crowded: one within 3 A; 2
// clashing: one closer than the score's bad contact (the H-bond minimum),
// which no H-bond the score sets against it makes possible.
enum : uint8_t { kStandsClear, kCrowded, kClashing };

struct SideChainContacts {
  double clearance;  // SideChainClearance
  uint8_t nearness;  // kStandsClear, kCrowded or kClashing
};

SideChainContacts ContactsOfSideChain(short layer, uint16_t g, const CellList *cells) {
  const Layer &L = layerTable[layer];
  const Group *G = L.groups[g];
  const AtomRecord *mine = L.atomRecords[g];
  const double clash2 = hbondMinDistNoH * hbondMinDistNoH;
  double closest2 = kClearanceReach * kClearanceReach;
  uint8_t nearness = kStandsClear;
  ForEachSideChainNeighbour(layer, g, cells, kClearanceReach, [&](int a, uint16_t o, int b, double d2) {
    if (d2 < closest2) closest2 = d2;
    if (nearness == kClashing || !(d2 < kCrowdedDistance * kCrowdedDistance)) return;
    const AtomRecord *theirs = L.atomRecords[o];
    if (!HeavyAtom(mine, a) || !HeavyAtom(theirs, b)) return;
    // What the score rewards is no crowding: an H-bond between a nitrogen
    // or an oxygen and another, where one of them can give the hydrogen and
    // the other take it (two acceptors repel), and the disulfide of two
    // cysteines.
    const Group *O = L.groups[o];
    const bool polar = mine && theirs && (mine[a].element == 7 || mine[a].element == 8) &&
                       (theirs[b].element == 7 || theirs[b].element == 8);
    if (polar && CountedHBond(&L, g, a, o, b) && DonorMeetsAcceptor(L, g, a, o, b)) return;
    if (G->code == 'C' && O->code == 'C' && a == 5 && b == 5 && d2 < 6.76) return;
    nearness = d2 < clash2 ? kClashing : kCrowded;
  });
  return SideChainContacts{std::sqrt(closest2), nearness};
}

}  // namespace

double SideChainClearance(short layer, uint16_t g, const CellList *cells) {
  return ContactsOfSideChain(layer, g, cells).clearance;
}

uint16_t ChooseBestRotamer(int16_t *bestScore, const CellList *cells, RotamerTies ties) {
  int16_t best = 9999;
  uint16_t kept = 0;
  SideChainContacts keptContacts{0, kClashing};
  const bool clearestOfEqual = ties == kTiesToClearest;
  for (uint16_t k = 0; k < mutationRotamerCount; k++) {
    currentRotamer = k;
    const int16_t score = ApplyRotamer();
    if (k > 0 && keptContacts.nearness == kStandsClear && (score > best || (score == best && !clearestOfEqual)))
      continue;
    // The score counts a contact only closer than the shortest H-bond
    // (about 2.2 A), so a ring 2.5 A from a carbon costs nothing and a
    // neighbouring H-bond wins; and an H-bond it counts offsets a contact,
    // so a carbon 1.8 A from an oxygen could score as well as no contact.
    // A rotamer whose side chain (CG on) comes within 3 A of another group's
    // heavy atom (but for what the score rewards) goes first only when every
    // one does, and one that comes closer than a bad contact only when
    // every one does that; then the score decides, and of equal scores,
    // where most rotamers tie at 0 however near they come, the mutation
    // tool offers the one standing clearest of the rest (of equal
    // clearances, the lowest number) and the side-chain fix takes the
    // lowest number, the library's most frequent.
    const SideChainContacts contacts = ContactsOfSideChain(mutationLayer, mutationGroup, cells);
    if (k > 0 && contacts.nearness > keptContacts.nearness) continue;
    const bool better = contacts.nearness < keptContacts.nearness || score < best ||
                        (clearestOfEqual && score == best && contacts.clearance > keptContacts.clearance);
    if (k == 0 || better) {
      best = score;
      kept = k;
      keptContacts = contacts;
    }
  }
  if (bestScore) *bestScore = best;
  return kept;
}

void DropGroupHBondsAndHydrogens(short layer, uint16_t group) {
  Layer &L = layerTable[layer];
  if (L.hbonds) RemoveGroupHBonds(layer, group);
  if (L.hydrogenCount > 0) {
    RemoveGroupHydrogens(layer, group);
    free(L.hbonds);
    L.hbonds = nullptr;
    L.hbondCount = 0;
  }
}

// Gives the residue under mutation a block of 4 + s + h points and as many
// records, both or neither: 1 when memory runs out (the residue is left as
// it was).  The points and records of the backbone stay; the side chain's
// points stay as far as there is room.  The other records are those of a
// loaded residue of type: its side chain and hydrogens, or with
// keepSideChain the residue's own side-chain records and the type's
// hydrogens.  Without a type the residue's records stay.
static short ReshapeGroup(uint16_t sideChain, uint16_t hydrogens, const ResidueInfo *type, bool keepSideChain) {
  Layer &L = layerTable[mutationLayer];
  Group *old = L.groups[mutationGroup];
  AtomRecord *oldRecs = L.atomRecords[mutationGroup];
  size_t points = 4 + size_t(sideChain) + hydrogens;
  Group *g = static_cast<Group *>(calloc(1, sizeof(Group) + points * sizeof(Point3D)));
  AtomRecord *recs = static_cast<AtomRecord *>(calloc(points, sizeof(AtomRecord)));
  if (!g || !recs) {
    free(g);
    free(recs);
    return 1;
  }
  // The residue's points move to a new block, which the force-field pair
  // lists of the layer cannot follow: they go, and the next set-up builds
  // them again.
  FreeAtomPairLists(mutationLayer);
  L.flags |= kLayerTopologyStale;
  *g = *old;
  size_t keep = old->atomCount < points ? old->atomCount : points;
  memcpy(GroupAtoms(g), GroupAtoms(old), keep * sizeof(Point3D));
  for (size_t i = keep; i < points; i++) GroupAtoms(g)[i] = MissingPoint();
  const bool templated = type && size_t(4 + type->sideChainCount + type->hydrogenCount) <= points;
  size_t keepRecs = !templated ? std::min(points, size_t(old->atomCount) + old->hydrogenSlots)
                    : keepSideChain ? keep
                                    : 4;
  if (templated) FillTemplateRecords(recs, *type);
  memcpy(recs, oldRecs, keepRecs * sizeof(AtomRecord));
  ClearAtomExtras(recs, int(points));
  g->atomCount = uint16_t(4 + sideChain);
  g->hydrogenSlots = hydrogens;
  free(old);
  free(oldRecs);
  L.groups[mutationGroup] = g;
  L.atomRecords[mutationGroup] = recs;
  return 0;
}

uint8_t SetResidueAtoms(const char *name) {
  Group *g = MutationGroupPtr();
  const ResidueInfo *r = ResidueByName(name);
  if (!g || !r) return 0;
  AtomRecord *recs = layerTable[mutationLayer].atomRecords[mutationGroup];
  if (g->atomCount + g->hydrogenSlots >= 4 + r->sideChainCount + r->hydrogenCount) {
    FillTemplateRecords(recs, *r);
    ClearAtomExtras(recs, 4 + r->sideChainCount + r->hydrogenCount);
  }
  return r->polar ? 1 : 0;
}

int16_t MutateGroup(char letter, int16_t rotamer) {
  Group *g = MutationGroupPtr();
  if (!g) return kRefusedScore;
  if (letter == 0) letter = char(g->code);
  const ResidueInfo *r = ResidueByCode(letter);
  if (!r) r = ResidueByCode('A');
  letter = r->code;
  // A type the library holds no rotamers for, or a residue whose atoms the
  // save area cannot hold, is refused before anything changes.
  if (letter != 'G' && LibraryRotamers(letter) == 0) {
    ShowMessage("The rotamer library holds no rotamers for this residue type.", false);
    return kRefusedScore;
  }
  if (g->atomCount > 20 || g->atomCount < 4) {
    ShowMessage("Sorry, only amino-acids can be mutated.", false);
    return kRefusedScore;
  }

  mutationActive = 1;
  DropGroupHBondsAndHydrogens(mutationLayer, mutationGroup);
  mutationSameType = letter == char(g->code);
  if (!mutationSameType) FreeAtomPairLists(mutationLayer);

  mutationSavedSidechainAtoms = uint16_t(g->atomCount - 4);
  memcpy(mutationSavedName, g->name, 3);
  mutationSavedName[3] = 0;
  memcpy(mutationFormerName, mutationSavedName, 4);
  const Point3D *atoms = GroupAtoms(g);
  for (int i = 0; i < g->atomCount; i++) mutationSavedPoints[i] = Sub(atoms[i], atoms[1]);
  const AtomRecord *recs = layerTable[mutationLayer].atomRecords[mutationGroup];
  savedRecordCount = uint16_t(std::min<int>(g->atomCount + g->hydrogenSlots, kSavedRecordRoom));
  memcpy(savedRecords, recs, savedRecordCount * sizeof(AtomRecord));

  uint16_t s = letter == 'G' ? 0 : r->sideChainCount;
  uint16_t h = r->hydrogenCount;
  if (ReshapeGroup(s, h, r, mutationSameType)) {
    mutationActive = 0;
    ShowMessage("Not enough memory to mutate this residue.", false);
    return kRefusedScore;
  }
  g = MutationGroupPtr();
  if (!mutationSameType) {
    if (r->polar) g->flags |= kGroupPolar;
    else g->flags &= ~uint32_t(kGroupPolar);
  }
  memset(g->name, 0, 4);
  memcpy(g->name, r->name, 3);
  g->code = uint8_t(letter);

  if (letter == 'G') {
    currentRotamer = 0;
    mutationRotamerCount = 1;
    return 0;
  }
  mutationRotamerCount = LibraryRotamers(letter);
  if (rotamer < 0) {
    const MapSlot &m = mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0];
    currentRotamer = (m.values && m.level1Shown) ? FitRotamerToDensity() : ChooseBestRotamer();
  } else {
    currentRotamer = uint16_t(rotamer) < mutationRotamerCount ? uint16_t(rotamer) : 0;
  }
  return ApplyRotamer();
}

void AcceptMutation() {
  Group *g = MutationGroupPtr();
  if (g) {
    AtomRecord *recs = layerTable[mutationLayer].atomRecords[mutationGroup];
    for (int i = 4; i < g->atomCount; i++) recs[i].bFactor = kNoBFactor;
    g->flags |= kGroupRebuiltSideChain;
    reconstructedGroupsPresent = 1;
    if (mutationOldLetter == 'C') DetectSSBonds(mutationLayer);
    layerTable[mutationLayer].flags &= ~uint32_t(kLayerTemplateLib);
    MarkLayerModified(mutationLayer);
  }
  mutationActive = 0;
}

void ApplyChosenMutation() {
  mutationScore = MutateGroup(mutationLetter, mutationRotamerRequest);
  if (MutationGroupPtr()) {
    redrawFlags |= kMutationRedraw;
    Layer &L = layerTable[mutationLayer];
    if (mutationOldLetter == 'C' && mutationActive) L.groups[mutationGroup]->flags &= ~uint32_t(kGroupDisulfide);
    EndAtomChange(mutationLayer, mutationGroup, mutationGroup, kAtomsMoved | kAtomSetChanged | kOnlyRangeChanged);
    // The new side chain's own H-bonds and contacts, as the rotamer placed
    // them, stay in the table.
    long hbonds = 0, contacts = 0;
    EvaluateGroupContacts(mutationLayer, mutationGroup, true, &hbonds, &contacts);
  }
  if (mutationPickEnded) mutationPickEnded();
  drawingBusy = 0;
}

void RestoreSideChainOnBackbone(Group *g, const Point3D *saved, int n) {
  Point3D *atoms = GroupAtoms(g);
  Point3D *pts = static_cast<Point3D *>(malloc(n * sizeof(Point3D)));
  if (!pts) return;
  memcpy(pts, saved, n * sizeof(Point3D));
  // Saved backbone onto the axes, then the axes onto the present backbone.
  double sx, sy, sz, rx, ry, rz;
  AnglesToAxes(Point3D{0, 0, 0}, pts[0], pts[2], &sx, &sy, &sz);
  AnglesToAxes(atoms[1], atoms[0], atoms[2], &rx, &ry, &rz);
  RotatePointsZ(sz, pts, n);
  RotatePointsY(sy, pts, n);
  RotatePointsX(sx - rx, pts, n);
  RotatePointsY(-ry, pts, n);
  RotatePointsZ(-rz, pts, n);
  for (int i = 4; i < n && i < g->atomCount; i++) atoms[i] = Add(pts[i], atoms[1]);
  free(pts);
}

void FinishMutation() {
  Group *g = MutationGroupPtr();
  if (!g || !mutationActive) {
    mutationActive = 0;
    return;
  }
  DropGroupHBondsAndHydrogens(mutationLayer, mutationGroup);
  if (!mutationSameType) FreeAtomPairLists(mutationLayer);

  const ResidueInfo *r = ResidueByName(mutationSavedName);
  uint16_t h = r ? r->hydrogenCount : 1;
  if (ReshapeGroup(mutationSavedSidechainAtoms, h, r, mutationSameType)) {
    // The mutated residue stays; the user can try again.
    ShowMessage("Not enough memory to put the residue back.", false);
    return;
  }
  g = MutationGroupPtr();
  memset(g->name, 0, 4);
  memcpy(g->name, mutationSavedName, 3);
  g->code = uint8_t(r ? r->code : 'G');
  // The records as they were, not the type's template; the pair lists were
  // released with the mutation and are built again by the next set-up.
  AtomRecord *recs = layerTable[mutationLayer].atomRecords[mutationGroup];
  int back = std::min<int>(savedRecordCount, g->atomCount + g->hydrogenSlots);
  for (int i = 0; i < back; i++) {
    recs[i] = savedRecords[i];
    recs[i].pairList = nullptr;
  }
  if (!mutationSameType) {
    if (r && r->polar) g->flags |= kGroupPolar;
    else g->flags &= ~uint32_t(kGroupPolar);
  }

  RestoreSideChainOnBackbone(g, mutationSavedPoints, 4 + mutationSavedSidechainAtoms);

  // The residue as it was: the mark the mutation made stays.
  EndAtomChange(mutationLayer, mutationGroup, mutationGroup,
                kAtomsMoved | kAtomSetChanged | kOnlyRangeChanged | kPositionsRestored);
  if (g->flags & kGroupPolar) {
    long hbonds = 0, contacts = 0;
    EvaluateGroupContacts(mutationLayer, mutationGroup, false, &hbonds, &contacts);
  }
  mutationActive = 0;
  redrawFlags |= kMutationRedraw;
}

void FormatRotamerInfo() {
  if (!mutationActive) return;
  char line[256] = "rotamer ";
  AppendInt(line, currentRotamer + 1);
  strcat(line, "/");
  AppendInt(line, mutationRotamerCount);
  strcat(line, "  score: ");
  AppendInt(line, mutationScore);
  if (rotamerProbabilities && mutationLetter >= 'A' && mutationLetter <= 'Z') {
    const RotamerIndexEntry &e = rotamerIndex[mutationLetter - 'A'];
    long entry = long(e.firstProbability) + currentRotamer;
    Group *g = MutationGroupPtr();
    if (currentRotamer < e.count && entry < rotamerProbabilityCount && g) {
      const RotamerProbability &p = rotamerProbabilities[entry];
      strcat(line, "  prob: ");
      AppendReal(line, p.probability * 0.0001);
      size_t len = strlen(line);
      char own = (g->flags & kGroupHelix) ? 'h' : (g->flags & kGroupStrand) ? 's' : 'c';
      snprintf(line + len, sizeof line - len, " for %c/%c", p.classLetter, own);
    }
  }
  snprintf(messageLine, sizeof messageLine, "%s", line);
  redrawFlags |= kRedrawPrompt;
}

void StepMutationRotamer(int delta) {
  if (!mutationActive || mutationRotamerCount == 0) return;
  int k = int(currentRotamer) + delta;
  if (k < 0) k = mutationRotamerCount - 1;
  if (k >= mutationRotamerCount) k = 0;
  currentRotamer = uint16_t(k);
  Group *g = MutationGroupPtr();
  // Gly has one "rotamer" and nothing to place.
  mutationScore = (g && g->code == 'G') ? 0 : ApplyRotamer();
  redrawFlags |= kRedrawView | kRedrawRotamerLine | kRedrawPrompt;
}
