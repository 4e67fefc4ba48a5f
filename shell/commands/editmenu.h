// The Edit menu: undo and redo, the alignment edits, the sequence search,
// merging the selection of several layers, renaming, secondary-structure
// assignment and resetting the orientation.
#pragma once

// Edit > Create Merged Layer from Selection: the selected groups of every
// layer, written in the reference layer's file frame, loaded as a new layer.
// 0 done; 1 refused (fewer than two layers hold a selection) or failed.
short CreateMergedLayer();
