// Align window: the calls the load and the keys make on it.  Not built yet:
// windows/pending.cpp defines them (the window is never open).
#pragma once

void OpenAlignWindow(short mode);
void ResizeAlignWindow();
void SetAlignScrollRange();
