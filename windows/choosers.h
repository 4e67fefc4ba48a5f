// The save chooser as the program calls it: the headless stand-in of the
// window stand-ins (answers from chooserScript).
#pragma once
#include "windows/windows_standin.h"
