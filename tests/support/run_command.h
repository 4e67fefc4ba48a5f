// Running an outside program from a test (peer checks).
#pragma once
#include <string>

// Runs command through the shell with standard error joined to standard
// output; returns its exit status and appends its output to *out.
int RunCommand(const std::string &command, std::string *out);
