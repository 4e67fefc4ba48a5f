// The recent-files list "recfiles.ini": adding the file just loaded or saved.
#pragma once

// Puts the file named by pathBuffer first in the list with kind ('P'
// structure, 'r' raw sequence, 'd' DN6, '4' CCP4, 'M' X-PLOR), updates the
// File menu and rewrites "recfiles.ini".  pathBuffer then holds the path of
// "recfiles.ini".
void AddRecentFile(char kind);
