// The scene walk shared by the 3D display and the scene export: the render
// target, the walk state, the two primitive entry points and the emitters of
// every group kind (amino acids, nucleotides, hetero groups, hydrogens, H-bonds).
#pragma once
#include <cstdint>
#include "model/layers.h"
#include "surfaces/rendertarget.h"  // renderTarget, currentColourIndex

// On the capture target, the destination whose behaviour the walk follows (1 or 2).
extern uint16_t captureAs;

// Walk state, set by the caller per layer and per group and by the emitters
// per primitive.  sideChainOnlyMode (settings.h) is the walked layer's flag 0x40.
extern Group **drawGroups;
extern AtomRecord **drawAtomRecords;
extern uint16_t drawGroupCount;       // groups in drawGroups
extern Group *previousGroup, *nextGroup;  // null at a layer's ends
extern int32_t byElementColourIndex;  // the by-element marker
extern uint8_t byElementDraw;         // the current primitive takes its element colour
extern uint8_t spaceFillGroup;        // the current group is drawn as van der Waals spheres
extern uint16_t currentElement;       // atomic number of the part being drawn
extern uint8_t caAtomDrawn;           // the atom being emitted is an alpha carbon
extern uint8_t showCarbonylOxygens;   // the walked layer's flag 0x20
extern uint8_t caTraceOnly;           // the walked layer's flag 0x8000
extern uint8_t hbondDrawing;          // set while EmitLayerHBonds runs
extern uint8_t mouseDragging;         // the view is being dragged
extern int16_t walkLayer;             // layer and group being walked (for the capture)
extern int32_t walkGroup;

// A point is missing when |x| or |y| reaches 9e80 (z is not tested).
bool PointMissing(const Point3D &p);
Point3D Midpoint(const Point3D &a, const Point3D &b);
// Atom slot of a group, or a missing point beyond its atoms.
Point3D GroupAtom(const Group *g, int slot);

void EmitBond(Point3D p1, Point3D p2);
void EmitAtom(Point3D p);
void EmitGroup(short layer, Group *g, uint16_t index);
// Returns 1 when the side chain must not be drawn.
short EmitBackbone(Group *g);
// Any amino acid 'A'..'Y' by its code: the backbone, then the side chain.
void EmitAminoAcid(Group *g);
// The layer's shown hydrogens: those of group, or every group's in the 3D
// view when group is -1.
void EmitLayerHydrogens(short layer, int group);
void EmitLayerHBonds(short layer);

short EmitNucleotideBackbone(Group *g, uint16_t o2Slot);
void EmitAdenine(Group *g);
void EmitCytosine(Group *g);
void EmitGuanine(Group *g);
void EmitThymineUracil(Group *g, bool thymine);
void EmitHeteroGroup(short layer, Group *g, uint16_t index);

// The group label text of an amino acid in labelNotation (at most 15 characters).
void GroupLabelText(const Group *g, uint16_t notation, char out[16]);

// Takes the layer's display flags into the walk state and points the walk at
// its groups; returns the group mask (0x1 shown, 0x3 with side chains only).
uint32_t StartLayerWalk(short layer);
// Walks one layer as the display does (visibility, the group mask, the
// neighbours, hydrogens and H-bonds) for the current render target.
void WalkLayerScene(short layer);

// A part of a group drawn from fixed slots: atoms with their element, and
// bonds split at the midpoint when the elements differ.  Drawn element by
// element (carbon first, then the others in the order of the atom list), each
// in its element colour when field is the marker, else in field.  A bond end
// outside the list is the alpha carbon (slot 1) or the backbone N (slot 0).
struct PartAtom {
  uint8_t slot, element;
};
struct PartBond {
  uint8_t a, b;
};
void EmitParts(Group *g, int32_t field, const PartAtom *atoms, int atomCount, const PartBond *bonds, int bondCount);

// Colour slot helpers of the emitters: table slot when field is the marker, else field.
int32_t SlotOrField(int32_t field, int slot);
