// Event Manager: the event record, event kinds, masks and modifier bits.
#pragma once
#include "MacTypes.h"
#include "Quickdraw.h"

struct EventRecord {
  UInt16 what;
  // Character code and key code of key events; the WindowPtr of update and
  // activate events, so it is pointer-sized (a 32-bit field cannot hold one).
  unsigned long message;
  UInt32 when;     // ticks
  Point where;     // global coordinates
  UInt16 modifiers;
};

enum {
  nullEvent = 0, mouseDown = 1, mouseUp = 2, keyDown = 3, keyUp = 4, autoKey = 5,
  updateEvt = 6, diskEvt = 7, activateEvt = 8, osEvt = 15, kHighLevelEvent = 23
};
enum {
  mDownMask = 1 << mouseDown, mUpMask = 1 << mouseUp, keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp, autoKeyMask = 1 << autoKey, updateMask = 1 << updateEvt,
  diskMask = 1 << diskEvt, activMask = 1 << activateEvt, highLevelEventMask = 0x0400,
  osMask = 1 << osEvt, everyEvent = 0xFFFF
};
enum {
  activeFlag = 0x0001, btnState = 0x0080, cmdKey = 0x0100, shiftKey = 0x0200,
  alphaLock = 0x0400, optionKey = 0x0800, controlKey = 0x1000
};
enum { charCodeMask = 0x000000FF, keyCodeMask = 0x0000FF00 };
enum { suspendResumeMessage = 0x01, resumeFlag = 1, mouseMovedMessage = 0xFA };
typedef UInt32 KeyMap[4];  // bit k of the 128 = Mac key code k held (see GetKeys)
typedef UInt16 EventMask;
typedef UInt16 EventKind;
enum { evtNotEnb = 1 };
// Operating-system event subtypes, in the high byte of the message.
constexpr unsigned long osEvtMessageMask = 0xFF000000UL;

Boolean WaitNextEvent(EventMask eventMask, EventRecord *theEvent, UInt32 sleep, RgnHandle mouseRgn);
Boolean GetNextEvent(EventMask eventMask, EventRecord *theEvent);
// As GetNextEvent, but the event stays where it is.
Boolean EventAvail(EventMask eventMask, EventRecord *theEvent);
// Whether an event of the mask waits in the queue (no activate or update
// event), as EventAvail tells, without the host being asked for more: for
// a wait that reads its own input and must leave the user's in the host.
Boolean OSEventAvail(EventMask eventMask, EventRecord *theEvent);
// Removes the queued events of whichMask that come before the first one of stopMask.
void FlushEvents(EventMask whichMask, EventMask stopMask);
OSErr PostEvent(EventKind eventNum, unsigned long eventMsg);
// Which kinds are queued at all (key-up is off, as on the Mac).
void SetEventMask(EventMask theMask);

Boolean Button();
// The button is down and no mouse event waits in the queue.
Boolean StillDown();
// As StillDown; when it answers false it also removes the mouse-up event.
Boolean WaitMouseUp();
// The pointer in the local coordinates of the current port.
void GetMouse(Point *mouseLoc);
void GetKeys(KeyMap theKeys);
UInt32 TickCount();
