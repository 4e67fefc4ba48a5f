// File choosers as the program calls them.  Until the chooser dialogs exist
// these are headless stand-ins answered from a script a test sets up.
#pragma once
#include <string>
#include <vector>

// 0 with the chosen path in path (at least 1024 bytes), 1 when cancelled.
short ChooseFileToSave(const char *prompt, const char *defaultName, char *path);

// Headless script: each call takes the next answer; an empty one cancels.
extern std::vector<std::string> saveChooserScript;
