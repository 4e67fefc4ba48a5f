// TextEdit.  For now only its start-up call.
#pragma once
#include "MacTypes.h"

// Nothing to set up yet.
void TEInit();
