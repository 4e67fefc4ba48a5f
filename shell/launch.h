// Outside programs: the web browser for the help pages, POV-Ray for scenes
// and the minimisation job commands.  A command setting is split into words
// and run from an argument vector, never handed to a shell with other text.
#pragma once
#include <string>
#include <vector>

// Opens a help page: "user.htm" from the user folder, any other name from
// the data folder.
void OpenHelpPage(const char *page);
// Shows the page whose path is in pathBuffer in the browser "QORTA_WWW" names;
// the browser runs on its own and is never waited for.
void LaunchBrowser();
// The file URL of an absolute path, every byte but letters, digits and
// "/-._~" escaped as %XX.
std::string FileURL(const char *path);
// Starts POV-Ray on the scene file named by pathBuffer, in the scene's folder,
// to render the picture scene.png beside it.
void LaunchPovRay();
// Looks at the renders LaunchPovRay started: each that has ended without its
// picture is reported.  The number still running.
int CheckPovRayRenders();
// Starts a job command on jobFile in the job file's folder; variable names the
// environment variable the command came from, for the message when it is unset.
void LaunchJobCommand(const char *command, const char *variable, const char *jobFile);

// The words of a command setting as a shell splits a simple command: blanks
// separate, single quotes, double quotes and backslashes quote.  false for an
// unbalanced quote or a command without words.
bool SplitCommandWords(const char *command, std::vector<std::string> *words);
// The words as one line for messages, each word that needs it in single quotes.
std::string CommandLineText(const std::vector<std::string> &words);

constexpr int kLaunchFailed = -1;  // the program could not be started
// Runs words[0] (looked up on PATH as execvp does) with its arguments in
// folder (null: the current one).  With wait the result is the program's exit
// status (128 + signal when killed); without, the program runs on its own and
// the result is 0 once it has started.  kLaunchFailed when it cannot start.
int RunProgram(const std::vector<std::string> &words, const char *folder, bool wait);
