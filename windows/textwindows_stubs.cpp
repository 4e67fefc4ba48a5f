// Until the text windows are built no text window can be opened: the callers
// say where the file is or that the command is not yet implemented.
#include "windows/textwindows.h"
#include "windows/windows_standin.h"
#include "model/hooks.h"
#include "model/session.h"

void CloseLoopResultWindows() {}
short OpenTextWindow(const char *) { return 1; }
short OpenTextWindow(unsigned short) { return 1; }

// The loop search's result windows show the layer that is being freed.
static void CloseLoopWindowsForLayer(short layer) {
  if (layer == loopLayer) CloseLoopResultWindows();
}
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool loopWindowsRegistered;
const bool loopWindowsRegistered = AddLayerRemovedStep(CloseLoopWindowsForLayer);
