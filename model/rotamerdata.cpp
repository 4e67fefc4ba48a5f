// The points of the rotamer library; null until the library is read.
#include "model/rotamerdata.h"

Point3D *rotamerPoints = nullptr;
long rotamerPointCount = 0;
