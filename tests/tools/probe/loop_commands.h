// celvane-probe commands of the loop builders (Build Loop, Scan Loop Database).
#pragma once

// Runs argv[1] when it names a loop command; returns its exit code, or -1
// when argv[1] is not one of them.
int RunLoopCommand(int argc, char **argv);
