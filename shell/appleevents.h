// Handlers of the four required Apple events, installed at start-up.
#pragma once
#include "AppleEvents.h"

OSErr HandleOpenApplication(const AppleEvent *event, AppleEvent *reply, long refCon);
OSErr HandleOpenDocuments(const AppleEvent *event, AppleEvent *reply, long refCon);
OSErr HandlePrintDocuments(const AppleEvent *event, AppleEvent *reply, long refCon);
OSErr HandleQuitApplication(const AppleEvent *event, AppleEvent *reply, long refCon);
