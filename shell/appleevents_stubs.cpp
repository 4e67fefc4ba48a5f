// Stand-ins until the Apple-event handlers exist: every event is accepted
// and ignored.
#include "shell/appleevents.h"

OSErr HandleOpenApplication(const AppleEvent *, AppleEvent *, long) { return 0; }
OSErr HandleOpenDocuments(const AppleEvent *, AppleEvent *, long) { return 0; }
OSErr HandlePrintDocuments(const AppleEvent *, AppleEvent *, long) { return 0; }
OSErr HandleQuitApplication(const AppleEvent *, AppleEvent *, long) { return 0; }
