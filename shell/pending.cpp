// Stand-ins for the commands, tools and services still to be built, in one
// place: the commands say "not yet implemented" (a pick tool ends its pick
// mode first), the readers and writers fail after saying so, the helpers that
// follow other work do nothing.  Each definition is weak, so the real one (or
// a test double) takes its place.
#include <cstdint>

#include "shell/alignedit.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "windows/pending.h"
#include "windows/windowslots.h"

// ---- Services of the Apple, File and Save menus (shell/pendingservices.h) ---------

