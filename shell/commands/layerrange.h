// What several menu commands ask first: which layers they act on, and
// whether the user wants to go on with the raw-sequence layer.
#pragma once

// With shift every layer, otherwise the current one; false when there is none.
bool CommandRange(short *first, short *last);
// False when the current layer is the raw sequence and the user declines.
bool RawSequenceConfirmed();
