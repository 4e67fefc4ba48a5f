// Entry points of the file choosers and of the windows a load opens or
// refreshes, as the model calls them.  Headless stand-ins until those windows
// exist: the choosers answer from a script a test sets up, the windows open
// nothing and only record that they were asked.
#pragma once
#include <string>
#include <vector>

// Open chooser: with ask, the next scripted path ("" or none: Cancel) into
// pathBuffer; without ask the file named by pathBuffer.  *size gets the file
// size.  0 chosen, 1 cancelled.
short ChooseFileToOpen(bool ask, short kind, long *size);
// Save chooser: the next scripted path into pathBuffer.  0 chosen, 1 cancelled.
short ChooseFileToSave(short kind);

void RedrawGraphicWindow();
void OpenToolWindow();
void OpenControlPanel(short mode);
void OpenAlignWindow(short mode);
void OpenLayersInfos();
void ResizeAlignWindow();
void ResizeLayersInfos();
void SetAlignScrollRange();
// Opens the file named by pathBuffer in text window slot newCount - 1.
// 0 opened, 1 failed.
short OpenTextWindow(unsigned short newCount);

// Headless record and script.
extern std::vector<std::string> chooserScript;  // answers taken in order
extern std::vector<std::string> windowCalls;    // names of the entry points called
void ResetWindowStandins();
