// Emitters of the five nucleotides: the sugar-phosphate backbone with its
// half phosphodiester bonds, then the base from a table of slots.
#include <initializer_list>
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/scene.h"
#include "model/settings.h"

namespace {

// Backbone slots of every nucleotide.
enum : uint8_t { kP = 0, kO1P, kO2P, kO5, kC5, kC4, kO4, kC3, kO3, kC2, kC1 };

// Each atom pairs a slot with its element number, and each bond joins two slots. The counts must
// match the lists: unused entries are zero, and slot 0 is the phosphorus.
struct Base {
  uint8_t atomCount, bondCount;
  PartAtom atoms[13];  // C1' first, then carbons, nitrogens, oxygens
  PartBond bonds[13];
};

// C1' is listed although the backbone draws it too, because the last bond joins it to the base.
// Its element 6 here makes EmitParts split that bond between carbon and nitrogen.
const Base kAdenine = {11, 12,
                       {{kC1, 6}, {12, 6}, {14, 6}, {15, 6}, {18, 6}, {20, 6}, {11, 7}, {13, 7}, {16, 7}, {17, 7}, {19, 7}},
                       {{15, 14}, {14, 20}, {20, 11}, {20, 19}, {14, 13}, {12, 13}, {12, 11}, {18, 17}, {18, 19}, {15, 17}, {15, 16}, {kC1, 11}}};
// The 13 bonds fill the array completely, so a longer list needs a larger array in Base.
const Base kGuanine = {12, 13,
                       {{kC1, 6}, {18, 6}, {21, 6}, {14, 6}, {15, 6}, {12, 6}, {17, 7}, {19, 7}, {20, 7}, {13, 7}, {11, 7}, {16, 8}},
                       {{15, 14}, {14, 21}, {21, 11}, {21, 20}, {14, 13}, {12, 13}, {12, 11}, {18, 17}, {18, 20}, {18, 19}, {15, 17}, {15, 16}, {kC1, 11}}};
const Base kThymine = {10, 10,
                       {{kC1, 6}, {17, 6}, {18, 6}, {19, 6}, {12, 6}, {15, 6}, {14, 7}, {11, 7}, {13, 8}, {16, 8}},
                       {{15, 17}, {17, 19}, {17, 18}, {19, 11}, {12, 11}, {12, 14}, {15, 14}, {15, 16}, {12, 13}, {kC1, 11}}};
const Base kUracil = {9, 9,
                      {{kC1, 6}, {17, 6}, {18, 6}, {12, 6}, {15, 6}, {14, 7}, {11, 7}, {13, 8}, {16, 8}},
                      {{15, 17}, {17, 18}, {18, 11}, {12, 11}, {12, 14}, {15, 14}, {15, 16}, {12, 13}, {kC1, 11}}};
const Base kCytosine = {9, 9,
                        {{kC1, 6}, {12, 6}, {16, 6}, {17, 6}, {18, 6}, {11, 7}, {14, 7}, {15, 7}, {13, 8}},
                        {{16, 17}, {17, 18}, {18, 11}, {12, 11}, {12, 14}, {16, 14}, {16, 15}, {12, 13}, {kC1, 11}}};

// The backbone call comes first and returns 1 when the slab cuts the nucleotide, which drops the
// base as well. The side-chain flag hides only the base.
void EmitBase(Group *g, uint16_t o2Slot, const Base &base) {
  if (EmitNucleotideBackbone(g, o2Slot) || !(g->flags & kGroupSideChainShown)) return;
  EmitParts(g, g->colourSideChain, base.atoms, base.atomCount, base.bonds, base.bondCount);
}

}  // namespace

short EmitNucleotideBackbone(Group *g, uint16_t o2Slot) {
  Point3D at[11];
  for (int i = 0; i < 11; i++) at[i] = GroupAtom(g, i);
  // C1' alone decides for the whole nucleotide, so none is cut in the middle.
  if (slabOn && (at[kC1].z < slabNear || at[kC1].z > slabFar)) return 1;
  auto nb = [g](int slot) { return SlotOrField(g->colourBackbone, slot); };
  // Draws the half of a bond next to its first atom in the current colour. A bond between unlike
  // elements therefore needs two calls, one under each element's colour.
  auto half = [&](int from, int to) { EmitBond(at[from], Midpoint(at[from], at[to])); };
  Point3D o2 = o2Slot ? GroupAtom(g, o2Slot) : MissingPoint();
  currentColourIndex = g->colourBackbone;
  // The bond between two nucleotides is shared: this group draws the phosphorus half towards the
  // previous O3', and the previous group draws the oxygen half through its own next link.
  if ((g->flags & kGroupLinkedPrev) && previousGroup) {
    currentColourIndex = nb(kColourP);
    currentElement = 15;
    EmitBond(Midpoint(GroupAtom(previousGroup, kO3), at[kP]), at[kP]);
  }
  if ((g->flags & kGroupLinkedNext) && nextGroup) {
    currentColourIndex = nb(kColourO);
    currentElement = 8;
    EmitBond(at[kO3], Midpoint(at[kO3], GroupAtom(nextGroup, kP)));
  }
  currentColourIndex = nb(kColourC);
  currentElement = 6;
  for (int s : {kC1, kC2, kC3, kC4, kC5}) EmitAtom(at[s]);
  // Only the carbon half of the O2' bond is drawn here; the oxygen half follows once the oxygen
  // colour is set.
  if (o2Slot) EmitBond(at[kC2], Midpoint(at[kC2], o2));
  EmitBond(at[kC5], at[kC4]);
  EmitBond(at[kC4], at[kC3]);
  EmitBond(at[kC3], at[kC2]);
  EmitBond(at[kC2], at[kC1]);
  half(kC4, kO4);
  half(kC1, kO4);
  currentColourIndex = nb(kColourO);
  currentElement = 8;
  half(kO4, kC4);
  half(kO4, kC1);
  half(kO5, kC5);
  half(kO3, kC3);
  currentColourIndex = nb(kColourC);
  currentElement = 6;
  half(kC5, kO5);
  half(kC3, kO3);
  currentColourIndex = nb(kColourO);
  currentElement = 8;
  if (o2Slot) {
    EmitAtom(o2);
    EmitBond(o2, Midpoint(at[kC2], o2));
  }
  for (int s : {kO1P, kO2P, kO5, kO4, kO3}) EmitAtom(at[s]);
  half(kO1P, kP);
  half(kO2P, kP);
  half(kO5, kP);
  currentColourIndex = nb(kColourP);
  currentElement = 15;
  EmitAtom(at[kP]);
  half(kP, kO1P);
  half(kP, kO2P);
  half(kP, kO5);
  // EmitParts sets only the colour index, so GL needs its colour switched here before the base is
  // drawn.
  if (renderTarget == kRenderGL && g->colourSideChain != g->colourBackbone) SetGroupColourGL(g->colourSideChain);
  return 0;
}

// Base and backbone fill slots 0 to 20, so a 22nd atom means an O2' in slot 21. Guanine and
// cytosine follow the same rule with their own counts.
void EmitAdenine(Group *g) { EmitBase(g, g->atomCount == 22 ? 21 : 0, kAdenine); }
void EmitGuanine(Group *g) { EmitBase(g, g->atomCount == 23 ? 22 : 0, kGuanine); }
void EmitCytosine(Group *g) { EmitBase(g, g->atomCount == 20 ? 19 : 0, kCytosine); }
void EmitThymineUracil(Group *g, bool thymine) {
  if (thymine)
    EmitBase(g, 0, kThymine);
  else
    EmitBase(g, 19, kUracil);
}
