// celvane-probe commands that run the display code on a loaded file.
#pragma once

// Runs argv[1] when it names a display command; returns its exit code, or -1
// when argv[1] is not one of them.
int RunDisplayCommand(int argc, char **argv);
