// Dialog Manager.  For now only its start-up call.
#pragma once
#include "MacTypes.h"

// Nothing to set up yet; the resume procedure of the Mac is not used.
void InitDialogs(void *resumeProc);
