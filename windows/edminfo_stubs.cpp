// Stand-in until the EDM Infos window is built.
#include "windows/edminfo.h"

void ResizeEdmInfo() {}
