// Writes that fail: a file-size limit in a child process stands for a full
// disk, and the names a folder holds show what a failed save left behind.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs save in a child process whose files may not grow past bytes: its
// result, then the messages it showed, each on a line of its own.
std::string SaveWithFileSizeLimit(long bytes, const std::function<short()> &save);
// The names in folder (without "." and ".."), sorted.
std::vector<std::string> FolderListing(const std::string &folder);
