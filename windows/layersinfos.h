// Layers Infos window: the calls the load and the keys make on it.  Not built
// yet: windows/pending.cpp defines them (the window is never open).
#pragma once

void OpenLayersInfos();
void ResizeLayersInfos();
