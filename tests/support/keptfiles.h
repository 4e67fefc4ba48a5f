// For tests of the data files the program reads once and keeps while they
// stay the same version: waiting until files count as settled, and how many
// bytes this process has read, to tell a kept copy from a file read again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Waits until every one of paths is a settled version (SettledVersion, the
// program's own rule: its last change lies well in the past); false when one
// is not within a minute or cannot be asked.
bool WaitUntilSettled(const std::vector<std::string> &paths);
// The bytes this process has read through read calls so far (rchar of
// /proc/self/io); -1 when it cannot be told.
int64_t BytesReadSoFar();
