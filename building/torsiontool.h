// Side-chain torsion edit: the chi angles of one amino acid, or the part of
// a hetero group beyond one of its bonds, turned and then kept or put back.
#pragma once
#include <cstdint>
#include "model/types.h"

struct Group;

extern uint8_t torsionHetEdit;               // turning a hetero group about a bond
extern uint16_t torsionHetFrom, torsionHetTo; // the bond of a hetero edit
extern uint16_t torsionChiCount;             // chi angles offered (1 for a hetero edit)
extern uint16_t torsionChi;                  // 1-5 chi, 100 phi, 101 psi, 999 none
extern Point3D *torsionSavedPoints;          // group at the start of the edit
extern uint8_t *torsionAtomMask;             // hetero edit: 1 for the atoms that turn
extern uint8_t torsionBackboneChanged;       // phi or psi changed during the edit
extern double torsionSavedPhi, torsionSavedPsi;

// Group group of layer; null when the layer or the group is not there.
Group *GroupAt(short layer, uint16_t group);
// Chi angles of a residue code.
uint16_t ChiCountForCode(uint8_t code);
// The four atoms of chi (1-5) of group g, as shown; false when the group has
// no such chi.
bool ChiAtoms(short layer, uint16_t group, uint16_t chi, uint16_t atoms[4]);
// The bond (from, to) a chi turns about.
void ChiBond(uint16_t chi, uint16_t *from, uint16_t *to);

void StartTorsionEdit();
void RestoreTorsionEdit();  // Discard
void AcceptTorsionEdit();   // Accept
// Hetero edit: saves the group and marks the atoms beyond the bond; 1 when
// memory runs out.
short PrepareHetTorsion(short layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom);
// The torsion status line (idle redraw bit 0x200).
void ShowCurrentTorsion();
// Turns the heavy atoms after toAtom about the bond fromAtom -> toAtom by
// angle radians (the torsion about that bond decreases by angle).
void RotateAtomsAfter(short layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom, double angle);
// Turns the atoms marked in torsionAtomMask about fromAtom -> toAtom.
void RotateMaskedAtoms(short layer, uint16_t group, uint16_t fromAtom, uint16_t toAtom, double angle);
// Turns every heavy atom of the group about the axis p -> q.
void RotateGroupAboutAxis(short layer, uint16_t group, Point3D p, Point3D q, double angle);
// Ends an open torsion edit without putting anything back and frees its two
// work buffers (the layer is going away).
void EndTorsionTool();
