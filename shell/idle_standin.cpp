// Stand-in of the idle-task state until the event loop's idle tasks exist:
// start values, and an IdleTasks that serves nothing.
#include "shell/shell_standin.h"

int16_t controlPanelLayer = -1;
char typeAheadChain = ' ';
char typeAheadText[16];
uint16_t typeAheadLength;
uint32_t lastTypeAheadTick;
uint32_t nextRockTick;
int16_t alignHoverRow = -1;
void IdleTasks() { NoteStandinCall("IdleTasks"); }
