// The names of the program's own files in the user folder, so that a file
// from outside (an entry fetched from the file server) never takes one; and
// the numbered files that programs sharing the folder each hold.
#pragma once
#include <cstdint>
#include <cstdio>

// True when name is one the program writes, reads or removes in the user
// folder (upper and lower case alike, for folders on file systems that do
// not tell them apart): the preference and recent-files files, a program
// update, the load logs, the work and result files of its commands (those
// numbered with any number), the energy reports ("*.E", "*.E<n>"), the
// matrix folder, and hidden names (the temporary files of saves).
bool IsProgramFileName(const char *name);

// A new empty file at path for writing and reading back ("w+"), made where
// whatever stood at the name (an old file, a planted link, pipe or device)
// was removed first, never opened through a link; one of this program's
// numbered files that it holds there is emptied in place, keeping the hold.
// Null when it cannot be made (a folder at the name, a read-only folder).
FILE *CreateFreshFile(const char *path);

// Numbered files of the user folder that several programs running on it
// would take alike (the load logs, error lists, alignment previews and loop
// results): each program holds the numbers it takes, as locks on bytes of a
// hidden file of claims in the folder ("." stem ".claims", or when something
// other than a file stands there or the program may not open it for reading
// and writing, the first of ".claims2" to ".claims8" that serves), and as a
// lock on each numbered file itself, opened (made empty until it is written)
// when the number is taken and kept open for the program's life: the system
// lets both go when the program ends, however it ends.  A number another
// program holds in any of those files (one whose mode changed while it ran,
// another user's) or on its numbered file (however the files of claims were
// removed or swapped meanwhile) is never taken, and a numbered file this
// program may not open to look at is left alone, which it says once.
// The first number after *counter that no other program holds, taken;
// *counter becomes it.  Without a file of claims, or when the locks in one
// of the names cannot be seen (a file this program may not open at all), a
// number whose file stands and that this program did not take is passed
// over, and a note says once for the folder that the numbered files go
// unclaimed; a folder that takes no new file (read-only, full) goes unsaid,
// as the numbered files cannot be made there either and their writers say
// so.
uint32_t ClaimNextNumber(const char *stem, uint32_t *counter);
// Takes number n of stem unless another program holds it (or, as above, may
// hold it): true when it is this program's now (its file may be written or
// removed).
bool ClaimNumber(const char *stem, uint32_t n);
// The writer of one of the program's own files calls this just before the
// file at file (path itself, or a temporary file about to be renamed over
// it) takes path: when path names a numbered file whose number this program
// took, that file is held from then on.
void HoldNumberedFile(const char *path, const char *file);
