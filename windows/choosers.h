// The save chooser as the program calls it.  Until the chooser dialog exists
// this is a headless stand-in answered from a script a test sets up.
#pragma once
#include <string>
#include <vector>

// The next scripted path into pathBuffer.  0 chosen, 1 cancelled.
short ChooseFileToSave(short kind);

// Answers taken in order; "" or none left: Cancel.
extern std::vector<std::string> chooserScript;
