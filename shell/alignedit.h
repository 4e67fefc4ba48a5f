// Align-window editing as the picks, drags and keys use it.
#pragma once
#include <cstdint>
#include "building/alignedit.h"

// Layer of the Align row the pointer last rested on; -1 none.
extern int16_t alignHoverRow;
