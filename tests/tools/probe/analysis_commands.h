// celvane-probe commands that run the analysis routines on a loaded file.
#pragma once

// Runs argv[1] when it names an analysis command; returns its exit code, or
// -1 when argv[1] is not one of them.
int RunAnalysisCommand(int argc, char **argv);
