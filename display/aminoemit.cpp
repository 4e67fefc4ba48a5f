// Emitters of the twenty amino acids: the backbone with its half peptide
// bonds, the alpha-carbon trace, the group label, the side chains from one
// table of atoms and bonds by atom slot, and the cysteine disulfide.
#include <cstdio>
#include <cstring>
#include "display/capture.h"
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/scene.h"
#include "model/settings.h"

namespace {

// Draws one residue in two steps: EmitBackbone emits the main chain and the label, and its return
// value tells EmitAminoAcid whether the side chain from kSideChains may follow. Colour, element
// and the alpha-carbon mark travel in globals that have to be set before the EmitAtom or EmitBond
// call that uses them, so the order of assignments and calls matters. A bond to a neighbouring
// residue is drawn only up to its midpoint, which leaves the other half to the neighbour's own
// call.
enum : uint8_t { kN = 0, kCA = 1, kC = 2, kO = 3 };

// Tryptophan is the largest entry with 10 atoms and 12 bonds, so the bond limit has no room to
// spare.
constexpr int kMaxSideAtoms = 11;
constexpr int kMaxSideBonds = 12;

// Atoms are pairs of slot and atomic number, bonds are pairs of slots. Serine's {5, 8} is an
// oxygen in slot 5, and {1, 4} ties the alpha carbon to the first side-chain atom, so the link to
// the backbone belongs to the side chain.
struct SideChain {
  char code;
  uint8_t atomCount, bondCount;
  PartAtom atoms[kMaxSideAtoms];  // side-chain atoms (proline also lists its N)
  PartBond bonds[kMaxSideBonds];
};

// Slots follow the residue table: 0 N, 1 CA, 2 C, 3 O, side chain from 4.
const SideChain kSideChains[] = {
    {'A', 1, 1, {{4, 6}}, {{1, 4}}},
    {'R', 7, 7, {{4, 6}, {5, 6}, {6, 6}, {7, 7}, {8, 6}, {9, 7}, {10, 7}},
     {{1, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {8, 10}}},
    {'N', 4, 4, {{4, 6}, {5, 6}, {6, 8}, {7, 7}}, {{1, 4}, {4, 5}, {5, 6}, {5, 7}}},
    {'D', 4, 4, {{4, 6}, {5, 6}, {6, 8}, {7, 8}}, {{1, 4}, {4, 5}, {5, 6}, {5, 7}}},
    {'C', 2, 2, {{4, 6}, {5, 16}}, {{1, 4}, {4, 5}}},
    {'Q', 5, 5, {{4, 6}, {5, 6}, {6, 6}, {7, 8}, {8, 7}}, {{1, 4}, {4, 5}, {5, 6}, {6, 7}, {6, 8}}},
    {'E', 5, 5, {{4, 6}, {5, 6}, {6, 6}, {7, 8}, {8, 8}}, {{1, 4}, {4, 5}, {5, 6}, {6, 7}, {6, 8}}},
    {'G', 0, 0, {}, {}},
    {'H', 6, 7, {{4, 6}, {5, 6}, {6, 7}, {7, 6}, {8, 6}, {9, 7}},
     {{1, 4}, {4, 5}, {5, 7}, {7, 9}, {8, 9}, {8, 6}, {5, 6}}},
    {'I', 4, 4, {{4, 6}, {5, 6}, {6, 6}, {7, 6}}, {{1, 4}, {4, 5}, {4, 6}, {5, 7}}},
    {'L', 4, 4, {{4, 6}, {5, 6}, {6, 6}, {7, 6}}, {{1, 4}, {4, 5}, {5, 6}, {5, 7}}},
    {'K', 5, 5, {{4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 7}}, {{1, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
    {'M', 4, 4, {{4, 6}, {5, 6}, {6, 16}, {7, 6}}, {{1, 4}, {4, 5}, {5, 6}, {6, 7}}},
    {'F', 7, 8, {{4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}},
     {{1, 4}, {4, 5}, {5, 6}, {5, 7}, {7, 9}, {6, 8}, {10, 8}, {10, 9}}},
    {'P', 4, 4, {{4, 6}, {5, 6}, {6, 6}, {0, 7}}, {{1, 4}, {4, 5}, {5, 6}, {6, 0}}},
    {'S', 2, 2, {{4, 6}, {5, 8}}, {{1, 4}, {4, 5}}},
    {'T', 3, 3, {{4, 6}, {5, 8}, {6, 6}}, {{1, 4}, {4, 6}, {4, 5}}},
    {'W', 10, 12, {{4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 7}, {9, 6}, {10, 6}, {11, 6}, {12, 6}, {13, 6}},
     {{1, 4}, {4, 5}, {5, 6}, {5, 7}, {7, 10}, {10, 12}, {12, 13}, {13, 11}, {11, 9}, {9, 7}, {6, 8}, {8, 9}}},
    {'Y', 8, 9, {{4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}, {11, 8}},
     {{1, 4}, {4, 5}, {5, 6}, {5, 7}, {7, 9}, {6, 8}, {10, 8}, {10, 9}, {10, 11}}},
    {'V', 3, 3, {{4, 6}, {5, 6}, {6, 6}}, {{1, 4}, {4, 5}, {4, 6}}},
};
// Only the number of rows is checked; the letters have to be kept distinct by hand.
static_assert(sizeof(kSideChains) / sizeof(kSideChains[0]) == kResidueCount, "one side chain per amino acid");

// The index by letter is filled on the first call. Static storage starts as null, so a letter
// without a row gives null, as does a code beyond the array.
const SideChain *SideChainOf(uint8_t code) {
  static const SideChain *byCode[128];
  static bool built = false;
  if (!built) {
    for (const SideChain &s : kSideChains) byCode[uint8_t(s.code)] = &s;
    built = true;
  }
  return code < 128 ? byCode[code] : nullptr;
}

bool InSlab(const Point3D &p) { return !slabOn || (p.z >= slabNear && p.z <= slabFar); }

// A capture counts as GL only when it follows the GL target, so it records labels just where GL
// would draw them.
bool DrawsLabels() { return renderTarget == kRenderGL || (renderTarget == kRenderCapture && captureAs == kRenderGL); }

void GroupColourGL(int32_t c) {
  if (renderTarget == kRenderGL) SetGroupColourGL(c);
}

void EmitDisulfide(Group *g) {
  int p = g->disulfidePartner;
  if (!(g->flags & kGroupDisulfide) || p < 0 || p >= drawGroupCount || !colourIndexTable) return;
  Group *h = drawGroups[p];
  // Partners name each other by index, and the bond is drawn only from the higher one. For groups
  // 10 and 50, the call for 50 passes (10 < 50) and the call for 10 returns here, so the bond is
  // not drawn twice.
  if (h == g || h->code != 'C' || p >= h->disulfidePartner) return;
  // The slab test of g itself was already made in EmitBackbone; only the partner is still open.
  if (!InSlab(GroupAtom(h, kCA))) return;
  currentColourIndex = colourIndexTable[kColourSSBond];
  EmitBond(GroupAtom(g, 5), GroupAtom(h, 5));
}

}  // namespace

// Notations 0 to 3 use the residue name, 4 and 5 the one-letter code, higher ones the number
// alone; odd values up to 5 add a blank. For ALA with number 12, notations 0 to 6 give ALA12, ALA
// 12, Ala12, Ala 12, A12, A 12 and 12.
void GroupLabelText(const Group *g, uint16_t notation, char out[16]) {
  char name[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < 4 && g->name[i]; i++) name[i] = g->name[i];
  char head[6] = "";
  if (notation <= 3) {
    strcpy(head, name);
    if (notation >= 2)
      for (int i = 1; i <= 2; i++)
        if (head[i] >= 'A' && head[i] <= 'Z') head[i] = char(head[i] + 32);
  } else if (notation <= 5) {
    head[0] = char(g->code);
    head[1] = 0;
  }
  bool blank = notation <= 5 && (notation & 1);
  // With at most 4 name characters, a blank and 8 of the number, the label needs 13 characters and
  // fits in out.
  char number[9];
  snprintf(number, sizeof number, "%.8s", g->number);
  snprintf(out, 16, "%s%s%s", head, blank ? " " : "", number);
}

// Returns 1 when the side chain must be left out: the alpha carbon lies outside the slab, or a
// drag is going on without motionSideChains.
short EmitBackbone(Group *g) {
  Point3D ca = GroupAtom(g, kCA);
  if (!InSlab(ca)) return 1;
  auto bb = [g](int slot) { return SlotOrField(g->colourBackbone, slot); };
  // With the backbone hidden, the alpha carbon is still drawn, in the side-chain colour, because
  // the first side-chain bond starts there.
  if (sideChainOnlyMode && !(g->flags & kGroupShown)) {
    currentColourIndex = SlotOrField(g->colourSideChain, kColourC);
    if (g->colourSideChain != byElementColourIndex && g->colourSideChain != g->colourBackbone)
      GroupColourGL(g->colourSideChain);
    currentElement = 6;
    caAtomDrawn = 1;
    EmitAtom(ca);
    caAtomDrawn = 0;
    return 0;
  }
  if (caTraceOnly) {
    currentElement = 6;
    caAtomDrawn = 1;
    currentColourIndex = bb(kColourC);
    if ((g->flags & kGroupLinkedPrev) && previousGroup && !(previousGroup->flags & kGroupNTermPseudo)) {
      currentColourIndex = bb(kColourN);
      EmitBond(Midpoint(GroupAtom(previousGroup, kCA), ca), ca);
    }
    if ((g->flags & kGroupLinkedNext) && nextGroup && !(nextGroup->flags & kGroupCTermPseudo)) {
      currentColourIndex = bb(kColourC);
      EmitBond(ca, Midpoint(ca, GroupAtom(nextGroup, kCA)));
    }
    EmitAtom(ca);
    caAtomDrawn = 0;
  } else {
    Point3D n = GroupAtom(g, kN), c = GroupAtom(g, kC), o = GroupAtom(g, kO);
    currentColourIndex = g->colourBackbone;
    if ((g->flags & kGroupLinkedPrev) && !(g->flags & kGroupHasNTermPseudo) && previousGroup) {
      currentColourIndex = bb(kColourN);
      currentElement = 7;
      EmitBond(Midpoint(GroupAtom(previousGroup, kC), n), n);
    }
    if ((g->flags & kGroupLinkedNext) && nextGroup) {
      currentColourIndex = bb(kColourC);
      currentElement = 6;
      EmitBond(c, Midpoint(c, GroupAtom(nextGroup, kN)));
    }
    currentColourIndex = bb(kColourN);
    currentElement = 7;
    EmitAtom(n);
    // N to CA changes colour and element halfway, so it is emitted as two halves with the globals
    // switched in between. CA to C joins two carbons and goes out whole.
    EmitBond(n, Midpoint(n, ca));
    currentColourIndex = bb(kColourC);
    currentElement = 6;
    EmitBond(Midpoint(n, ca), ca);
    EmitAtom(c);
    caAtomDrawn = 1;
    EmitAtom(ca);
    caAtomDrawn = 0;
    EmitBond(ca, c);
    if (showCarbonylOxygens) {
      EmitBond(c, Midpoint(c, o));
      currentColourIndex = bb(kColourO);
      currentElement = 8;
      EmitAtom(o);
      EmitBond(Midpoint(c, o), o);
    }
  }
  // Set before returning, so that the side chain emitted next by EmitAminoAcid finds its colour in
  // force.
  if (g->colourSideChain != g->colourBackbone) GroupColourGL(g->colourSideChain);
  if (DrawsLabels() && (liveRotationLabels || !mouseDragging) && (g->flags & kGroupLabelShown) && labelKind == 1) {
    char text[16];
    GroupLabelText(g, labelNotation, text);
    RGBColor colour = labelColour;
    // A label colour of 0 means the group has none of its own and keeps labelColour.
    if (g->colourLabel != 0) Index2Color(g->colourLabel, &colour);
    if (PointMissing(ca))
      ;
    else if (renderTarget == kRenderCapture)
      CaptureLabel(ca, text, colour);
    else
      DrawTextGL(ca.x, ca.y, ca.z, text, colour);
  }
  return mouseDragging && !motionSideChains ? 1 : 0;
}

void EmitAminoAcid(Group *g) {
  const SideChain *s = SideChainOf(g->code);
  if (!s) return;
  // EmitBackbone stands first in the condition so that it runs even when the side chain is hidden.
  if (EmitBackbone(g) || !(g->flags & kGroupSideChainShown)) return;
  EmitParts(g, g->colourSideChain, s->atoms, s->atomCount, s->bonds, s->bondCount);
  if (g->code == 'C') EmitDisulfide(g);
}
