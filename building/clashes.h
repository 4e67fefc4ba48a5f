// Close contacts of a residue's side chain with the backbone (and CB) of the
// other groups: the count the rotamer filters of side-chain fixing use.
#pragma once
#include <cstdint>

// Contacts closer than the H-bond minimum distance between the side-chain
// atoms (index 4 on) of group and the first five atoms (N, CA, C, O, CB) of
// every other group first .. end - 1.  Amino-acid partners whose CA is more
// than 20 A from the group's CA are skipped (when both CAs are present).
uint16_t CountSidechainClashes(short layer, uint16_t group, uint16_t first, uint16_t end);
