// Paths of the test fixtures and of scratch folders for tests.
#pragma once
#include <string>

// tests/fixtures/<name> in the source tree.
std::string FixturePath(const std::string &name);
// A fresh empty folder under the build tree, unique to this process and tag.
std::string ScratchFolder(const std::string &tag);
// A copy of fixture name in folder without its HETATM records (ubiquitin's
// waters share its chain); the copy's path.
std::string FixtureWithoutHetatms(const std::string &name, const std::string &folder);
