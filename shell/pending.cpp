// Stand-ins for the commands, tools and services still to be built, in one
// place: the commands say "not yet implemented" (a pick tool ends its pick
// mode first), the readers and writers fail after saying so, the helpers that
// follow other work do nothing.  Each definition is weak, so the real one (or
// a test double) takes its place.
#include <cstdint>

#include "shell/alignedit.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "windows/pending.h"
#include "windows/windowslots.h"

// ---- Menus whose commands are still to be built -----------------------------------

CELVANE_PENDING void HandleModellingMenu(short) { NotYetImplemented(); }

// ---- Align-window editing ---------------------------------------------------------

int16_t alignHoverRow = -1;

CELVANE_PENDING void MarkIgnoredResidues(short, bool) { NotYetImplemented(); }
CELVANE_PENDING void EditLayerGap(short, short) { NotYetImplemented(); }
CELVANE_PENDING void EditModelGap(short) { NotYetImplemented(); }
CELVANE_PENDING void EditTemplateGap(short) { NotYetImplemented(); }
CELVANE_PENDING void EditGapColumn(short) { NotYetImplemented(); }
// Help or '=' fits the view whatever this answers: until threaded models can
// be edited there is nothing of theirs to hide.
CELVANE_PENDING bool HideUnalignedModelResidues() { return false; }
CELVANE_PENDING void ShiftSelectedResidues(short, short) { NotYetImplemented(); }

// ---- Services of the Apple, File and Save menus (shell/pendingservices.h) ---------

CELVANE_PENDING void ImportDialog() { NotYetImplemented(); }
CELVANE_PENDING void LeaveHardwareStereo() {}
CELVANE_PENDING short WriteFastaSequence(short, const char *) { return NotYetImplemented(); }
CELVANE_PENDING short WriteSequenceAlignment(const char *, uint16_t) { return NotYetImplemented(); }
