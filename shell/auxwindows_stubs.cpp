// Until the text, Ramachandran and EDM Infos windows exist none of them is
// ever open, so the keys and the torsion drag have nothing to draw in them.
#include "shell/shell_standin.h"

void MoveTextWindowSelection(short, short) {}
void ScrollTextWindowByKey(short, char) {}
void OpenRamaWindow() {}
void DrawEdmInfo() {}
