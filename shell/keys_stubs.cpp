// Stand-in until the key commands exist: keys do nothing yet.
#include "shell/keys.h"

void DoKeyDown(WindowPtr, char, bool, bool, bool) {}
