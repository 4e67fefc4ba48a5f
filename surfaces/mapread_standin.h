// Headless stand-ins of the map readers: they record each call and give the
// result a test chose.
#pragma once
#include <string>
#include <vector>

extern std::vector<std::string> mapReadCalls;  // "DN6 path", "CCP4 path", "XPLOR path"
extern short mapReadResult;                    // what every reader returns (1 unless set)
