// Memory Manager state shared between its own files and the Resource Manager.
#pragma once
#include "MacTypes.h"

namespace tbmem {
OSErr SetMemError(OSErr err);  // returns err
// Sets or clears the resource bit that HGetState reports.
void MarkResourceHandle(Handle h, bool isResource);
// Resource Manager hook: h is being disposed while still in the resource map.
void ForgetResourceHandle(Handle h);
}  // namespace tbmem
