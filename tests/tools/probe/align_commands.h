// celvane-probe commands for sequence alignment between two loaded files.
#pragma once

// Runs argv[1] when it names an alignment command; returns its exit code, or
// -1 when argv[1] is not one of them.
int RunAlignCommand(int argc, char **argv);
