// Writers of the POV-Ray scene that the scene walk calls on render target 2.
// The export fills them; until then display/povwrite_standin.cpp writes nothing.
#pragma once
#include "model/types.h"

void WritePovBond(Point3D p1, Point3D p2);
void WritePovAtom(Point3D p);
void WritePovDistanceLabel(double x, double y, double z, double distance);
