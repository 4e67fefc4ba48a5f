// Until the Control Panel, the Align window and the Layers Infos window are
// built, none of them is ever open: the load has nothing to reopen, resize or
// scroll.
#include "windows/windows_standin.h"

void OpenControlPanel(short) {}
void OpenAlignWindow(short) {}
void OpenLayersInfos() {}
void ResizeAlignWindow() {}
void ResizeLayersInfos() {}
void SetAlignScrollRange() {}
