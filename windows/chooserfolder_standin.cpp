// Stand-in until the file choosers exist: the remembered folder is only kept.
#include "windows/chooserfolder.h"

int32_t lastChosenDirectory;
int16_t lastChosenVolume;
static long chooserDirectory;
static short chooserVolume;

void SetChooserDirectory(long directory) { chooserDirectory = directory; }
void SetChooserVolume(short volume) { chooserVolume = volume; }
