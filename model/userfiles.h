// The names of the program's own files in the user folder, so that a file
// from outside (an entry fetched from the file server) never takes one.
#pragma once

// True when name is one the program writes, reads or removes in the user
// folder (upper and lower case alike, for folders on file systems that do
// not tell them apart): the preference and recent-files files, a program
// update, the load logs, the work and result files of its commands (those
// numbered with any number), the energy reports ("*.E", "*.E<n>"), the
// matrix folder, and hidden names (the temporary files of saves).
bool IsProgramFileName(const char *name);
