// The Select menu and its Group Kind, Property and SS sub-menus.
#pragma once

// Select > Visible Groups on layers first to last: the groups shown or drawn
// as ribbon, only those whose test atom lies within the slab while it is on.
void SelectVisibleGroups(short first, short last);
