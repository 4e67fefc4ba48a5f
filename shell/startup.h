// Start-up state of the program: the quit flag, the folders and commands read
// from the environment, and the start-up steps main runs in order.
#pragma once
#include <cstdint>

extern uint8_t quitRequested;  // the event loop runs while this is 0

extern char browserCommand[100];     // "QORTA_WWW"
extern char povCommand[100];         // "QORTA_POV"
extern char povPath[1024];           // "QORTA_POV_PATH"
extern char minimizeJobPath[1024];   // "QORTA_MINIMIZE_PATH"
extern char charmmJobPath[100];      // "QORTA_MINIMIZE_CHARMM"
extern char amberJobPath[100];       // "QORTA_MINIMIZE_AMBER"
extern char gromosJobPath[100];      // "QORTA_MINIMIZE_GROMOS"

// Reads the environment variables into their globals (baseFolder, userFolder,
// localPdbPath and the above).  Without "QORTA_USRSTUFF" it reports the fatal
// message and returns 1.
short ReadEnvironment();
// Loads up to five structure files named on the command line.
void LoadCommandLineFiles(int argc, char **argv);
// Runs the event loop until quitRequested is set.
void RunEventLoop();
