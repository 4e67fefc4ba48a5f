// Running outside commands from tests.
#pragma once
#include <string>

// Runs command through the shell with standard error joined to standard
// output; returns its wait status and appends its output to *out.
int RunCommand(const std::string &command, std::string *out);
