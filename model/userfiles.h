// The names of the program's own files in the user folder, so that a file
// from outside (an entry fetched from the file server) never takes one; and
// the numbered files that programs sharing the folder each hold.
#pragma once
#include <cstdint>

// True when name is one the program writes, reads or removes in the user
// folder (upper and lower case alike, for folders on file systems that do
// not tell them apart): the preference and recent-files files, a program
// update, the load logs, the work and result files of its commands (those
// numbered with any number), the energy reports ("*.E", "*.E<n>"), the
// matrix folder, and hidden names (the temporary files of saves).
bool IsProgramFileName(const char *name);

// Numbered files of the user folder that several programs running on it
// would take alike (the load logs, "inputlog" and a number): each program
// holds the numbers it takes, as locks on bytes of a hidden file of claims
// in the folder ("." stem ".claims"), which the system lets go when the
// program ends, however it ends.
// The first number after *counter that no other program holds, taken;
// *counter becomes it.  Without a file of claims (a read-only folder) the
// next number is taken as it comes.
uint32_t ClaimNextNumber(const char *stem, uint32_t *counter);
// Takes number n of stem unless another program holds it: true when it is
// this program's now (its file may be written or removed).
bool ClaimNumber(const char *stem, uint32_t n);
