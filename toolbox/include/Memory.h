// Memory Manager: relocatable blocks (handles), non-relocatable blocks
// (pointers), their sizes and states, block moves and the last error.
#pragma once
#include "MacTypes.h"

enum {
  memFullErr = -108,   // not enough memory
  nilHandleErr = -109, // a nil master pointer where a block was needed
  memWZErr = -111,     // the block is not one of ours (or already freed)
  memPurErr = -112,    // a locked block was asked to move
};

// HGetState bits.
enum {
  kHandleLockedMask = 0x80,
  kHandlePurgeableMask = 0x40,
  kHandleIsResourceMask = 0x20,
};

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size newSize);
void EmptyHandle(Handle h);
void HLock(Handle h);
void HUnlock(Handle h);
void HPurge(Handle h);
void HNoPurge(Handle h);
SInt8 HGetState(Handle h);
void HSetState(Handle h, SInt8 flags);
void MoveHHi(Handle h);
void HLockHi(Handle h);
OSErr PtrToHand(const void *srcPtr, Handle *dstHndl, long size);
OSErr HandToHand(Handle *theHndl);

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);

void BlockMove(const void *srcPtr, void *destPtr, Size byteCount);
void BlockMoveData(const void *srcPtr, void *destPtr, Size byteCount);

OSErr MemError();
void MaxApplZone();
void MoreMasters();
long FreeMem();
long MaxBlock();

// True when h is a live handle made by this Memory Manager.
bool IsValidHandle(Handle h);
