// The recent-files list "recfiles.ini": the five files last loaded or saved
// and the folder the open chooser was last in; File menu items 21 to 25.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Menus.h"

constexpr short kFirstRecentFileItem = 21;  // File menu items 21 to 25
constexpr int kRecentFilesShown = 5;

// The File menu whose items 21 to 25 show the list; null until start-up sets it.
extern MenuHandle recentFilesMenu;
// The folder of the file last chosen with ChooseFileToOpen: the list keeps it
// as its last entry, and the choosers open there next.
extern int32_t lastChosenDirectory;
extern int16_t lastChosenVolume;

// Reads the list named by pathBuffer.  1 when it cannot be opened (nothing
// changes), else 0; a file that does not begin with 'U' is ignored.  The
// folders of the listed files are made known to the File Manager, so the
// folder numbers of a former run lead back to their folders.
short ReadRecentFiles();
// Sets the last-folder entry from the open chooser, then writes the list to the
// file named by pathBuffer (through a temporary file).  1 when it cannot be
// written, else 0.
short WriteRecentFiles();
// Puts the file named by pathBuffer first in the list with kind ('P'
// structure, 'r' raw sequence, 'd' DN6, '4' CCP4, 'M' X-PLOR), retitles the
// File menu and rewrites "recfiles.ini".  Nothing while adding is suspended,
// when the file is already among the five, or when no such file exists.
// pathBuffer then holds the path of "recfiles.ini".
void AddRecentFile(char kind);
// The file entry index (0 to 4) names, into path: 0, or 1 when the entry is
// out of range or its folder is unknown.  (Reopening it is a command of the
// shell, OpenRecentFile in shell/recentfile.h.)
short RecentFilePath(short index, char *path, size_t size);
// Retitles File items 21 to 25 of recentFilesMenu with the five paths.
void RetitleRecentFileItems();
// The menu text of a path: the path, or "..." and its end when it is longer
// than a menu item holds.
void RecentFileMenuText(const char *path, Str255 text);
