// Writes that fail: a file-size limit in a child process stands for a full
// disk, and the names a folder holds show what a failed save left behind.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs save in a child process whose files may not grow past bytes: its
// result, then the messages it showed, each on a line of its own.
std::string SaveWithFileSizeLimit(long bytes, const std::function<short()> &save);
// How a folder refuses writes: a full disk (no file may grow) or the folder
// replaced by a file (a folder gone, which refuses every user, root too).
enum class FolderRefusal { kFullDisk, kNoFolder };
// SaveWithFileSizeLimit with folder refusing writes that way; the folder is
// put back as it was afterwards.
std::string SaveIntoRefusingFolder(const std::string &folder, FolderRefusal how, const std::function<short()> &save);
// The names in folder (without "." and ".."), sorted.
std::vector<std::string> FolderListing(const std::string &folder);
