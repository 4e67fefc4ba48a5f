// The force-field energy report as the real program writes and shows it, for
// the tests that drive the program on the X display.
#pragma once
#include <string>

// Waits (up to seconds) until path exists and holds a line starting with
// "KJ/mol"; that line, or "".
std::string WaitForTotalsLine(const std::string &path, int seconds);
// The number after "E=" of a totals line (NaN when none is there).
double TotalOf(const std::string &line);
// The first number of a totals line, the bonds' term (NaN when none).
double BondsOf(const std::string &line);
// The report's text window (titled with its path) closed with File > Close,
// as it opens in front of the Align window; false when it never came or stayed.
bool CloseReportWindow(const std::string &path);
