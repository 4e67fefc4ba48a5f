// Text windows: the calls other subsystems make on them.
#pragma once

// Closes every text window showing loop results ("#LOOP" and "#Loop").
void CloseLoopResultWindows();
// Opens a text window on the file; 0 opened, 1 no window could be opened.
short OpenTextWindow(const char *path);
// Opens the file named by pathBuffer in text window slot newCount - 1.
// 0 opened, 1 failed (the caller gives the slot back and tells the user).
short OpenTextWindow(unsigned short newCount);
// Up/down arrow in a text window showing a loop or fragment list.
void MoveTextWindowSelection(short slot, short delta);
// Home, End, Page Up, Page Down in a text window.
void ScrollTextWindowByKey(short slot, char key);
