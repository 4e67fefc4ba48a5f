// The lower layers' hooks that the shell answers: the 3D window's presses,
// drags and keys (display/viewinput.h), the map-parameters question a map
// read asks (surfaces/mapread.h) and the window a discarded surface closes
// (surfaces/surface.h).  StartUp installs them first; test
// set-ups that drive these layers install them too.
#pragma once

void InstallShellHooks();
