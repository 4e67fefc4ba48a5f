// Windows that are not built yet answer through windows/pending.cpp.  Each
// definition there is weak: the real window's definition (or a test double)
// takes its place without touching the callers.
#pragma once

#define CELVANE_PENDING __attribute__((weak))

// Tells the user the command is not yet implemented; returns 1 (failed).
short NotYetImplemented();
