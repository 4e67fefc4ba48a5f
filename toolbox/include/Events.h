// Event Manager: the event record, event kinds, masks and modifier bits.
#pragma once
#include "MacTypes.h"

struct EventRecord {
  UInt16 what;
  UInt32 message;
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
typedef UInt32 KeyMap[4];
