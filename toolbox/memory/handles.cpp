// Relocatable blocks.  A handle points at the first field of a master record
// that also carries the block's size and state; a set of live records tells
// live handles from stale or foreign ones without touching freed memory.
// Blocks never actually move, so locking only records the state asked for.
#include "Memory.h"
#include "memory_internal.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

struct MasterRecord {
  Ptr ptr;      // must stay first: *handle reads it
  Size size;
  SInt8 state;  // kHandle...Mask bits
};

// Never destroyed, so blocks still alive at exit stay reachable.
std::unordered_set<const void *> &LiveHandles() {
  static auto *live = new std::unordered_set<const void *>();
  return *live;
}

MasterRecord *RecordOf(Handle h) {
  if (!h) return nullptr;
  if (!LiveHandles().count(h)) return nullptr;
  return reinterpret_cast<MasterRecord *>(h);
}

// malloc(0) may return null; a zero-length block still needs a real address.
Ptr AllocBlock(Size n, bool clear) {
  size_t bytes = n > 0 ? size_t(n) : 1;
  return static_cast<Ptr>(clear ? calloc(1, bytes) : malloc(bytes));
}

Handle MakeHandle(Size byteCount, bool clear) {
  if (byteCount < 0) {
    tbmem::SetMemError(memFullErr);
    return nullptr;
  }
  MasterRecord *m = static_cast<MasterRecord *>(calloc(1, sizeof(MasterRecord)));
  Ptr p = m ? AllocBlock(byteCount, clear) : nullptr;
  if (!p) {
    free(m);
    tbmem::SetMemError(memFullErr);
    return nullptr;
  }
  m->ptr = p;
  m->size = byteCount;
  LiveHandles().insert(m);
  tbmem::SetMemError(noErr);
  return reinterpret_cast<Handle>(m);
}

}  // namespace

Handle NewHandle(Size byteCount) { return MakeHandle(byteCount, false); }
Handle NewHandleClear(Size byteCount) { return MakeHandle(byteCount, true); }

bool IsValidHandle(Handle h) { return RecordOf(h) != nullptr; }

void DisposeHandle(Handle h) {
  MasterRecord *m = RecordOf(h);
  if (!m) {
    tbmem::SetMemError(h ? memWZErr : nilHandleErr);
    return;
  }
  // A resource handle disposed directly must leave the resource map too,
  // or the next GetResource would hand out freed memory.
  if (m->state & kHandleIsResourceMask) tbmem::ForgetResourceHandle(h);
  free(m->ptr);
  LiveHandles().erase(m);
  free(m);
  tbmem::SetMemError(noErr);
}

Size GetHandleSize(Handle h) {
  MasterRecord *m = RecordOf(h);
  if (!m) {
    tbmem::SetMemError(h ? memWZErr : nilHandleErr);
    return 0;
  }
  tbmem::SetMemError(noErr);
  return m->ptr ? m->size : 0;
}

void SetHandleSize(Handle h, Size newSize) {
  MasterRecord *m = RecordOf(h);
  if (!m || newSize < 0) {
    tbmem::SetMemError(!h ? nilHandleErr : !m ? memWZErr : memFullErr);
    return;
  }
  Ptr p = static_cast<Ptr>(realloc(m->ptr, newSize > 0 ? size_t(newSize) : 1));
  if (!p) {
    tbmem::SetMemError(memFullErr);  // the old block stays as it was
    return;
  }
  m->ptr = p;
  m->size = newSize;
  tbmem::SetMemError(noErr);
}

void EmptyHandle(Handle h) {
  MasterRecord *m = RecordOf(h);
  if (!m) {
    tbmem::SetMemError(h ? memWZErr : nilHandleErr);
    return;
  }
  free(m->ptr);
  m->ptr = nullptr;
  m->size = 0;
  tbmem::SetMemError(noErr);
}

namespace {
void ChangeState(Handle h, SInt8 set, SInt8 clear) {
  MasterRecord *m = RecordOf(h);
  if (!m) {
    tbmem::SetMemError(h ? memWZErr : nilHandleErr);
    return;
  }
  m->state = SInt8((m->state | set) & ~clear);
  tbmem::SetMemError(noErr);
}
}  // namespace

void HLock(Handle h) { ChangeState(h, SInt8(kHandleLockedMask), 0); }
void HUnlock(Handle h) { ChangeState(h, 0, SInt8(kHandleLockedMask)); }
void HPurge(Handle h) { ChangeState(h, kHandlePurgeableMask, 0); }
void HNoPurge(Handle h) { ChangeState(h, 0, kHandlePurgeableMask); }
void MoveHHi(Handle h) { ChangeState(h, 0, 0); }
void HLockHi(Handle h) { HLock(h); }

SInt8 HGetState(Handle h) {
  MasterRecord *m = RecordOf(h);
  if (!m) {
    tbmem::SetMemError(h ? memWZErr : nilHandleErr);
    return 0;
  }
  tbmem::SetMemError(noErr);
  return m->state;
}

// The resource bit belongs to the Resource Manager and is kept as it is.
void HSetState(Handle h, SInt8 flags) {
  MasterRecord *m = RecordOf(h);
  if (!m) {
    tbmem::SetMemError(h ? memWZErr : nilHandleErr);
    return;
  }
  m->state = SInt8((flags & ~kHandleIsResourceMask) | (m->state & kHandleIsResourceMask));
  tbmem::SetMemError(noErr);
}

void tbmem::MarkResourceHandle(Handle h, bool isResource) {
  MasterRecord *m = RecordOf(h);
  if (!m) return;
  if (isResource) m->state = SInt8(m->state | kHandleIsResourceMask);
  else m->state = SInt8(m->state & ~kHandleIsResourceMask);
}

OSErr PtrToHand(const void *srcPtr, Handle *dstHndl, long size) {
  *dstHndl = nullptr;
  if (!srcPtr && size > 0) return tbmem::SetMemError(nilHandleErr);
  Handle h = NewHandle(size);
  if (!h) return MemError();
  if (size > 0) memcpy(*h, srcPtr, size_t(size));
  *dstHndl = h;
  return noErr;
}

OSErr HandToHand(Handle *theHndl) {
  Handle src = *theHndl;
  if (!RecordOf(src)) return tbmem::SetMemError(src ? memWZErr : nilHandleErr);
  Handle h = nullptr;
  OSErr err = PtrToHand(*src, &h, GetHandleSize(src));
  if (err == noErr) *theHndl = h;
  return err;
}
