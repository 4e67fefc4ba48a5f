// The window slot globals.
#include "windows/windowslots.h"

WindowSlot graphicWindowSlot, toolbarSlot, ramaWindowSlot, alignWindowSlot, layersInfoSlot,
    edmInfoSlot, controlPanelSlot, cavitiesSlot;
WindowSlot textWindows[kTextWindowCount];
int16_t textWindowCount;
