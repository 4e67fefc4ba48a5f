// Reopening a file of the recent-files list (File menu items 21 to 25 and
// the clickable lines of text windows).
#pragma once

// Reopens entry index (0 to 4) with the loader of its kind, the list left as
// it is; complete false loads only the first model of a structure.
void OpenRecentFile(short index, bool complete);
