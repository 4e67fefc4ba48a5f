// GROMOS96 energy terms: per-entry kernels (positions in, energy out, forces
// added) and the per-group routines that walk a topology slot's term lists.
#pragma once
#include <cstdint>
#include "forcefield/forcefield.h"

extern short energyLayer;  // the layer under computation; other groups' positions come from it

// Kernels: energy of one entry; forces are added to f[].
double BondKernel(const Point3D *const r[2], Point3D *const f[2], double kb, double b0);
double AngleKernel(const Point3D *const r[3], Point3D *const f[3], double k, double cos0);  // r[0] vertex
double ImproperKernel(const Point3D *const r[4], Point3D *const f[4], double k, double xi0);
double TorsionKernel(const Point3D *const r[4], Point3D *const f[4], int multiplicity,
                     double cosDelta, double k);
// Lennard-Jones energy of a pair; *coulomb (may be null) receives the Coulomb
// energy when qq (138.9354 x qa x qb) is used.
double PairKernel(const Point3D &a, const Point3D &b, Point3D *fa, Point3D *fb, double c12,
                  double c6, bool withCoulomb, double qq, double *coulomb);

void PairLJParams(int typeA, int typeB, double *c12, double *c6);
void Pair14LJParams(unsigned typeA, unsigned typeB, double *c12, double *c6);

double BondEnergy(short layer, uint16_t group, Group *record, const BondTerm *list);
double AngleEnergy(short layer, uint16_t group, Group *record, const AngleTerm *list);
double ImproperEnergy(short layer, uint16_t group, Group *record, const ImproperTerm *list);
double TorsionEnergy(short layer, uint16_t group, Group *record, const TorsionTerm *list);
double NonBondedEnergy(short layer, uint16_t group, uint16_t first, uint16_t end, uint16_t flags,
                       double *coulomb, float *ljPerGroup, float *coulombPerGroup);
double RestraintEnergy(short layer, short sameLayer, uint16_t group);
