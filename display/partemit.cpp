// Drawing a group part from a table of slots, element by element.
#include "display/colours.h"
#include "display/scene.h"

// Draws a group part in one pass per element, so that colour and element change once per pass, and
// cuts bonds between unlike elements at the midpoint. The helper finds the element of a bond's
// slot; a slot outside the atom list counts as 6 for slot 1 and as 7 otherwise.
static uint16_t SlotElement(const PartAtom *atoms, int count, uint8_t slot) {
  for (int i = 0; i < count; i++)
    if (atoms[i].slot == slot) return atoms[i].element;
  return slot == 1 ? 6 : 7;
}

void EmitParts(Group *g, int32_t field, const PartAtom *atoms, int atomCount, const PartBond *bonds, int bondCount) {
  const bool byElement = field == byElementColourIndex;
  uint16_t done[8];
  int doneCount = 0;
  // Pass -1 draws carbon; each later pass takes an element at its first appearance in the list and
  // skips repeats, up to eight elements besides carbon.
  for (int pass = -1; pass < atomCount; pass++) {
    uint16_t element = 6;
    if (pass >= 0) {
      element = atoms[pass].element;
      bool seen = element == 6;
      for (int k = 0; k < doneCount; k++) seen = seen || done[k] == element;
      if (seen || doneCount == 8) continue;
      done[doneCount++] = element;
    }
    currentColourIndex = byElement ? SlotOrField(field, ElementSlot(element)) : field;
    currentElement = element;
    for (int i = 0; i < atomCount; i++)
      if (atoms[i].element == element) EmitAtom(GroupAtom(g, atoms[i].slot));
    for (int i = 0; i < bondCount; i++) {
      uint8_t a = bonds[i].a, b = bonds[i].b;
      uint16_t ea = SlotElement(atoms, atomCount, a), eb = SlotElement(atoms, atomCount, b);
      Point3D pa = GroupAtom(g, a), pb = GroupAtom(g, b);
      if (ea == element && eb == element)
        EmitBond(pa, pb);
      else if (ea == element)
        EmitBond(pa, Midpoint(pa, pb));
      else if (eb == element)
        EmitBond(pb, Midpoint(pa, pb));
    }
  }
}
