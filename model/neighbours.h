// Neighbour searches: the groups near a point, near the selection of the
// current layer, near another chain or near another layer, shown or selected
// as neighbourAction says (0 add to view, 1 display only, 2 select only,
// 3 add to selection), within neighbourRadius (an atom exactly at the radius
// counts).  Only heavy atoms count; missing atoms never do.
#pragma once
#include <cstdint>
#include "model/types.h"

// Layer is the picked atom's; every layer with neighbourAllLayers.  The
// number of groups marked.
int MarkGroupsNearPoint(Point3D p, short layer);
// With askFirst the radius dialog runs first.  0 when a group was marked; 1
// when none was or the dialog was cancelled.
short MarkNeighborsOfSelection(bool askFirst);
// Groups of different chains (hetero groups left out) within the radius of
// each other, in the layers searched: 0 when a pair was marked, else 1.
short MarkInterChainNeighbours(bool askFirst);
// Groups of different layers within the radius of each other: the number of
// pairs marked.  Holding the mouse button in the progress window stops the
// search; the marks made stay.
long MarkInterLayerNeighbours(bool askFirst);
