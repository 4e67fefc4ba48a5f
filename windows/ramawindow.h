// Ramachandran window: the calls the keys make on it.  Not built yet:
// windows/pending.cpp defines them.
#pragma once

void OpenRamaWindow();
