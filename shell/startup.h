// Start-up and quit: the quit flag, the folders and commands read from the
// environment, the start-up steps in their order and the clean-up at the end.
#pragma once
#include <cstdint>
#include "QuickdrawResources.h"
#include "display/povscene.h"    // povPath, read here
#include "windows/jobdialogs.h"   // minimizeJobPath, read here

extern uint8_t quitRequested;  // the event loop runs while this is 0
extern int runExitStatus;      // the process's exit status: 1 when the first command-line file or the data folder failed

extern char browserCommand[100];     // "QORTA_WWW"
extern char povCommand[100];         // "QORTA_POV"
extern char charmmJobPath[100];      // "QORTA_MINIMIZE_CHARMM"
extern char amberJobPath[100];       // "QORTA_MINIMIZE_AMBER"
extern char gromosJobPath[100];      // "QORTA_MINIMIZE_GROMOS"

constexpr long kWorkBufferSize = 120016;
extern char *workBuffer;             // scratch of the modelling code; null until allocated

extern CursHandle watchCursor;       // 'CURS' 4
extern CCrsrHandle toolCursors[9];   // 'crsr' 128-131, 134-137, 133: the 3D view's drags
extern CursHandle busyCursors[8];    // 'CURS' 330-337: the animated busy cursor

constexpr int kMaxCommandLineFiles = 5;

// Reads the environment variables into their globals (baseFolder, userFolder,
// localPdbPath and the above).  Without "QORTA_USRSTUFF" it returns 1.
short ReadEnvironment();
// Cursors, window slots, the preference file (created when missing or not
// one of ours), the screen depth and the colour tables.
void InitApplication();
// 0, or 1 after "Not enough memory to allocate working buffer".
short AllocWorkBuffer();
// Loads up to five structure files named by args[0..count-1]; when the first
// cannot be opened for reading it says so on standard error, nothing is
// loaded, quitRequested is set and the run will end with status 1.
void LoadCommandLineFiles(int count, char **args);
// Everything from the Toolbox set-up to the command-line files (the porting
// kit is started already).  Ends the process with status 1 when the defaults
// cannot be had or "QORTA_USRSTUFF" is unset.
void StartUp(int argc, char **argv);
// Writes "recfiles.ini" and "Default.prf", frees the run's blocks, closes the
// text windows and removes the run's temporary files from the user folder.
void QuitCleanup();
// Removes the files of folder whose names end in ".E" (not hidden ones, not
// folders) without a shell; the number removed.
int RemoveEnergyReports(const char *folder);
// The 'quit' Apple event: closes every layer and the tool window, then asks
// the event loop to stop.
void CloseAllAndQuit();
// After the event loop: clean-up, cursors, colour table, screen depth.
void EndRun();
