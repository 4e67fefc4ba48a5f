// The label colour index that the colouring code (display/colours.cpp) keeps
// and the model gives every new group.
#pragma once
#include <cstdint>

extern int32_t labelColourIndex;  // colour index of new groups' labels
