// Process Manager: ending the program.
#pragma once
#include "MacTypes.h"

// Closes every window and ends the process with status 0.
[[noreturn]] void ExitToShell();
