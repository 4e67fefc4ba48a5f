// Backbone torsions of amino acids: reading phi, psi and omega across the
// chain links (building/backbone.h sets them).
#pragma once
#include "model/types.h"

struct Group;

// An amino acid proper: code up to 'Y' and not an HHT or OXT pseudo-group.
bool IsAminoAcidResidue(const Group *g);

// A torsion of four atoms, kNoTorsion when any of them is missing.
double TorsionOfAtoms(Point3D p1, Point3D p2, Point3D p3, Point3D p4);
// Degrees; kNoTorsion (999.999) where the link to the neighbour is absent.
void GetPhiPsi(short layer, unsigned short group, double *phi, double *psi);
void GetOmega(short layer, unsigned short group, double *omega);
