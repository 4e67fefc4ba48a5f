// Headless stand-ins of the scene-file writers until the export exists.
#include "display/povwrite.h"

void WritePovBond(Point3D, Point3D) {}
void WritePovAtom(Point3D) {}
void WritePovDistanceLabel(double, double, double, double) {}
