// Writing a file the safe way: into a temporary file beside it that is
// renamed over it only when every byte was written.
#pragma once
#include <cstdio>
#include <string>

// Opens a new temporary file beside path for writing, with the permissions the
// old file has (or a new one would get); its name goes to *temp.  Null when it
// cannot be made.
FILE *OpenReplacement(const char *path, std::string *temp);
// Closes the temporary file and renames it over path.  0 done; 1 when any
// write, the close or the rename failed: the temporary file is removed and
// the old file is left as it was.
short FinishReplacement(FILE *f, const std::string &temp, const char *path);
