// Stand-in for the label colour index that the colouring code keeps, until
// that code lands.
#pragma once
#include <cstdint>

extern int32_t labelColourIndex;  // colour index of new groups' labels
