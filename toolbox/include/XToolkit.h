// Xlib, Xt and Motif headers for code that also uses the Toolbox: Xt's Boolean
// and EventMask and Xlib's Cursor are renamed XtBoolean, XtEventMask and
// XCursor, so that the Toolbox's own types keep their names.  Include it
// before Toolbox headers.
#pragma once
#ifdef Boolean
#error "XToolkit.h must come before any header that defines Boolean"
#endif
#define Boolean XtBoolean
#define Cursor XCursor
#define EventMask XtEventMask
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>
#include <Xm/Protocols.h>
#undef EventMask
#undef Cursor
#undef Boolean
