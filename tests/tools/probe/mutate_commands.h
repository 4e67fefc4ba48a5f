// celvane-probe commands of the mutation tool.
#pragma once

// Runs argv[1] when it names a mutation command; returns its exit code, or
// -1 when argv[1] is not one of them.
int RunMutateCommand(int argc, char **argv);
