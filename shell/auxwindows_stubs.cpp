// Stand-ins of the text, Ramachandran and EDM Infos window calls the keys
// and the torsion drag make, until those windows exist: nothing is drawn.
#include "shell/shell_standin.h"

void MoveTextWindowSelection(short slot, short delta) { NoteStandinCall("MoveTextWindowSelection", slot, delta); }
void ScrollTextWindowByKey(short slot, char key) { NoteStandinCall("ScrollTextWindowByKey", slot, key); }
void OpenRamaWindow() { NoteStandinCall("OpenRamaWindow"); }
void DrawEdmInfo() { NoteStandinCall("DrawEdmInfo"); }
