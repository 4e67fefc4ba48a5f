// Stand-in of the renderer's flag until the OpenGL renderer exists.
#include "shell/shell_standin.h"

uint8_t openGLRendering;
