// The Align row under the pointer, which the Align-window keys read.
#include "shell/shell_standin.h"

int16_t alignHoverRow = -1;
