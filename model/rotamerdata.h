// The points of the rotamer library as read (building/rotamers.cpp reads and
// frees them): plain data, here so that the sequence builder can start a
// chain on the library's reference backbone.
#pragma once
#include "model/types.h"

extern Point3D *rotamerPoints;  // 0..2: reference N, CA, C; then the rotamers
extern long rotamerPointCount;
