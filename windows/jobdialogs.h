// The remote minimisation job dialogs: the CHARMM parameters (DLOG 151), the
// AMBER parameters (DLOG 153) and the job's file name (DLOG 202).
#pragma once
#include <cstddef>
#include "Dialogs.h"

// The job's file name as last typed in the job dialog.
extern char minimizeJobFileName[256];
// The folder the job dialog saves jobs in ("QORTA_MINIMIZE_PATH", read at
// start-up).
extern char minimizeJobPath[1024];

// "CHARMm Energy Minimisation Parameters": the CHARMM schedule, the
// constraint force and the restrained atoms.  0 OK, 1 Cancel.
short EditCharmmParams();
// "AMBER Energy Minimisation Parameters": the cycles and the atoms locked
// besides the unselected residues.  0 OK, 1 Cancel.
short EditAmberParams();
// "Energy Minimization": the job's file name, offered as jobName.  1
// Minimize, 4 Save (both set minimizeJobFileName to the typed name with the
// ".pdb" extension and pathBuffer to it inside the job folder), 2 Cancel (or
// the dialog could not be opened).
short AskMinimizeJob(const char *jobName);

// The pop-up filters of the two parameter dialogs: a press in a pop-up
// tracks its list and stores the chosen row in the dialog's working values.
Boolean CharmmPopupFilter(DialogPtr d, EventRecord *e, short *itemHit);
Boolean AmberPopupFilter(DialogPtr d, EventRecord *e, short *itemHit);
// The text a pop-up item of dialog 151 or 153 shows; false for other items.
bool JobPopupText(short dialogId, short item, char *text, size_t size);
