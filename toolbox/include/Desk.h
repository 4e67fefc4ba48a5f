// Desk Manager and disk initialisation.  There are no desk accessories and no
// removable disks here, so these calls have nothing to do; they exist for the
// event dispatch that handles system windows and disk-inserted events.
#pragma once
#include "Events.h"

void SystemClick(const EventRecord *theEvent, WindowPtr theWindow);
void SystemTask();
// Opens nothing: there are no desk accessories; answers 0.
short OpenDeskAcc(ConstStr255Param deskAccName);
void CloseDeskAcc(short refNum);
// Answers the mount result unchanged (nothing to initialise).
short DIBadMount(Point where, UInt32 evtMessage);
